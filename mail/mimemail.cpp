// GMime (through GLib) uses "signals" as a name: it comes before any Qt header.
#include <gmime/gmime.h>

#include "mimemail.h"

#include "gmimesupport.h"

#include <utility>

namespace mail {

namespace {

void replaceMailbox(InternetAddressList *list, const QString &address)
{
    // Cleared first, so an empty address leaves the header empty instead of keeping the old
    // mailbox.
    internet_address_list_clear(list);
    if (address.isEmpty())
        return;
    // The list holds its own reference, so the local one is dropped on return.
    GPtr<InternetAddress> mailbox(internet_address_mailbox_new(nullptr, address.toUtf8().constData()));
    internet_address_list_add(list, mailbox.get());
}

} // namespace

MimeMail::MimeMail()
{
    initGMime();
    // The message owns its body; an empty plain-text part keeps toBytes valid before any
    // attachment is added.
    m_message = g_mime_message_new(TRUE);
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(m_message, now);
    g_date_time_unref(now);
    GPtr<GMimeTextPart> empty(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(empty.get(), "");
    g_mime_message_set_mime_part(m_message, GMIME_OBJECT(empty.get()));
}

MimeMail::MimeMail(MimeMail &&other) noexcept
    : m_message(std::exchange(other.m_message, nullptr))
    , m_mixed(std::exchange(other.m_mixed, nullptr))
{ }

MimeMail &MimeMail::operator=(MimeMail &&other) noexcept
{
    // Swapping hands this object's former message to other, whose destructor releases it.
    std::swap(m_message, other.m_message);
    std::swap(m_mixed, other.m_mixed);
    return *this;
}

MimeMail::~MimeMail()
{
    // m_mixed belongs to the message and needs no unref of its own.
    unrefObject(m_message);
}

void MimeMail::setFrom(const QString &address)
{
    replaceMailbox(g_mime_message_get_from(m_message), address);
    // A Message-Id is made once, for the first non-empty sender, from the text after the last @
    // (the whole address when it has none); later senders keep it.
    if (!address.isEmpty() && !g_mime_message_get_message_id(m_message)) {
        const QByteArray domain = address.section(u'@', -1).toUtf8();
        char *id = g_mime_utils_generate_message_id(domain.constData());
        g_mime_message_set_message_id(m_message, id);
        g_free(id);
    }
}

void MimeMail::setTo(const QString &address)
{
    replaceMailbox(g_mime_message_get_to(m_message), address);
}

void MimeMail::setSubject(const QString &text)
{
    // With utf-8 as charset, GMime encodes non-ASCII subjects.
    g_mime_message_set_subject(m_message, text.toUtf8().constData(), "utf-8");
}

void MimeMail::setHeader(const char *name, const QString &value)
{
    g_mime_object_set_header(GMIME_OBJECT(m_message), name, value.toUtf8().constData(), "utf-8");
}

void MimeMail::addAttachment(
    const QString &fileName, const QByteArray &bytes, const char *mediaType, const char *subType)
{
    // The first attachment replaces the body with a multipart/mixed part, dropping the empty text
    // part; later attachments join it.
    if (!m_mixed) {
        GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_message_set_mime_part(m_message, GMIME_OBJECT(mixed.get()));
        m_mixed = mixed.get();
    }
    GPtr<GMimePart> part(g_mime_part_new_with_type(mediaType, subType));
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    GPtr<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    // Always base64, whatever the content.
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part.get()), GMIME_DISPOSITION_ATTACHMENT);
    g_mime_part_set_filename(part.get(), fileName.toUtf8().constData());
    g_mime_multipart_add(m_mixed, GMIME_OBJECT(part.get()));
}

QByteArray MimeMail::toBytes() const
{
    // CR LF line ends throughout, as toWireBytes produces them.
    return toWireBytes(GMIME_OBJECT(m_message));
}

} // namespace mail
