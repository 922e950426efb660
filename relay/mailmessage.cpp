// GMime (through GLib) uses "signals" as a name: it comes before any Qt header.
#include <gmime/gmime.h>

#include "mailmessage.h"

#include "parsedmail.h"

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

// A field name is one or more printable characters other than the colon (RFC 5322).
bool isFieldName(const char *name)
{
    if (!name || !*name)
        return false;
    for (const char *c = name; *c; ++c) {
        if (*c < 33 || *c > 126 || *c == ':')
            return false;
    }
    return true;
}

// Whether the line is a header field: a field name (RFC 5322), then the colon, blanks
// between them allowed as in the obsolete syntax.
bool startsWithField(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] > 32 && line[i] < 127 && line[i] != ':')
        ++i;
    if (i == 0)
        return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i < line.size() && line[i] == ':';
}

// Mail systems read the first line of the header section that is no header field (nor the
// folded continuation of one) as the first line of the body; GMime would drop it, and the
// text after it, or refuse data without any header. So the blank line is put in where the
// header ends.
QByteArray withHeaderEnd(const QByteArray &raw)
{
    qsizetype pos = 0;
    bool inField = false;
    while (pos < raw.size()) {
        const qsizetype lf = raw.indexOf('\n', pos);
        const qsizetype end = lf < 0 ? raw.size() : lf + 1;
        const QByteArrayView line(raw.constData() + pos, end - pos);
        if (line == "\r\n" || line == "\n")
            return raw; // the header ends where it should
        const bool folded = inField && (line[0] == ' ' || line[0] == '\t');
        if (!folded && !startsWithField(line))
            return raw.left(pos) + "\r\n" + raw.mid(pos);
        inField = true;
        pos = end;
    }
    return raw;
}

// Header fields go out as received. A line such as ": x" is no header field: kept, it
// could become the first line of the rebuilt message and make it unreadable. A field at
// the very end of the input has no line end, and the next field written would be glued on.
void tidyHeaderFields(GMimeObject *object)
{
    GMimeHeaderList *headers = g_mime_object_get_header_list(object);
    for (int i = g_mime_header_list_get_count(headers) - 1; i >= 0; --i) {
        GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
        if (!isFieldName(g_mime_header_get_name(header))) {
            g_mime_header_list_remove_at(headers, i);
            continue;
        }
        const QByteArray raw(g_mime_header_get_raw_value(header));
        if (!raw.endsWith('\n'))
            g_mime_header_set_raw_value(header, (raw + '\n').constData());
    }
}

} // namespace

MailMessage::MailMessage(GPtr<GMimeMessage> message)
    : m_message(std::move(message))
{ }

std::optional<MailMessage> MailMessage::parse(const QByteArray &raw)
{
    // A NUL would end a header's text early and lose its line end, gluing the next
    // header on; the session refuses such messages, so this only guards other callers.
    QByteArray text = raw;
    if (text.contains('\0'))
        text.replace('\0', QByteArray());
    GPtr<GMimeMessage> message = mail::parseMessage(withHeaderEnd(text));
    if (!message)
        return std::nullopt;
    tidyHeaderFields(GMIME_OBJECT(message.get()));
    g_mime_message_foreach(
        message.get(), [](GMimeObject *, GMimeObject *part, gpointer) { tidyHeaderFields(part); }, nullptr);
    return MailMessage(std::move(message));
}

QString MailMessage::fromAddress() const
{
    return mail::mailboxes(g_mime_message_get_from(m_message.get())).value(0);
}

QStringList MailMessage::toAddresses() const
{
    return mail::mailboxes(g_mime_message_get_to(m_message.get()));
}

QString MailMessage::subject() const
{
    return QString::fromUtf8(g_mime_message_get_subject(m_message.get()));
}

QList<std::pair<QString, QString>> MailMessage::headers() const
{
    QList<std::pair<QString, QString>> result;
    GMimeHeaderList *headers = g_mime_object_get_header_list(GMIME_OBJECT(m_message.get()));
    for (int i = 0; i < g_mime_header_list_get_count(headers); ++i) {
        GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
        result.append({ QString::fromUtf8(g_mime_header_get_name(header)),
            QString::fromUtf8(g_mime_header_get_value(header)) });
    }
    return result;
}

QString MailMessage::header(const char *name) const
{
    return QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(m_message.get()), name));
}

void MailMessage::setAddressing(const QString &sender, const QString &subject)
{
    const QStringList senders = sender.isEmpty() ? QStringList() : QStringList { sender };
    setMailboxes(g_mime_message_get_from(m_message.get()), senders);
    setMailboxes(g_mime_message_get_sender(m_message.get()), senders);
    for (const char *blind : { "Bcc", "Resent-Bcc" }) {
        while (g_mime_object_remove_header(GMIME_OBJECT(m_message.get()), blind)) { }
    }
    // An unchanged subject keeps its header as received: decoding and encoding it again
    // can break literal encoded words and the folding of long lines.
    if (subject == this->subject())
        return;
    if (subject.isEmpty())
        g_mime_object_remove_header(GMIME_OBJECT(m_message.get()), "Subject");
    else
        g_mime_message_set_subject(m_message.get(), subject.toUtf8().constData(), "utf-8");
}

QByteArray MailMessage::toBytes() const
{
    return mail::toWireBytes(GMIME_OBJECT(m_message.get()));
}
