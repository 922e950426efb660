#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

// How an outgoing conversation is protected.
enum class SmtpSecurity
{
    None, // plain text
    StartTlsIfOffered, // STARTTLS when the server offers it, certificate not checked
    StartTls, // STARTTLS required, certificate verified
    Tls, // TLS from the first byte, certificate verified
};

struct SmtpTarget
{
    QString host;
    quint16 port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsIfOffered;
    QString caFile; // empty: the system's trust store
    QString user; // empty: no login
    QString password;
};

struct SmtpResult
{
    // The step of the conversation that failed; None when the message went out.
    enum class Step
    {
        None,
        Connect,
        Login,
        Send
    };
    Step failed = Step::None;
    QString error;

    bool ok() const { return failed == Step::None; }
};

// One outgoing SMTP conversation: connect, optional login, MAIL, RCPT, DATA.
class SmtpSender
{
public:
    virtual ~SmtpSender() = default;
    virtual SmtpResult send(const SmtpTarget &target, const QString &sender, const QStringList &recipients,
        const QByteArray &message)
        = 0;
};

// libcurl's SMTP client. A login, once asked for, is required: when the server offers
// none the message is not sent.
class CurlSmtpClient : public SmtpSender
{
public:
    CurlSmtpClient(QString heloName, int connectTimeoutMs, int replyTimeoutMs);
    SmtpResult send(const SmtpTarget &target, const QString &sender, const QStringList &recipients,
        const QByteArray &message) override;
    // Ends a conversation in progress at its next step (shut-down).
    void cancel() { m_cancelled = true; }

private:
    QString m_heloName;
    int m_connectTimeoutMs;
    int m_replyTimeoutMs;
    std::atomic<bool> m_cancelled = false;
};
