// GMime (through GLib) uses "signals" as a name: it comes before any Qt header.
#include <gmime/gmime.h>

#include "mailmessage.h"

#include "gmimesupport.h"

namespace {

using mail::GPtr;

void setMailboxes(InternetAddressList *list, const QStringList &addresses)
{
    internet_address_list_clear(list);
    for (const QString &address : addresses) {
        const QByteArray utf8 = address.toUtf8();
        GPtr<InternetAddress> mailbox(internet_address_mailbox_new(nullptr, utf8.constData()));
        internet_address_list_add(list, mailbox.get());
    }
}

} // namespace

MailMessage::MailMessage(GMimeMessage *message)
    : m_message(message)
{ }

MailMessage::MailMessage(MailMessage &&other) noexcept
    : m_message(std::exchange(other.m_message, nullptr))
{ }

MailMessage &MailMessage::operator=(MailMessage &&other) noexcept
{
    std::swap(m_message, other.m_message);
    return *this;
}

MailMessage::~MailMessage()
{
    if (m_message)
        g_object_unref(m_message);
}

std::optional<MailMessage> MailMessage::parse(const QByteArray &raw)
{
    mail::initGMime();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(
        reinterpret_cast<const char *>(raw.constData()), size_t(raw.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GMimeMessage *message = g_mime_parser_construct_message(parser.get(), nullptr);
    if (!message)
        return std::nullopt;
    return MailMessage(message);
}

QString MailMessage::fromAddress() const
{
    InternetAddressList *from = g_mime_message_get_from(m_message);
    for (int i = 0; from && i < internet_address_list_length(from); ++i) {
        InternetAddress *address = internet_address_list_get_address(from, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            return QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
    return {};
}

QStringList MailMessage::toAddresses() const
{
    QStringList result;
    InternetAddressList *to = g_mime_message_get_to(m_message);
    for (int i = 0; to && i < internet_address_list_length(to); ++i) {
        InternetAddress *address = internet_address_list_get_address(to, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            result.append(
                QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
    }
    return result;
}

QString MailMessage::subject() const
{
    return QString::fromUtf8(g_mime_message_get_subject(m_message));
}

QString MailMessage::header(const char *name) const
{
    return QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(m_message), name));
}

void MailMessage::setAddressing(const QString &sender, const QStringList &recipients, const QString &subject)
{
    const QStringList senders = sender.isEmpty() ? QStringList() : QStringList { sender };
    setMailboxes(g_mime_message_get_from(m_message), senders);
    setMailboxes(g_mime_message_get_sender(m_message), senders);
    setMailboxes(g_mime_message_get_to(m_message), recipients);
    if (subject.isEmpty())
        g_mime_object_remove_header(GMIME_OBJECT(m_message), "Subject");
    else
        g_mime_message_set_subject(m_message, subject.toUtf8().constData(), "utf-8");
}

QByteArray MailMessage::toBytes() const
{
    GPtr<GMimeStream> memory(g_mime_stream_mem_new());
    GPtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
    GPtr<GMimeFilter> crlf(g_mime_filter_unix2dos_new(FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), crlf.get());
    GMimeFormatOptions *options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    g_mime_object_write_to_stream(GMIME_OBJECT(m_message), options, filtered.get());
    g_mime_format_options_free(options);
    g_mime_stream_flush(filtered.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}
