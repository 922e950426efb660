#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the relay received from one client: the envelope and the message exactly as
// transferred (dot-unstuffed, CR LF line ends, no end-of-data line, no trace line).
struct ReceivedMessage
{
    QString sender;
    QStringList recipients;
    QByteArray data;
};

// How the delivery of one message ended; the session turns it into the answer to the end
// of data.
enum class DeliveryOutcome
{
    Delivered, // 250
    Failed, // 451: worth trying again later
    NoSender, // 554: the message names no sender mailbox and can never go
};

// The side of a session that owns the connection. The session never sees a socket:
// it answers through this interface, so tests drive it with a recorder.
class SmtpPeer
{
public:
    virtual ~SmtpPeer() = default;
    // One or more complete reply lines, each ending in CR LF.
    virtual void reply(const QByteArray &lines) = 0;
    // Closes the connection once the replies written so far have gone out.
    virtual void close() = 0;
    // A message has arrived. The session waits until the owner calls
    // SmtpSession::deliveryFinished(); the owner stops reading the client meanwhile.
    virtual void deliver(const ReceivedMessage &message) = 0;
};

// The server side of one SMTP conversation (RFC 5321) as a state machine over input
// bytes. Limits follow the relay's needs: one short command line, a bounded message and
// a bounded recipient list. One transaction goes to one recipient domain, so that the
// answer to its data is true for every recipient.
class SmtpSession
{
public:
    struct Limits
    {
        int maxCommandLine = 512; // octets, CR LF included
        qsizetype maxMessageSize = 50 * 1024 * 1024;
        int maxRecipients = 100;
    };

    enum class State
    {
        Command,
        Data,
        Delivering,
        Closed
    };

    SmtpSession(SmtpPeer &peer, QString hostName);
    SmtpSession(SmtpPeer &peer, QString hostName, Limits limits);

    // Sends the greeting.
    void start();
    // Feeds bytes as they arrive from the client. True when at least one complete line
    // arrived: only that counts as the client being active.
    bool receive(const QByteArray &bytes);
    // The client shut its sending side, and every byte it sent has been fed: the lines it
    // finished are answered; an unfinished command line or message is not (a message without
    // its end is never delivered), and the connection closes once the replies are out.
    // Only while reading commands or data; a delivery in progress is answered first.
    void inputEnded();
    // Answers the end of data after the delivery.
    void deliveryFinished(DeliveryOutcome outcome);
    // The client sent no complete line for too long: 421 and close.
    void idleTimeout();
    // The connection has lasted its maximum: 421 and close, once a delivery in progress
    // has been answered.
    void sessionTimeLimit();

    State state() const { return m_state; }

    static constexpr const char *kGreeting = "220 Welcome to TESMIR 0.04.c\r\n";
    static constexpr const char *kDeliveryFailed
        = "451 4.4.0 Could not send mail to remote server - please try again later.\r\n";
    static constexpr const char *kNoSender
        = "554 5.6.0 The message names no sender: a mailbox in From or MAIL FROM is required; nothing was "
          "sent\r\n";
    static constexpr const char *kSessionTimeLimit
        = "421 4.4.2 Maximum session time reached, closing connection\r\n";
    // RFC 5322 allows 998 characters before the CR LF; an exchanger refuses longer lines.
    static constexpr qsizetype kMaxDataLine = 998;

private:
    // Returns whether a complete line was taken.
    bool processLines();
    void command(const QByteArray &line);
    void dataLine(const QByteArray &line);
    void endOfData();
    void resetTransaction();
    // The message is refused with this reply at the end of its data.
    void refuse(const char *reply);
    void send(const char *text) { m_peer.reply(QByteArray(text)); }
    void quit(const char *text);

    void onHelo(const QByteArray &argument);
    void onEhlo(const QByteArray &argument);
    void onMail(const QByteArray &argument);
    void onRcpt(const QByteArray &argument);
    void onData(const QByteArray &argument);

    SmtpPeer &m_peer;
    QString m_hostName;
    Limits m_limits;
    State m_state = State::Command;
    QByteArray m_input;
    qsizetype m_searched = 0; // the start of m_input holds no line end up to here
    bool m_discardingLongLine = false;
    bool m_lastLineEndedCrLf = true;
    bool m_overrun = false; // the client sent on while its message was delivered
    bool m_timeUp = false; // the session's maximum passed while a delivery ran

    bool m_greeted = false;
    bool m_hasSender = false;
    QString m_domain; // of the transaction's recipients, lower case
    const char *m_refusal = nullptr;
    ReceivedMessage m_message;
};
