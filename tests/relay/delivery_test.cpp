/*
 * Tests Delivery, which hands a received message to the mail exchangers found by MxLookup and,
 * after an exchanger fails, to a fallback account. It reports every step through RelayEvents.
 * FakeResolver answers per DNS server and records the queries, FakeSmtp plays back one result per
 * host and records targets, recipients and the last message, and Journal writes each event as a
 * text line in order. Each deliver() builds a fresh MxLookup and Delivery over these fakes, so the
 * fake state set beforehand decides which hosts are tried and what the journal shows.
 */
#include "delivery.h"
#include "dnsresolver.h"
#include "mxlookup.h"
#include "relayevents.h"
#include "smtpclient.h"
#include "smtpsession.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Answers by server; every query is recorded.
struct FakeResolver : DnsResolver
{
    // Keyed by DNS server address; a server without an entry answers Failed with Timeout.
    QMap<QString, MxAnswer> answers;
    // One "server domain" entry per query, in call order.
    QStringList queries;

    MxAnswer queryMx(const QString &server, const QString &domain) override
    {
        queries.append(server + u' ' + domain);
        return answers.value(server, MxAnswer { MxAnswer::Status::Failed, QStringLiteral("Timeout"), {} });
    }
};

// Plays back one result per host; records each conversation.
struct FakeSmtp : SmtpSender
{
    // Keyed by host; a host without an entry gives a default-constructed SmtpResult, equal to kOk.
    QMap<QString, SmtpResult> results;
    QList<SmtpTarget> targets;
    QList<QStringList> recipients;
    // Only the last message is kept, so tests that send several inspect the final one.
    QByteArray lastMessage;

    SmtpResult send(const SmtpTarget &target, const QString &, const QStringList &rcpts,
        const QByteArray &message) override
    {
        targets.append(target);
        recipients.append(rcpts);
        lastMessage = message;
        return results.value(target.host);
    }
    QStringList hosts() const
    {
        QStringList h;
        for (const SmtpTarget &t : targets)
            h.append(t.host);
        return h;
    }
};

// Everything the user would see or read, in order.
struct Journal : RelayEvents
{
    // Each event becomes one line prefixed by its kind, so a single list comparison checks both
    // order and content.
    QStringList lines;
    void log(const QString &title, const QString &text) override
    {
        lines.append("log " + title + "|" + text);
    }
    void balloon(const Balloon &b) override
    {
        // Lines read title|text|milliseconds; in kSentBalloon the duration is 9000.
        lines.append(QStringLiteral("balloon %1|%2|%3").arg(b.title, b.text).arg(b.milliseconds));
    }
    void notice(const QString &text) override { lines.append("notice " + text); }
};

const SmtpResult kOk {};
SmtpResult fail(SmtpResult::Step step, const char *text)
{
    return { step, QString::fromLatin1(text) };
}

// An answer with records, which may be given in any order; SetUp lists preference 20 first, yet
// the host with 10 is tried first.
MxAnswer mx(QList<MxRecord> records)
{
    return { MxAnswer::Status::Records, {}, std::move(records) };
}

class DeliveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The only DNS server lists mx2 at 20 before mx1 at 10; FirstHostTakesTheMessage shows mx1
        // is tried first, so the lower preference wins.
        resolver.answers["10.0.0.1"] = mx({ { 20, "mx2.maker.example" }, { 10, "mx1.maker.example" } });
        // A fallback on port 587 with a login; tests that need no fallback reset it to an empty
        // account.
        fallback.host = "smtp.fallback.example";
        fallback.port = 587;
        fallback.user = "relay@maker.example";
        fallback.password = "secret-pass";
    }

    // Builds lookup and delivery anew on every call from the current fakes, on port 2525 and with
    // a fixed clock, so the time text in a balloon is predictable.
    DeliveryOutcome deliver(const QStringList &recipients = { "orders@maker.example" })
    {
        MxLookup lookup(resolver, servers, journal);
        Delivery delivery(lookup, smtp, journal, fallback, MessageStore(dir.filePath("TESMIR.eml")), 2525,
            [] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0, 5)); });
        // Envelope sender, envelope recipients, then the raw message; the header's To may differ
        // from the envelope list.
        ReceivedMessage message { "fitter@practice.example", recipients,
            "From: fitter@practice.example\r\nTo: orders@maker.example\r\n"
            "Subject: ORBA-ZAZODA BESTELLUNG\r\n\r\nbody\r\n" };
        return delivery.deliver(message);
    }

    // Holds TESMIR.eml, where each received message is stored before it is sent.
    QTemporaryDir dir;
    FakeResolver resolver;
    // The DNS servers the lookup asks; tests change or clear this before calling deliver().
    QStringList servers { "10.0.0.1" };
    FakeSmtp smtp;
    Journal journal;
    FallbackAccount fallback;
};

const QString kSent = "log SYSTEM| Mail successfully sent and available for pickup by orders@maker.example";
const QString kSentBalloon
    = "balloon Mail successfully sent and available for pickup by |orders@maker.example|9000";

TEST_F(DeliveryTest, FirstHostTakesTheMessage)
{
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    EXPECT_EQ(smtp.hosts(), QStringList { "mx1.maker.example" });
    const SmtpTarget &t = smtp.targets.first();
    // Direct delivery uses the port given to Delivery.
    EXPECT_EQ(t.port, 2525);
    // Exchangers get STARTTLS only when they offer it, and no login.
    EXPECT_EQ(t.security, SmtpSecurity::StartTlsIfOffered);
    EXPECT_TRUE(t.user.isEmpty() && t.password.isEmpty());
    // On success the balloon comes before the log line.
    EXPECT_EQ(journal.lines, QStringList({ kSentBalloon, kSent }));
    // The outgoing copy gains a Sender header naming the envelope sender.
    EXPECT_TRUE(smtp.lastMessage.contains("Sender: fitter@practice.example\r\n"));

    // The received message is kept as received, for its owner only.
    QFile stored(dir.filePath("TESMIR.eml"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().startsWith("From: fitter@practice.example\r\n"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(stored.fileName()).constData(), &info), 0);
    // Masking with 0777 keeps only the permission bits, which must allow read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DeliveryTest, FailedHostHandsOverToTheFallbackWhichEndsTheDelivery)
{
    // A send-step failure at mx1 is enough to start the fallback.
    smtp.results["mx1.maker.example"] = fail(SmtpResult::Step::Send, "RCPT failed: 550");
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    // mx2 is not tried: the fallback delivered, a second copy would be a duplicate order.
    EXPECT_EQ(smtp.hosts(), QStringList({ "mx1.maker.example", "smtp.fallback.example" }));
    const SmtpTarget &f = smtp.targets[1];
    EXPECT_EQ(f.port, 587);
    // The fallback requires STARTTLS and logs in with the account.
    EXPECT_EQ(f.security, SmtpSecurity::StartTls);
    EXPECT_EQ(f.user, "relay@maker.example");
    // The direct attempt's error is logged after the fallback ran.
    EXPECT_EQ(journal.lines, QStringList({ kSentBalloon, "log ERROR|RCPT failed: 550", kSent }));
    // The fallback password must never appear in anything logged.
    for (const QString &line : journal.lines)
        EXPECT_FALSE(line.contains("secret-pass"));

    // The next message goes straight to the exchanger, without the fallback's login.
    smtp.results.clear();
    smtp.targets.clear();
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    ASSERT_EQ(smtp.hosts(), QStringList { "mx1.maker.example" });
    EXPECT_TRUE(smtp.targets[0].user.isEmpty() && smtp.targets[0].password.isEmpty());
}

TEST_F(DeliveryTest, FallbackStopsAtItsFirstFailedStep)
{
    const QString notSent = "Could not send mail to remote server - please try again later.";
    // For each fallback step that fails, what the user sees; only a send failure also shows a
    // balloon, carrying the fixed clock's time and 3000 ms.
    const struct
    {
        SmtpResult::Step step;
        QStringList seen;
    } cases[] = {
        { SmtpResult::Step::Connect, { "notice Connection failed by TESMIR Server!" } },
        { SmtpResult::Step::Login, { "notice Login failed!" } },
        { SmtpResult::Step::Send,
            { "notice " + notSent, "balloon " + notSent + "|11.12.2026 10:00:05|3000" } },
    };
    for (const auto &c : cases) {
        // Fakes are reset for each case, so hosts and lines count only this case.
        smtp = {};
        journal = {};
        smtp.results["mx1.maker.example"] = fail(SmtpResult::Step::Connect, "Couldn't connect to server");
        smtp.results["mx2.maker.example"] = fail(SmtpResult::Step::Connect, "Couldn't connect to server");
        smtp.results["smtp.fallback.example"] = fail(c.step, "fallback trouble");
        EXPECT_EQ(deliver(), DeliveryOutcome::Failed);
        // Each exchanger is tried; each failure runs the fallback once; no success balloon.
        EXPECT_EQ(smtp.hosts(),
            QStringList({ "mx1.maker.example", "smtp.fallback.example", "mx2.maker.example",
                "smtp.fallback.example" }));
        QStringList expected;
        // Per exchanger: the fallback's notices, then the fallback's own error, then the
        // exchanger's error, which is logged after the fallback ran.
        for (int i = 0; i < 2; ++i)
            expected << c.seen << "log ERROR| Fallback server: fallback trouble"
                     << "log ERROR|Couldn't connect to server";
        // One closing error for the whole delivery, after both exchangers.
        expected << "log ERROR| " + notSent + "orders@maker.example";
        EXPECT_EQ(journal.lines, expected);
    }
}

TEST_F(DeliveryTest, WithoutAConfiguredFallbackTheFallbackFailsAtConnecting)
{
    // An empty account: the fallback is never sent to, yet it counts as a failure at connecting.
    fallback = {};
    smtp.results["mx1.maker.example"] = fail(SmtpResult::Step::Send, "DATA failed: 554");
    smtp.results["mx2.maker.example"] = fail(SmtpResult::Step::Send, "DATA failed: 554");
    EXPECT_EQ(deliver(), DeliveryOutcome::Failed);
    // No fallback host appears, because the empty account never reaches the SMTP fake.
    EXPECT_EQ(smtp.hosts(), QStringList({ "mx1.maker.example", "mx2.maker.example" }));
    EXPECT_EQ(journal.lines.first(), "notice Connection failed by TESMIR Server!");
}

TEST_F(DeliveryTest, LookupAsksEveryServerAndMergesTheirAnswers)
{
    // Four DNS servers: one with records, one with none, one without an entry that times out, and
    // one with more records.
    servers = { "10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4" };
    resolver.answers["10.0.0.2"] = { MxAnswer::Status::NoRecords, {}, {} };
    resolver.answers["10.0.0.4"] = mx({ { 5, "MX1.maker.example" }, { 30, "mx3.maker.example" } });
    smtp.results["mx1.maker.example"] = fail(SmtpResult::Step::Connect, "refused");
    // Server 4 reports the same host in upper case; both spellings fail.
    smtp.results["MX1.maker.example"] = fail(SmtpResult::Step::Connect, "refused");
    fallback = {};
    // Delivered through mx2 after MX1 failed; there is no fallback to fall back on.
    EXPECT_EQ(deliver(), DeliveryOutcome::Delivered);
    // Every server is asked, even after one has answered with records.
    EXPECT_EQ(resolver.queries.size(), 4);
    EXPECT_EQ(resolver.queries.first(), "10.0.0.1 maker.example");
    // mx1 reported twice is tried once, at its best place.
    EXPECT_EQ(smtp.hosts(), QStringList({ "MX1.maker.example", "mx2.maker.example" }));
    // The two servers without records give these two lines, in query order.
    EXPECT_EQ(journal.lines.mid(0, 2),
        QStringList({ "log ERROR| There is no response from the DNS server !",
            "log ERROR| Error resolving domain:Timeout" }));
}

TEST_F(DeliveryTest, NothingIsSentWhenTheLookupGivesNothing)
{
    // A failed answer from the only server leaves no exchanger, so nothing is sent and the
    // configured fallback is not tried.
    resolver.answers["10.0.0.1"] = { MxAnswer::Status::Failed, "Domain name not found", {} };
    EXPECT_EQ(deliver(), DeliveryOutcome::Failed);
    EXPECT_TRUE(smtp.targets.isEmpty());
    EXPECT_EQ(journal.lines, QStringList { "log ERROR| Error resolving domain:Domain name not found" });

    journal = {};
    // With no DNS servers at all the delivery fails without a single journal line.
    servers.clear();
    EXPECT_EQ(deliver(), DeliveryOutcome::Failed);
    EXPECT_TRUE(smtp.targets.isEmpty());
    EXPECT_TRUE(journal.lines.isEmpty());
}

TEST_F(DeliveryTest, EachRecipientDomainIsDeliveredAndAllMustSucceed)
{
    // Both domains resolve to the same exchanger, yet each domain gets its own lookup and its own
    // send.
    resolver.answers["10.0.0.1"] = mx({ { 10, "mx.shared.example" } });
    EXPECT_EQ(deliver({ "orders@maker.example", "fitter@practice.example", "copy@maker.example" }),
        DeliveryOutcome::Delivered);
    // maker.example is queried once, though two recipients share it.
    EXPECT_EQ(resolver.queries, QStringList({ "10.0.0.1 maker.example", "10.0.0.1 practice.example" }));
    // Recipients are grouped per domain, in the order the domains first appear.
    EXPECT_EQ(smtp.recipients,
        QList<QStringList>(
            { { "orders@maker.example", "copy@maker.example" }, { "fitter@practice.example" } }));
    // Recipients only the envelope names are blind copies: the header keeps its own To.
    EXPECT_TRUE(smtp.lastMessage.contains("To: orders@maker.example\r\n")) << smtp.lastMessage.constData();
    EXPECT_FALSE(smtp.lastMessage.contains("copy@maker.example"));
    EXPECT_FALSE(smtp.lastMessage.contains("fitter@practice.example, "));

    smtp = {};
    resolver.queries.clear();
    resolver.answers["10.0.0.1"] = mx({ { 10, "mx.shared.example" } });
    fallback = {};
    // Every send fails and no fallback is configured.
    smtp.results["mx.shared.example"] = fail(SmtpResult::Step::Send, "no");
    EXPECT_EQ(deliver({ "orders@maker.example", "fitter@practice.example" }), DeliveryOutcome::Failed);
    EXPECT_EQ(resolver.queries.size(), 2); // the second domain is still tried
}

TEST_F(DeliveryTest, AnUnreadableMessageIsNotSent)
{
    MxLookup lookup(resolver, servers, journal);
    // The store path lies in a folder that does not exist, so storing fails before any lookup; no
    // clock is passed here.
    Delivery delivery(lookup, smtp, journal, fallback, MessageStore(dir.filePath("x/TESMIR.eml")), 2525);
    EXPECT_EQ(delivery.deliver({ "a@b.example", { "orders@maker.example" }, QByteArray() }),
        DeliveryOutcome::Failed);
    EXPECT_TRUE(smtp.targets.isEmpty());
    // The store error comes first; the second line's text is not checked.
    ASSERT_EQ(journal.lines.size(), 2);
    EXPECT_TRUE(journal.lines[0].startsWith("log ERROR| Could not store the received message"));
}

// From is the header's mailbox, else the envelope's; with neither the message is refused
// for good and nothing goes out.
TEST_F(DeliveryTest, AMessageWithoutASenderMailboxIsRefused)
{
    const struct
    {
        const char *name;
        const char *envelopeSender;
        QByteArray head;
        DeliveryOutcome outcome;
        const char *from; // in the message sent; empty: nothing sent
        const char *body = "body\r\n"; // of the message sent
    } rows[] = {
        { "null sender, no From", "", "To: orders@maker.example\r\n", DeliveryOutcome::NoSender, "" },
        { "null sender, From without a mailbox", "", "From: undisclosed-senders:;\r\n",
            DeliveryOutcome::NoSender, "" },
        { "null sender, From with a mailbox", "", "From: fitter@practice.example\r\n",
            DeliveryOutcome::Delivered, "fitter@practice.example" },
        { "envelope sender, no From", "box@practice.example", "To: orders@maker.example\r\n",
            DeliveryOutcome::Delivered, "box@practice.example" },
        { "envelope sender, no header at all", "box@practice.example", "please send 2 lenses.\r\n",
            DeliveryOutcome::Delivered, "box@practice.example",
            "please send 2 lenses.\r\nSubject: x\r\n\r\nbody\r\n" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        smtp = {};
        journal = {};
        MxLookup lookup(resolver, servers, journal);
        // A fresh Delivery per row, using the default clock.
        Delivery delivery(lookup, smtp, journal, fallback, MessageStore(dir.filePath("TESMIR.eml")), 2525);
        const ReceivedMessage message { row.envelopeSender, { "orders@maker.example" },
            row.head + "Subject: x\r\n\r\nbody\r\n" };
        EXPECT_EQ(delivery.deliver(message), row.outcome);
        // A refused message stops before any DNS query.
        if (row.outcome == DeliveryOutcome::NoSender) {
            EXPECT_TRUE(smtp.targets.isEmpty());
            EXPECT_TRUE(resolver.queries.isEmpty());
            EXPECT_EQ(journal.lines,
                QStringList { "log ERROR| A message without a sender in From or MAIL FROM was refused." });
        } else {
            // From and Sender both carry the chosen mailbox: the header's if it has one, else the
            // envelope sender's.
            EXPECT_TRUE(smtp.lastMessage.contains(QByteArray("From: ") + row.from + "\r\n"));
            EXPECT_TRUE(smtp.lastMessage.contains(QByteArray("Sender: ") + row.from + "\r\n"));
            // In the row without any header, the original text ends up in the body after a header
            // block that delivery adds.
            EXPECT_TRUE(smtp.lastMessage.endsWith(QByteArray("\r\n\r\n") + row.body))
                << smtp.lastMessage.constData();
        }
        // The resolver belongs to the fixture and keeps its queries across rows, so they are
        // cleared here.
        resolver.queries.clear();
    }
}

} // namespace
