#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

typedef struct _GMimeMessage GMimeMessage;

// A received message parsed with GMime and rebuilt for sending: the addressing headers
// are set through GMime, everything else (parts, attachments, other headers) is kept.
class MailMessage
{
public:
    // Nothing when the bytes are not a message.
    static std::optional<MailMessage> parse(const QByteArray &raw);

    MailMessage(MailMessage &&) noexcept;
    MailMessage &operator=(MailMessage &&) noexcept;
    ~MailMessage();

    // The address of the first mailbox in "From", empty when there is none.
    QString fromAddress() const;
    QStringList toAddresses() const;
    QString subject() const;
    QString header(const char *name) const;

    // From and Sender become the sender, To the recipients; Subject is set again.
    void setAddressing(const QString &sender, const QStringList &recipients, const QString &subject);
    // The message as sent: CR LF line ends throughout.
    QByteArray toBytes() const;

private:
    explicit MailMessage(GMimeMessage *message);
    GMimeMessage *m_message = nullptr;
};
