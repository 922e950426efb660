/*
 * Drives SmtpSession through Recorder, an SmtpPeer that keeps every reply, the closing of the
 * connection and each delivered message. Client bytes go in through receive in arbitrary pieces.
 * The test ends a running delivery with deliveryFinished, or calls sessionTimeLimit, inputEnded or
 * idleTimeout, then reads the gathered replies with take. The tests check several things: replies
 * follow the command order, a message is answered only after its delivery has finished, and limits
 * or malformed input never alter, split or add to the data handed to deliver.
 */
#include "smtpsession.h"

#include <gtest/gtest.h>

namespace {

// Replies are appended in arrival order, so several replies caused by one receive come back as a
// single byte string.
class Recorder : public SmtpPeer
{
public:
    void reply(const QByteArray &lines) override { replies += lines; }
    void close() override { closed = true; }
    void deliver(const ReceivedMessage &message) override { delivered.append(message); }

    // Returns the replies gathered so far and empties the buffer, so each check sees only what the
    // latest input caused.
    QByteArray take() { return std::exchange(replies, {}); }

    QByteArray replies;
    bool closed = false;
    QList<ReceivedMessage> delivered;
};

struct Fixture : ::testing::Test
{
    Recorder peer;
    // peer is declared before session, so it is constructed first and destroyed last, outliving
    // the session that was given it.
    SmtpSession session { peer, QStringLiteral("relay.test") };

    void SetUp() override
    {
        session.start();
        // SetUp consumes the greeting, so each test starts with an empty reply buffer.
        ASSERT_EQ(peer.take(), "220 Welcome to TESMIR 0.04.c\r\n");
    }
    QByteArray say(const QByteArray &line)
    {
        // Appends CR LF so every call sends exactly one complete command line.
        session.receive(line + "\r\n");
        return peer.take();
    }
    // Runs a conversation up to DATA.
    void envelope(const QByteArray &to = "<maker@orders.example>")
    {
        // EHLO answers with a multiline 250 whose first line carries the host name given to the
        // session.
        ASSERT_TRUE(say("EHLO client").startsWith("250-relay.test\r\n"));
        ASSERT_EQ(say("MAIL FROM:<fitter@practice.example>"), "250 2.1.0 Ok\r\n");
        ASSERT_EQ(say("RCPT TO:" + to), "250 2.1.5 Ok\r\n");
        ASSERT_EQ(say("DATA"), "354 Start mail input; end with <CRLF>.<CRLF>\r\n");
    }
};

TEST_F(Fixture, CommandRepliesFollowTheConversation)
{
    const char *kMailParameters = "555 5.5.4 MAIL FROM parameters not recognized or not implemented\r\n";
    const char *kRcptParameters = "555 5.5.4 RCPT TO parameters not recognized or not implemented\r\n";
    // After a first recipient at maker.example, a recipient in another domain is refused with the
    // temporary 452. Another recipient at Maker.Example, in different letter case, is still
    // accepted.
    const char *kSecondDomain
        = "452 4.5.3 Recipients of one domain per message: send to the others in a further transaction\r\n";
    struct Step
    {
        const char *line;
        const char *reply;
    };
    // All steps run on one session in order, so each expected reply depends on the state the
    // earlier steps left. MAIL is refused before any HELO. After RSET, DATA is again missing its
    // MAIL, and the second transaction accepts the domain refused before.
    const Step steps[] = {
        { "MAIL FROM:<a@b.example>", "503 5.5.1 Send HELO or EHLO first\r\n" },
        { "HELO", "501 5.5.4 Syntax: HELO hostname\r\n" },
        { "HELO client", "250 relay.test\r\n" },
        { "RCPT TO:<x@y.example>", "503 5.5.1 Need MAIL command\r\n" },
        { "DATA", "503 5.5.1 Need MAIL command\r\n" },
        { "XYZZY", "500 5.5.2 Syntax Error\r\n" },
        { "MAIL TO:<a@b.example>", "501 5.5.4 Syntax: MAIL FROM:<address>\r\n" },
        { "MAIL FROM:<a b@c.example>", "501 5.1.7 Bad sender address syntax\r\n" },
        { "MAIL FROM:<a@b.example> SIZE=52428801",
            "552 5.3.4 Message size exceeds fixed maximum message size\r\n" },
        // Only the parameters EHLO offers (SIZE, BODY=7BIT or 8BITMIME), RFC 5321 4.1.1.11.
        { "MAIL FROM:<a@b.example> SMTPUTF8", kMailParameters },
        { "MAIL FROM:<a@b.example> BODY=BINARYMIME", kMailParameters },
        { "MAIL FROM:<a@b.example> AUTH=<>", kMailParameters },
        { "MAIL FROM:<a@b.example> RET=HDRS", kMailParameters },
        { "MAIL FROM:<a@b.example> ENVID=QQ314159", kMailParameters },
        { "mail from:<a@b.example> SIZE=100 body=7bit", "250 2.1.0 Ok\r\n" },
        { "MAIL FROM:<a@b.example>", "503 5.5.1 Sender already given\r\n" },
        { "DATA", "503 5.5.1 Need RCPT command\r\n" },
        { "RCPT TO:<nobody>", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<a@b@c.example>", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<@x.example>", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<a@bad_domain.example>", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<a@-bad.example>", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<a@b.example", "500 5.1.1 Invalid address\r\n" },
        { "RCPT TO:<orders@maker.example>", "250 2.1.5 Ok\r\n" },
        { "RCPT TO: orders2@maker.example", "250 2.1.5 Ok\r\n" },
        { "RCPT TO:<c@maker.example> NOTIFY=NEVER", kRcptParameters },
        { "RCPT TO:<c@maker.example> ORCPT=rfc822;c@maker.example", kRcptParameters },
        // One domain per transaction, so that one answer to the data holds for all.
        { "RCPT TO:<fitter@practice.example>", kSecondDomain },
        { "RCPT TO:<copy@Maker.Example>", "250 2.1.5 Ok\r\n" },
        { "NOOP", "250 2.0.0 Ok\r\n" },
        { "RSET", "250 2.0.0 Ok\r\n" },
        { "DATA", "503 5.5.1 Need MAIL command\r\n" },
        { "MAIL FROM:<a@b.example>", "250 2.1.0 Ok\r\n" },
        { "RCPT TO:<fitter@practice.example>", "250 2.1.5 Ok\r\n" },
        { "VRFY someone", "252 2.5.2 Cannot VRFY user, but will accept message and attempt delivery\r\n" },
        { "QUIT", "221 2.0.0 Bye\r\n" },
    };
    for (const Step &step : steps)
        EXPECT_EQ(say(step.line), step.reply) << step.line;
    // QUIT both closes the peer and moves the session to Closed; later input gets no reply at all.
    EXPECT_TRUE(peer.closed);
    EXPECT_EQ(session.state(), SmtpSession::State::Closed);
    EXPECT_TRUE(say("NOOP").isEmpty());
}

TEST_F(Fixture, StoresTheMessageAsSentAndAnswersOnlyAfterTheDelivery)
{
    envelope();
    // Lines arrive split across reads; dots are unstuffed; no trace line is added.
    session.receive("Subject: Order\r\n\r\n..leading dot\r\nline");
    // The terminating dot line is split so that its CR and LF arrive in different reads; nothing
    // may be delivered until the LF completes it.
    session.receive(" two\r\n.\r");
    EXPECT_TRUE(peer.delivered.isEmpty());
    session.receive("\nNOOP\r\n"); // pipelined: waits for the answer to the message
    ASSERT_EQ(peer.delivered.size(), 1);
    // The pipelined NOOP is held unanswered while the session stays in Delivering.
    EXPECT_TRUE(peer.take().isEmpty());
    EXPECT_EQ(session.state(), SmtpSession::State::Delivering);

    const ReceivedMessage &m = peer.delivered.first();
    EXPECT_EQ(m.sender, "fitter@practice.example");
    EXPECT_EQ(m.recipients, QStringList { "maker@orders.example" });
    // Only one of the two leading dots is removed, the split "line" and " two" join into a single
    // line, and the terminating dot line is not part of the data.
    EXPECT_EQ(m.data, "Subject: Order\r\n\r\n.leading dot\r\nline two\r\n");

    session.deliveryFinished(DeliveryOutcome::Delivered);
    // Delivered produces the message's 250 first and then the held NOOP's reply, in the order the
    // client sent them.
    EXPECT_EQ(peer.take(), "250 Ok\r\n250 2.0.0 Ok\r\n");

    // The next message on the same connection, this time not delivered.
    ASSERT_EQ(say("MAIL FROM:<>"), "250 2.1.0 Ok\r\n");
    ASSERT_EQ(say("RCPT TO:<maker@orders.example>"), "250 2.1.5 Ok\r\n");
    ASSERT_EQ(say("DATA").left(3), "354");
    session.receive("x\r\n.\r\n");
    ASSERT_EQ(peer.delivered.size(), 2);
    // MAIL FROM:<> is passed on as an empty sender.
    EXPECT_TRUE(peer.delivered[1].sender.isEmpty());
    session.deliveryFinished(DeliveryOutcome::Failed);
    EXPECT_EQ(peer.take(), SmtpSession::kDeliveryFailed);

    // One the delivery refuses for good: no sender mailbox anywhere.
    ASSERT_EQ(say("MAIL FROM:<>"), "250 2.1.0 Ok\r\n");
    ASSERT_EQ(say("RCPT TO:<maker@orders.example>"), "250 2.1.5 Ok\r\n");
    ASSERT_EQ(say("DATA").left(3), "354");
    session.receive("Subject: no From\r\n\r\n.\r\n");
    ASSERT_EQ(peer.delivered.size(), 3);
    // NoSender is answered with a permanent 554, unlike the Failed outcome above.
    session.deliveryFinished(DeliveryOutcome::NoSender);
    EXPECT_EQ(peer.take(),
        "554 5.6.0 The message names no sender: a mailbox in From or MAIL FROM is required; nothing was "
        "sent\r\n");
}

// Whole conversations after EHLO, each on a fresh session: what the client sends, in
// the pieces it arrives in (kFinish ends the delivery in progress, kEnd is the client's end
// of input), what it is answered
// and which message data reach the delivery. Nothing may be delivered that the client
// was not meant to be told 250 for, and nothing delivered may differ from what was sent.
TEST(SmtpSessionWire, AbusedConversationsNeverChangeOrSmuggleAMessage)
{
    // Marker pieces are matched by value in the loop and never passed to receive.
    const QByteArray kFinish = "<finish>";
    const QByteArray kTimeUp = "<time up>";
    const QByteArray kEnd = "<end of input>";
    const QByteArray timeUpReply = "421 4.4.2 Maximum session time reached, closing connection\r\n";
    const QByteArray lineTooLong
        = "554 5.6.0 A line of the message is longer than 998 characters; nothing was sent\r\n";
    const QByteArray envelope = "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
    const QByteArray accepted
        = "250 2.1.0 Ok\r\n250 2.1.5 Ok\r\n354 Start mail input; end with <CRLF>.<CRLF>\r\n";
    const QByteArray emptyMessage = "554 5.6.0 The message is empty; nothing was sent\r\n";
    const QByteArray tooBig = "552 5.3.4 Message size exceeds fixed maximum message size\r\n";
    QList<QByteArray> sentOnPieces; // the next message, sent while the first is delivered
    // Twelve lines of 998 characters, the first behind an envelope, are sent while the first
    // message is still being delivered. The row expects a 421 and a closed connection, with
    // nothing after "one" delivered.
    for (int i = 0; i < 12; ++i)
        sentOnPieces.append((i == 0 ? envelope : QByteArray()) + QByteArray(998, 'n') + "\r\n");

    struct Row
    {
        const char *name;
        QList<QByteArray> pieces;
        QByteArray replies;
        QList<QByteArray> delivered;
        bool closed = false;
    };
    // First row trace: the 70000 x's have no line end, so the ".\r\n" of the next piece ends that
    // line rather than the data. The envelope and "hidden" after it are therefore still refused
    // data, and only the dot after "hidden" ends it with the single 552. The LF rows show that
    // bare LF ends no data and that the delivered data carries CR LF in its place.
    const Row rows[] = {
        { "an unfinished data line over the size limit hides no mail behind a dot",
            { envelope + "Subject: x\r\n\r\n" + QByteArray(70000, 'x'),
                ".\r\n" + envelope + "hidden\r\n.\r\n", envelope + "ok\r\n.\r\n", kFinish },
            accepted + tooBig + accepted + "250 Ok\r\n", { "ok\r\n" } },
        { "input sent on while a delivery runs is not cut: the client is sent away",
            QList<QByteArray> { envelope + "one\r\n.\r\n" } + sentOnPieces
                + QList<QByteArray> { kFinish, "tail\r\n.\r\n", kFinish },
            accepted + "250 Ok\r\n"
                + "421 4.5.0 No pipelining: commands sent ahead of an answer, closing connection\r\n",
            { "one\r\n" }, true },
        { "a few commands sent on while a delivery runs are answered in turn",
            { envelope + "one\r\n.\r\n", "NOOP\r\n", envelope, "two\r\n.\r\n", kFinish, kFinish },
            accepted + "250 Ok\r\n250 2.0.0 Ok\r\n" + accepted + "250 Ok\r\n", { "one\r\n", "two\r\n" } },
        { "LF dot LF does not end the data", { envelope + "one\n.\n" + envelope + "two\r\n.\r\n", kFinish },
            accepted + "250 Ok\r\n", { "one\r\n.\r\n" + envelope + "two\r\n" } },
        { "LF dot CR LF does not end the data", { envelope + "one\n.\r\ntwo\n\r\n.\r\n", kFinish },
            accepted + "250 Ok\r\n", { "one\r\n.\r\ntwo\r\n\r\n" } },
        { "a NUL in the data refuses the message",
            { envelope + "Subject: a" + '\0' + "b\r\nFrom: x@y.example\r\n\r\nbody\r\n.\r\n",
                envelope + "ok\r\n.\r\n", kFinish },
            accepted + "554 5.6.0 NUL characters are not allowed in a message\r\n" + accepted + "250 Ok\r\n",
            { "ok\r\n" } },
        { "a data line over 998 characters refuses the message for good; 998 and a stuffed dot pass",
            { envelope + "Subject: x\r\n\r\n" + QByteArray(999, 'y') + "\r\nmore\r\n.\r\n",
                envelope + QByteArray(998, 'y') + "\r\n." + QByteArray(998, '.') + "\r\n.\r\n", kFinish },
            accepted + lineTooLong + accepted + "250 Ok\r\n",
            { QByteArray(998, 'y') + "\r\n" + QByteArray(998, '.') + "\r\n" } },
        { "the session's maximum during a delivery: the message is answered, then the client goes",
            { envelope + "one\r\n.\r\n", kTimeUp, "NOOP\r\n", kFinish },
            accepted + "250 Ok\r\n" + timeUpReply, { "one\r\n" }, true },
        { "the session's maximum in the middle of the data: nothing is delivered",
            { envelope + "one\r\n", kTimeUp, ".\r\n" }, accepted + timeUpReply, {}, true },
        { "data without anything but line ends is refused for good",
            { envelope + ".\r\n", envelope + "\r\n\r\n.\r\n", envelope + "ok\r\n.\r\n", kFinish },
            accepted + emptyMessage + accepted + emptyMessage + accepted + "250 Ok\r\n", { "ok\r\n" } },
        { "the end of input after a message and a command: both are answered, then it closes",
            { envelope + "one\r\n.\r\nNOOP\r\n", kFinish, kEnd }, accepted + "250 Ok\r\n250 2.0.0 Ok\r\n",
            { "one\r\n" }, true },
        { "the end of input in the middle of a command line: that line is no command",
            { "NOOP\r\nQUI", kEnd }, "250 2.0.0 Ok\r\n", {}, true },
        { "the end of input in the middle of the data: nothing is delivered",
            { envelope + "one\r\n", kEnd, ".\r\n" }, accepted, {}, true },
        { "the end of input while a message is delivered: its answer comes first",
            { envelope + "one\r\n.\r\n", kEnd, kFinish }, accepted + "250 Ok\r\n", { "one\r\n" } },
        { "a SIZE that is not a number or does not fit is a syntax error",
            { "MAIL FROM:<a@b.example> SIZE=12abc\r\n", "MAIL FROM:<a@b.example> SIZE=\r\n",
                "MAIL FROM:<a@b.example> SIZE=-1\r\n",
                "MAIL FROM:<a@b.example> SIZE=18446744073709551616\r\n",
                "MAIL FROM:<a@b.example> BODY=8BITMIME SIZE=65536\r\n" },
            "501 5.5.4 Syntax: SIZE=number\r\n501 5.5.4 Syntax: SIZE=number\r\n"
            "501 5.5.4 Syntax: SIZE=number\r\n501 5.5.4 Syntax: SIZE=number\r\n250 2.1.0 Ok\r\n",
            {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Recorder peer;
        SmtpSession::Limits limits;
        // The limit is lowered to 65536 so that the 70000-byte line exceeds it, while MAIL with
        // SIZE=65536, equal to the limit, is accepted.
        limits.maxMessageSize = 65536;
        SmtpSession session(peer, QStringLiteral("relay.test"), limits);
        session.start();
        session.receive("EHLO client\r\n");
        // The EHLO reply is discarded so each row's expected replies begin with its own first
        // input.
        peer.take();
        for (const QByteArray &piece : row.pieces) {
            // Markers call the session's other entry points between pieces, in the order the row
            // lists them.
            if (piece == kFinish)
                session.deliveryFinished(DeliveryOutcome::Delivered);
            else if (piece == kTimeUp)
                session.sessionTimeLimit();
            else if (piece == kEnd)
                session.inputEnded();
            else
                session.receive(piece);
        }
        // Compared as std::string so a failure prints the replies as readable text.
        EXPECT_EQ(peer.take().toStdString(), row.replies.toStdString());
        std::vector<std::string> delivered, expected;
        for (const ReceivedMessage &message : peer.delivered)
            delivered.push_back(message.data.toStdString());
        for (const QByteArray &data : row.delivered)
            expected.push_back(data.toStdString());
        // Only message data is compared here; sender and recipients come from the fixed envelope.
        EXPECT_EQ(delivered, expected);
        EXPECT_EQ(peer.closed, row.closed);
    }
}

TEST(SmtpSessionLimits, LongLinesBigMessagesManyRecipientsAndIdleClients)
{
    Recorder peer;
    SmtpSession::Limits limits;
    limits.maxMessageSize = 64;
    // Limits are set small enough that two 50-byte lines exceed the size and a third recipient
    // exceeds the count.
    limits.maxRecipients = 2;
    SmtpSession session(peer, QStringLiteral("relay.test"), limits);
    session.start();
    peer.take();

    // A command line over 512 octets, even one that arrives without its line end.
    session.receive("NOOP " + QByteArray(600, 'x') + "\r\n");
    // A 600-byte command line is over the 512-octet limit and gets a single 500.
    EXPECT_EQ(peer.take(), "500 5.5.2 Line too long\r\n");
    session.receive(QByteArray(600, 'y'));
    session.receive(QByteArray(600, 'y') + "\r\nNOOP\r\n");
    // The 1200 bytes with no line end are not answered until their CR LF arrives, then with one
    // 500; the NOOP in the same piece is still answered.
    EXPECT_EQ(peer.take(), "500 5.5.2 Line too long\r\n250 2.0.0 Ok\r\n");

    session.receive("HELO c\r\nMAIL FROM:<a@b.example>\r\n");
    peer.take();
    session.receive("RCPT TO:<r1@x.example>\r\nRCPT TO:<r2@x.example>\r\nRCPT TO:<r3@x.example>\r\n");
    // With maxRecipients 2, the third RCPT gets a temporary 452, and the first two stay in the
    // transaction.
    EXPECT_EQ(peer.take(), "250 2.1.5 Ok\r\n250 2.1.5 Ok\r\n452 4.5.3 Too many recipients\r\n");

    session.receive("DATA\r\n");
    peer.take();
    session.receive(QByteArray(50, 'z') + "\r\n" + QByteArray(50, 'z') + "\r\n.\r\n");
    // Two 50-byte lines with their CR LF are 104 bytes, over the 64-byte maximum, so the data is
    // refused with 552 and deliver is never called.
    EXPECT_EQ(peer.take(), "552 5.3.4 Message size exceeds fixed maximum message size\r\n");
    EXPECT_TRUE(peer.delivered.isEmpty());

    // Only a complete line counts as the client being active.
    EXPECT_FALSE(session.receive("NO"));
    EXPECT_FALSE(session.receive("OP"));
    // The two pieces "NO" and "OP" are kept and joined with the CR LF into one NOOP; only this
    // last receive reports a complete line.
    EXPECT_TRUE(session.receive("\r\n"));
    EXPECT_EQ(peer.take(), "250 2.0.0 Ok\r\n");

    session.idleTimeout();
    // After a refused message, idleTimeout answers 421 and closes the peer.
    EXPECT_EQ(peer.take(), "421 4.4.2 Idle timeout, closing connection\r\n");
    EXPECT_TRUE(peer.closed);
}

} // namespace
