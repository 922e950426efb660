// GMime (through GLib) uses "signals" as a name: it comes before any Qt header.
#include <gmime/gmime.h>

#include "parsedmail.h"

namespace mail {

namespace {

QString typeText(GMimeContentType *type)
{
    if (!type)
        return {};
    return QString::fromUtf8(g_mime_content_type_get_media_type(type)).toLower() + u'/'
        + QString::fromUtf8(g_mime_content_type_get_media_subtype(type)).toLower();
}

QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GPtr<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, memory.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

void collectAttachment(GMimeObject *, GMimeObject *object, gpointer data)
{
    if (!GMIME_IS_PART(object) || !g_mime_part_is_attachment(GMIME_PART(object)))
        return;
    GMimePart *part = GMIME_PART(object);
    const char *encoding = g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(part));
    static_cast<QList<ParsedMail::Attachment> *>(data)->append({
        QString::fromUtf8(g_mime_part_get_filename(part)),
        typeText(g_mime_object_get_content_type(object)),
        QString::fromUtf8(encoding ? encoding : "").toLower(),
        decodedContent(part),
    });
}

} // namespace

GPtr<GMimeMessage> parseMessage(const QByteArray &raw)
{
    initGMime();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

ParsedMail::ParsedMail(GPtr<GMimeMessage> message)
    : m_message(message.release(), Unref())
{ }

std::optional<ParsedMail> ParsedMail::parse(const QByteArray &raw)
{
    GPtr<GMimeMessage> message = parseMessage(raw);
    if (!message)
        return std::nullopt;
    return ParsedMail(std::move(message));
}

QString ParsedMail::fromAddress() const
{
    return mailboxes(g_mime_message_get_from(m_message.get())).value(0);
}

QStringList ParsedMail::toAddresses() const
{
    return mailboxes(g_mime_message_get_to(m_message.get()));
}

QString ParsedMail::subject() const
{
    return QString::fromUtf8(g_mime_message_get_subject(m_message.get()));
}

QString ParsedMail::header(const char *name) const
{
    return QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(m_message.get()), name));
}

bool ParsedMail::hasHeader(const char *name) const
{
    return g_mime_object_get_header(GMIME_OBJECT(m_message.get()), name) != nullptr;
}

QString ParsedMail::contentType() const
{
    GMimeObject *body = g_mime_message_get_mime_part(m_message.get());
    return body ? typeText(g_mime_object_get_content_type(body)) : QString();
}

QList<ParsedMail::Attachment> ParsedMail::attachments() const
{
    QList<Attachment> result;
    g_mime_message_foreach(m_message.get(), collectAttachment, &result);
    return result;
}

} // namespace mail
