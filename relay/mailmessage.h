#pragma once

#include "gmimesupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

typedef struct _GMimeMessage GMimeMessage;

// A received message parsed with GMime and rebuilt for sending: the sender is set through
// GMime, blind copies are dropped, everything else (recipients, parts, attachments, other
// headers) is kept. The first line of the header section that is no header field starts
// the body.
class MailMessage
{
public:
    // Nothing when the bytes are not a message.
    static std::optional<MailMessage> parse(const QByteArray &raw);

    // The address of the first mailbox in "From", empty when there is none.
    QString fromAddress() const;
    QStringList toAddresses() const;
    QString subject() const;
    QString header(const char *name) const;
    // Every header field of the message in order: name and unfolded, decoded value.
    QList<std::pair<QString, QString>> headers() const;

    // From and Sender become the sender; the recipients stay those the header shows, and
    // Bcc and Resent-Bcc go (the envelope alone carries blind copies); the subject is set
    // again only when it differs from the one received.
    void setAddressing(const QString &sender, const QString &subject);
    // The message as sent: CR LF line ends throughout.
    QByteArray toBytes() const;

private:
    explicit MailMessage(mail::GPtr<GMimeMessage> message);
    mail::GPtr<GMimeMessage> m_message;
};
