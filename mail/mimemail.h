#pragma once

#include <QByteArray>
#include <QString>

typedef struct _GMimeMessage GMimeMessage;
typedef struct _GMimeMultipart GMimeMultipart;

namespace mail {

// A message being composed. Header texts that are not ASCII go out as RFC 2047 encoded
// words; addresses are bare mailboxes. Without attachments the message is an empty
// text/plain body; the first attachment makes it multipart/mixed.
class MimeMail
{
public:
    MimeMail();
    MimeMail(MimeMail &&) noexcept;
    MimeMail &operator=(MimeMail &&) noexcept;
    ~MimeMail();

    void setFrom(const QString &address);
    void setTo(const QString &address);
    void setSubject(const QString &text);
    // Any further unstructured header, e.g. a read-receipt request.
    void setHeader(const char *name, const QString &value);
    // One base64-encoded part, offered for saving under fileName.
    void addAttachment(const QString &fileName, const QByteArray &bytes,
        const char *mediaType = "application", const char *subType = "octet-stream");

    // The message as sent: CR LF line ends throughout.
    QByteArray toBytes() const;

private:
    GMimeMessage *m_message = nullptr;
    GMimeMultipart *m_mixed = nullptr; // owned by m_message once set
};

} // namespace mail
