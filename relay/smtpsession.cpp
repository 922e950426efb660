#include "smtpsession.h"

#include "mailaddress.h"

#include <algorithm>
#include <optional>

namespace {

const char *const kTooBig = "552 5.3.4 Message size exceeds fixed maximum message size\r\n";
const char *const kNulInData = "554 5.6.0 NUL characters are not allowed in a message\r\n";

const char *const kEmptyMessage = "554 5.6.0 The message is empty; nothing was sent\r\n";

const char *const kLineTooLong
    = "554 5.6.0 A line of the message is longer than 998 characters; nothing was sent\r\n";

// The parameters after the path of "MAIL FROM:<path> params" or "RCPT TO:<path> params".
QList<QByteArray> parametersOf(const QByteArray &argument)
{
    const QByteArray trimmed = argument.trimmed();
    const qsizetype from = trimmed.startsWith('<') ? trimmed.indexOf('>') : trimmed.indexOf(' ');
    if (from < 0)
        return {};
    QList<QByteArray> parameters = trimmed.mid(from + 1).split(' ');
    parameters.removeAll(QByteArray());
    return parameters;
}

QByteArray keywordOf(const QByteArray &parameter)
{
    const qsizetype equals = parameter.indexOf('=');
    return (equals < 0 ? parameter : parameter.left(equals)).toUpper();
}

// What follows the "=" of a parameter; empty without one.
QByteArray valueOf(const QByteArray &parameter)
{
    const qsizetype equals = parameter.indexOf('=');
    return equals < 0 ? QByteArray() : parameter.mid(equals + 1);
}

// Only what EHLO offers: SIZE (RFC 1870) and BODY=7BIT or 8BITMIME (RFC 6152).
bool offeredMailParameters(const QList<QByteArray> &parameters)
{
    return std::all_of(parameters.begin(), parameters.end(), [](const QByteArray &parameter) {
        const QByteArray keyword = keywordOf(parameter);
        if (keyword == "SIZE")
            return true;
        const QByteArray body = valueOf(parameter).toUpper();
        return keyword == "BODY" && (body == "7BIT" || body == "8BITMIME");
    });
}

// The size a client declares with "SIZE=n" among the parameters; 0 when it declares
// none, nothing when the value is not a number that fits.
std::optional<quint64> declaredSize(const QList<QByteArray> &parameters)
{
    for (const QByteArray &parameter : parameters) {
        if (keywordOf(parameter) != "SIZE")
            continue;
        const QByteArray value = valueOf(parameter);
        if (value.isEmpty() || value.size() > 20
            || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        bool ok = false;
        const quint64 size = value.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        return size;
    }
    return 0;
}

// The path of "MAIL FROM:<path> params" or "RCPT TO:<path> params", without brackets;
// a path given without brackets ends at the first blank. Source routes are dropped.
QByteArray pathOf(QByteArray argument)
{
    argument = argument.trimmed();
    QByteArray path;
    if (argument.startsWith('<')) {
        const qsizetype close = argument.indexOf('>');
        if (close < 0)
            return QByteArray("\x01"); // unbalanced: never a valid address
        path = argument.mid(1, close - 1);
    } else {
        const qsizetype blank = argument.indexOf(' ');
        path = blank < 0 ? argument : argument.left(blank);
    }
    if (path.startsWith('@')) {
        const qsizetype colon = path.indexOf(':');
        path = colon < 0 ? QByteArray("\x01") : path.mid(colon + 1);
    }
    return path;
}

// Splits "VERB argument"; the verb in upper case. "MAIL FROM:" and "RCPT TO:" keep the
// rest after the colon as the argument.
std::pair<QByteArray, QByteArray> splitCommand(const QByteArray &line)
{
    const qsizetype blank = line.indexOf(' ');
    QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
    QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
    return { verb, argument };
}

bool takePrefix(QByteArray &argument, const char *prefix)
{
    const QByteArray p(prefix);
    if (!argument.trimmed().toUpper().startsWith(p))
        return false;
    argument = argument.trimmed().mid(p.size());
    return true;
}

} // namespace

SmtpSession::SmtpSession(SmtpPeer &peer, QString hostName)
    : SmtpSession(peer, std::move(hostName), Limits {})
{ }

SmtpSession::SmtpSession(SmtpPeer &peer, QString hostName, Limits limits)
    : m_peer(peer)
    , m_hostName(std::move(hostName))
    , m_limits(limits)
{ }

void SmtpSession::start()
{
    send(kGreeting);
}

bool SmtpSession::receive(const QByteArray &bytes)
{
    if (m_state == State::Closed)
        return false;
    // No PIPELINING is offered: a client waits for the answer to its message, and the
    // connection stops reading meanwhile. Input beyond a few commands is never dropped
    // piecemeal (that would change the next message): the client is sent away instead.
    if (m_state == State::Delivering) {
        if (m_overrun || m_input.size() + bytes.size() > 16 * m_limits.maxCommandLine) {
            m_overrun = true;
            return false;
        }
    }
    m_input.append(bytes);
    return processLines();
}

bool SmtpSession::processLines()
{
    // Consumed input is dropped once at the end: removing each line from the front would
    // copy a large message over and over.
    qsizetype pos = 0;
    qsizetype from = m_searched; // an unfinished line is not searched again for its end
    bool tookLine = false;
    while (m_state == State::Command || m_state == State::Data) {
        const qsizetype lf = m_input.indexOf('\n', std::max(pos, from));
        if (lf < 0)
            break;
        from = 0;
        tookLine = true;
        QByteArray line = m_input.mid(pos, lf + 1 - pos);
        pos = lf + 1;
        // The data ends only at CR LF "." CR LF; other bare LF line ends are taken as CR LF.
        const bool crlf = line.endsWith("\r\n");
        const bool afterCrLf = std::exchange(m_lastLineEndedCrLf, crlf);
        if (m_discardingLongLine) {
            m_discardingLongLine = false;
            continue;
        }
        if (m_state == State::Command && line.size() > m_limits.maxCommandLine) {
            send("500 5.5.2 Line too long\r\n");
            continue;
        }
        line.chop(crlf ? 2 : 1);
        if (m_state == State::Command) {
            command(line);
        } else if (line == "." && crlf && afterCrLf) {
            // The delivery may answer at once and so come back here: leave no old lines.
            m_input.remove(0, pos);
            pos = 0;
            endOfData();
        } else {
            dataLine(line);
        }
    }
    m_input.remove(0, pos);

    // Bound what an unfinished line may hold.
    if (m_state == State::Command && m_input.size() >= m_limits.maxCommandLine) {
        m_input.clear();
        if (!m_discardingLongLine)
            send("500 5.5.2 Line too long\r\n");
        m_discardingLongLine = true;
    } else if (m_state == State::Data && m_input.size() > m_limits.maxMessageSize) {
        // The rest of that line is never read as lines of its own: a "." in it must not
        // end the data and let the text after it run as commands.
        m_input.clear();
        refuse(kTooBig);
        m_discardingLongLine = true;
    }
    const bool reading = m_state == State::Command || m_state == State::Data;
    m_searched = reading ? m_input.size() : 0;
    return tookLine;
}

void SmtpSession::command(const QByteArray &line)
{
    const auto [verb, argument] = splitCommand(line);
    if (verb == "HELO")
        onHelo(argument);
    else if (verb == "EHLO")
        onEhlo(argument);
    else if (verb == "MAIL")
        onMail(argument);
    else if (verb == "RCPT")
        onRcpt(argument);
    else if (verb == "DATA")
        onData(argument);
    else if (verb == "RSET") {
        resetTransaction();
        send("250 2.0.0 Ok\r\n");
    } else if (verb == "NOOP")
        send("250 2.0.0 Ok\r\n");
    else if (verb == "VRFY")
        send("252 2.5.2 Cannot VRFY user, but will accept message and attempt delivery\r\n");
    else if (verb == "QUIT")
        quit("221 2.0.0 Bye\r\n");
    else
        send("500 5.5.2 Syntax Error\r\n");
}

void SmtpSession::onHelo(const QByteArray &argument)
{
    if (argument.trimmed().isEmpty()) {
        send("501 5.5.4 Syntax: HELO hostname\r\n");
        return;
    }
    resetTransaction();
    m_greeted = true;
    m_peer.reply("250 " + m_hostName.toUtf8() + "\r\n");
}

void SmtpSession::onEhlo(const QByteArray &argument)
{
    if (argument.trimmed().isEmpty()) {
        send("501 5.5.4 Syntax: EHLO hostname\r\n");
        return;
    }
    resetTransaction();
    m_greeted = true;
    m_peer.reply("250-" + m_hostName.toUtf8() + "\r\n" + "250-SIZE "
        + QByteArray::number(m_limits.maxMessageSize) + "\r\n250-8BITMIME\r\n250 ENHANCEDSTATUSCODES\r\n");
}

void SmtpSession::onMail(const QByteArray &argument)
{
    QByteArray rest = argument;
    if (!takePrefix(rest, "FROM:")) {
        send("501 5.5.4 Syntax: MAIL FROM:<address>\r\n");
        return;
    }
    if (!m_greeted) {
        send("503 5.5.1 Send HELO or EHLO first\r\n");
        return;
    }
    if (m_hasSender) {
        send("503 5.5.1 Sender already given\r\n");
        return;
    }
    const QString sender = QString::fromUtf8(pathOf(rest));
    // Every sender is welcome, but only in a form that is safe to pass on; "<>" is the
    // null sender of notifications.
    if (!sender.isEmpty() && !MailAddress::isValid(sender)) {
        send("501 5.1.7 Bad sender address syntax\r\n");
        return;
    }
    const QList<QByteArray> parameters = parametersOf(rest);
    if (!offeredMailParameters(parameters)) {
        send("555 5.5.4 MAIL FROM parameters not recognized or not implemented\r\n");
        return;
    }
    // A client that declares its size (RFC 1870) learns at once that it is too big.
    const std::optional<quint64> size = declaredSize(parameters);
    if (!size) {
        send("501 5.5.4 Syntax: SIZE=number\r\n");
        return;
    }
    if (*size > quint64(m_limits.maxMessageSize)) {
        send(kTooBig);
        return;
    }
    m_message.sender = sender;
    m_hasSender = true;
    send("250 2.1.0 Ok\r\n");
}

void SmtpSession::onRcpt(const QByteArray &argument)
{
    QByteArray rest = argument;
    if (!takePrefix(rest, "TO:")) {
        send("501 5.5.4 Syntax: RCPT TO:<address>\r\n");
        return;
    }
    if (!m_hasSender) {
        send("503 5.5.1 Need MAIL command\r\n");
        return;
    }
    if (m_message.recipients.size() >= m_limits.maxRecipients) {
        send("452 4.5.3 Too many recipients\r\n");
        return;
    }
    const QString recipient = QString::fromUtf8(pathOf(rest));
    if (!MailAddress::isValid(recipient)) {
        send("500 5.1.1 Invalid address\r\n");
        return;
    }
    if (!parametersOf(rest).isEmpty()) {
        send("555 5.5.4 RCPT TO parameters not recognized or not implemented\r\n");
        return;
    }
    // One answer to the data must hold for every recipient: with two domains, one could
    // take the message and the other refuse it, and a retry would duplicate it.
    const QString domain = MailAddress::domainOf(recipient);
    if (!m_domain.isEmpty() && domain != m_domain) {
        send("452 4.5.3 Recipients of one domain per message: send to the others in a further "
             "transaction\r\n");
        return;
    }
    m_domain = domain;
    m_message.recipients.append(recipient);
    send("250 2.1.5 Ok\r\n");
}

void SmtpSession::onData(const QByteArray &argument)
{
    if (!argument.trimmed().isEmpty()) {
        send("501 5.5.4 Syntax: DATA\r\n");
        return;
    }
    if (!m_hasSender) {
        send("503 5.5.1 Need MAIL command\r\n");
        return;
    }
    if (m_message.recipients.isEmpty()) {
        send("503 5.5.1 Need RCPT command\r\n");
        return;
    }
    m_state = State::Data;
    m_refusal = nullptr;
    m_message.data.clear();
    send("354 Start mail input; end with <CRLF>.<CRLF>\r\n");
}

void SmtpSession::dataLine(const QByteArray &line)
{
    if (m_refusal)
        return;
    // A NUL would cut a header line short in the rebuild and glue the next one on.
    if (line.contains('\0')) {
        refuse(kNulInData);
        return;
    }
    // Undo the transfer's dot-stuffing; a lone "." that does not end the data stays.
    const qsizetype skip = line.size() > 1 && line.startsWith('.') ? 1 : 0;
    if (line.size() - skip > kMaxDataLine) {
        refuse(kLineTooLong);
        return;
    }
    if (m_message.data.size() + line.size() - skip + 2 > m_limits.maxMessageSize) {
        refuse(kTooBig);
        return;
    }
    m_message.data.append(line.constData() + skip, line.size() - skip);
    m_message.data.append("\r\n");
}

void SmtpSession::endOfData()
{
    // Nothing but line ends carries no message: refused for good rather than answered in a
    // way that makes the client try again and again.
    if (!m_refusal && std::all_of(m_message.data.cbegin(), m_message.data.cend(), [](char c) {
            return c == '\r' || c == '\n';
        }))
        refuse(kEmptyMessage);
    if (m_refusal) {
        const char *reply = m_refusal;
        resetTransaction();
        m_state = State::Command;
        send(reply);
        return;
    }
    m_state = State::Delivering;
    m_peer.deliver(m_message);
}

void SmtpSession::deliveryFinished(DeliveryOutcome outcome)
{
    if (m_state != State::Delivering)
        return;
    resetTransaction();
    m_state = State::Command;
    switch (outcome) {
    case DeliveryOutcome::Delivered:
        send("250 Ok\r\n");
        break;
    case DeliveryOutcome::Failed:
        send(kDeliveryFailed);
        break;
    case DeliveryOutcome::NoSender:
        send(kNoSender);
        break;
    }
    if (m_timeUp) {
        quit(kSessionTimeLimit);
        return;
    }
    if (m_overrun) {
        quit("421 4.5.0 No pipelining: commands sent ahead of an answer, closing connection\r\n");
        return;
    }
    processLines(); // what the client sent ahead meanwhile
}

void SmtpSession::inputEnded()
{
    if (m_state != State::Command && m_state != State::Data)
        return;
    m_state = State::Closed;
    m_input.clear();
    m_peer.close();
}

void SmtpSession::idleTimeout()
{
    if (m_state == State::Closed)
        return;
    quit("421 4.4.2 Idle timeout, closing connection\r\n");
}

void SmtpSession::sessionTimeLimit()
{
    if (m_state == State::Closed)
        return;
    // A message being delivered is answered first: cut off now, the client would send it
    // again and it might arrive twice.
    if (m_state == State::Delivering) {
        m_timeUp = true;
        return;
    }
    quit(kSessionTimeLimit);
}

void SmtpSession::resetTransaction()
{
    m_hasSender = false;
    m_domain.clear();
    m_refusal = nullptr;
    m_message = {};
}

void SmtpSession::refuse(const char *reply)
{
    m_refusal = reply;
    m_message.data = {};
}

void SmtpSession::quit(const char *text)
{
    send(text);
    m_state = State::Closed;
    m_input.clear();
    m_peer.close();
}
