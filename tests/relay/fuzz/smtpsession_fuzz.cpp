// Feeds a conversation to the SMTP session. The input is cut into the pieces the client
// sends at each byte 0xFF; a piece of only 0xFE ends the delivery in progress, one of only
// 0xFD ends the session's time.
#include "mailaddress.h"
#include "smtpsession.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

class Peer : public SmtpPeer
{
public:
    explicit Peer(qsizetype maxMessageSize)
        : m_maxMessageSize(maxMessageSize)
    { }

    void reply(const QByteArray &lines) override
    {
        // Whole reply lines only: a code of three digits, a blank or hyphen, CR LF.
        if (lines.size() < 6 || !lines.endsWith("\r\n") || lines.count('\n') != lines.count("\r\n"))
            abort();
        for (const QByteArray &line : lines.chopped(2).split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            if (text.size() < 4 || !std::isdigit(uchar(text[0])) || (text[3] != ' ' && text[3] != '-'))
                abort();
        }
    }
    void close() override { }
    void deliver(const ReceivedMessage &message) override
    {
        // A delivered message is within its limit, holds no NUL, ends its lines in CR LF
        // with at most 998 characters before each, and has recipients of one domain.
        const QByteArray &data = message.data;
        if (data.size() > m_maxMessageSize || data.contains('\0') || message.recipients.isEmpty())
            abort();
        if (groupByDomain(message.recipients).size() != 1)
            abort();
        if (!data.isEmpty() && !data.endsWith("\r\n"))
            abort();
        qsizetype lineStart = 0;
        for (qsizetype i = data.indexOf('\n'); i >= 0; i = data.indexOf('\n', i + 1)) {
            if (i == 0 || data[i - 1] != '\r' || i - 1 - lineStart > SmtpSession::kMaxDataLine)
                abort();
            lineStart = i + 1;
        }
    }

private:
    qsizetype m_maxMessageSize;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SmtpSession::Limits limits;
    limits.maxMessageSize = 4096;
    limits.maxRecipients = 4;
    Peer peer(limits.maxMessageSize);
    SmtpSession session(peer, QStringLiteral("relay.test"), limits);
    session.start();
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &piece : input.split('\xff')) {
        if (piece == "\xfe")
            session.deliveryFinished(DeliveryOutcome::Delivered);
        else if (piece == "\xfd")
            session.sessionTimeLimit();
        else
            session.receive(piece);
    }
    session.idleTimeout();
    return 0;
}
