/*
 * Checks how MailMessage parses a message, reads its header fields and rebuilds it through
 * setAddressing and toBytes. Each test parses raw bytes, sets the sender and subject, serialises
 * the result and checks the bytes; most also parse the output again and compare what comes back.
 * The rebuild is expected to end every line in CR LF, write From and Sender from the given
 * address, drop every Bcc and Resent-Bcc field, encode a non-ASCII subject, and keep all other
 * fields and the body as received. Some cases come from fixture files in the ORBA_FIXTURES
 * directory.
 */
#include "mailmessage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The shape of the workbench's order mail: multipart, an XML attachment, a read-receipt
// request, no body text.
const QByteArray kOrderMail = "From: fitter@practice.example\r\n"
                              "To: orders@maker.example\r\n"
                              "Subject: ORBA-ZAZODA BESTELLUNG\r\n"
                              "Date: Fri, 11 Dec 2026 10:00:00 +0100\r\n"
                              "Disposition-Notification-To: fitter@practice.example\r\n"
                              "X-Custom: kept\r\n"
                              "MIME-Version: 1.0\r\n"
                              "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                              "\r\n"
                              "--b1\r\n"
                              "Content-Type: application/octet-stream; name=\"2026-12-11-10-00-00.XML\"\r\n"
                              "Content-Transfer-Encoding: base64\r\n"
                              "Content-Disposition: attachment; filename=\"2026-12-11-10-00-00.XML\"\r\n"
                              "\r\n"
                              "PD94bWwgdmVyc2lvbj0iMS4wIj8+DQo8T1JERVIvPg0K\r\n"
                              "--b1--\r\n";

} // namespace

// From, To and Subject are read straight from the parsed header; To comes back as a list even when
// it names one address.
TEST(MailMessage, ReadsTheAddressingHeaders)
{
    const auto message = MailMessage::parse(kOrderMail);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->fromAddress(), "fitter@practice.example");
    EXPECT_EQ(message->toAddresses(), QStringList { "orders@maker.example" });
    EXPECT_EQ(message->subject(), "ORBA-ZAZODA BESTELLUNG");
}

// The new subject holds a non-ASCII letter, so the output may carry it only as an encoded word.
// Three kinds of blind-copy field must all vanish.
TEST(MailMessage, RebuildSetsTheSenderAndKeepsEverythingElseButBlindCopies)
{
    // The client's blind copies are for the envelope only: no header may name them.
    QByteArray withBcc = kOrderMail;
    // The blind-copy fields are placed on both sides of X-Custom, so the later check that X-Custom
    // survives also shows that dropping them leaves their neighbour intact. The lower-case bcc
    // shows that the field name is matched without regard to case.
    withBcc.replace("X-Custom: kept\r\n",
        "Bcc: hidden@other.example\r\nX-Custom: kept\r\nbcc: second@other.example\r\n"
        "Resent-Bcc: third@other.example\r\n");
    auto message = MailMessage::parse(withBcc);
    ASSERT_TRUE(message);
    message->setAddressing("sender@practice.example", QString::fromUtf8("Bestellung f\u00fcr Kunde"));
    const QByteArray out = message->toBytes();

    // Every line ends in CR LF, no bare LF anywhere.
    EXPECT_EQ(out.count("\n"), out.count("\r\n"));
    EXPECT_TRUE(out.contains("From: sender@practice.example\r\n")) << out.constData();
    EXPECT_TRUE(out.contains("Sender: sender@practice.example\r\n"));
    EXPECT_TRUE(out.contains("To: orders@maker.example\r\n"));
    EXPECT_TRUE(out.contains("Date: Fri, 11 Dec 2026 10:00:00 +0100\r\n"));
    EXPECT_TRUE(out.contains("Disposition-Notification-To: fitter@practice.example\r\n"));
    EXPECT_TRUE(out.contains("X-Custom: kept\r\n"));
    EXPECT_TRUE(out.contains("filename=\"2026-12-11-10-00-00.XML\""));
    EXPECT_TRUE(out.contains("PD94bWwgdmVyc2lvbj0iMS4wIj8+DQo8T1JERVIvPg0K\r\n"));
    // The old From address must not stand on the line just before To, so the received From line
    // was replaced rather than kept.
    EXPECT_FALSE(out.contains("fitter@practice.example\r\nTo"));
    // All three blind-copy addresses use this domain; none may appear anywhere in the output.
    EXPECT_FALSE(out.contains("other.example")) << out.constData();

    // Read back: the headers say what was set, the subject is encoded and decoded again.
    const auto again = MailMessage::parse(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fromAddress(), "sender@practice.example");
    EXPECT_EQ(again->header("Sender"), "sender@practice.example");
    EXPECT_EQ(again->toAddresses(), QStringList({ "orders@maker.example" }));
    EXPECT_EQ(again->subject(), QString::fromUtf8("Bestellung f\u00fcr Kunde"));
    // These are the UTF-8 bytes of the subject's umlaut; their absence shows that the raw text was
    // not written into the header.
    EXPECT_FALSE(out.contains("f\xc3\xbcr")); // non-ASCII only as an encoded word
}

// A single-part message with an empty body must not be turned into a multipart one by the rebuild.
TEST(MailMessage, APlainMessageWithoutBodyStaysPlain)
{
    auto message = MailMessage::parse("From: a@b.example\r\nTo: c@d.example\r\nSubject: x\r\n\r\n");
    ASSERT_TRUE(message);
    message->setAddressing("a@b.example", "x");
    const QByteArray out = message->toBytes();
    EXPECT_TRUE(out.contains("Subject: x\r\n"));
    EXPECT_FALSE(out.contains("multipart"));
}

// A line in the header section that is no header field ends the header and starts the
// body, as mail systems read it; data without any header field is all body.
TEST(MailMessage, TheFirstLineThatIsNoHeaderFieldStartsTheBody)
{
    // Each row gives raw input and the exact rebuilt output, split at the blank line. Received
    // fields keep their order: From is replaced in place when present and appended when absent,
    // and Sender always follows. A field like "body: text" still counts as a header field because
    // a name and colon start it.
    const struct
    {
        const char *name;
        QByteArray raw;
        QByteArray head; // the rebuilt message's header up to its blank line
        QByteArray body;
    } rows[] = {
        { "text right after the header", "From: a@b.example\r\nSubject: order\r\nplease send 2 lenses.\r\n",
            "From: fitter@practice.example\r\nSubject: order\r\nSender: fitter@practice.example\r\n",
            "please send 2 lenses.\r\n" },
        { "no header at all", "please send 2 lenses.\r\nSubject: not a header here\r\n",
            "From: fitter@practice.example\r\nSender: fitter@practice.example\r\n",
            "please send 2 lenses.\r\nSubject: not a header here\r\n" },
        { "a folded field and an obsolete blank before the colon stay in the header",
            "Subject: a\r\n b\r\nX-Old : kept\r\nbody: text\r\n with blanks\r\n",
            "Subject: a\r\n b\r\nX-Old : kept\r\nbody: text\r\n with blanks\r\nFrom: "
            "fitter@practice.example\r\nSender: fitter@practice.example\r\n",
            "" },
        { "bare LF line ends", "From: a@b.example\nline one\nline two\n",
            "From: fitter@practice.example\r\nSender: fitter@practice.example\r\n",
            "line one\r\nline two\r\n" },
        { "a blank line still ends the header", "Subject: x\r\n\r\nBody\r\n",
            "Subject: x\r\nFrom: fitter@practice.example\r\nSender: fitter@practice.example\r\n",
            "Body\r\n" },
    };
    // In rows without a Subject, message->subject() is empty, and the expected head shows that no
    // Subject line is then added.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto message = MailMessage::parse(row.raw);
        ASSERT_TRUE(message);
        message->setAddressing("fitter@practice.example", message->subject());
        // Both sides are turned into std::string so that gtest prints them readably on a mismatch.
        EXPECT_EQ(message->toBytes().toStdString(), (row.head + "\r\n" + row.body).toStdString());
    }
}

namespace {

// Returns an empty array when the file is missing or cannot be opened; callers reject that with
// ASSERT_FALSE(raw.isEmpty()).
QByteArray readFixture(const char *name)
{
    QFile file(QStringLiteral(ORBA_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Awkward messages from the wire: the rebuilt message parses back to the headers that
// were received (with the addressing set), in order, and keeps its body.
TEST(MailMessage, RebuiltAwkwardMessagesParseBackToTheSameHeaders)
{
    using Headers = QList<std::pair<QString, QString>>;
    // headers lists every field the output parses back to, in order, with values as the parser
    // returns them. keptAsReceived must appear verbatim in the output, and by default the output
    // must end with a blank line and one body line.
    struct Row
    {
        const char *fixture;
        Headers headers;
        QByteArray keptAsReceived; // a piece of the original that must go out unchanged
        QByteArray ending = "\r\n\r\nBody line\r\n";
    };
    // This is the parsed value of the Subject in literal-encoded-word.eml: its encoded words are
    // decoded, and the fold's CR LF is removed while its tab is kept.
    const QString subject
        = QString::fromUtf8("ORBA Bestellung f\u00fcr Kundin M\u00fcller-L\u00fcdenscheid, Auftrag "
                            "2026-12-11 mit Zusatz x\tzweite Zeile \u00e4");
    // In the encoded-word row, keptAsReceived shows that passing back the subject as parsed leaves
    // the received Subject bytes untouched. In the empty-field-name row, everything from ": x" on
    // is body, including the From and To lines after it. In header-without-line-end, the last
    // field gains its CR LF and the body stays empty.
    const Row rows[] = {
        { "nul-in-header.eml",
            { { "Subject", "Bestellung" }, { "From", "fitter@practice.example" },
                { "To", "orders@maker.example" }, { "X-Last", "" }, { "Sender", "fitter@practice.example" } },
            "\r\n\r\nBody line\r\n" },
        { "literal-encoded-word.eml",
            { { "From", "fitter@practice.example" }, { "To", "orders@maker.example" }, { "Subject", subject },
                { "X-After", "kept" }, { "Sender", "fitter@practice.example" } },
            "Subject: =?utf-8?q?ORBA?= Bestellung f\xc3\xbcr Kundin M\xc3\xbcller-L\xc3\xbc"
            "denscheid, Auftrag 2026-12-11 mit Zusatz =?iso-8859-1?q?x?=\r\n\tzweite Zeile \xc3\xa4\r\n" },
        // ": x" is no header field: the body starts there.
        { "empty-field-name.eml",
            { { "Subject", "" }, { "From", "fitter@practice.example" },
                { "Sender", "fitter@practice.example" } },
            "\r\n\r\n: x\r\nFrom: fitter@practice.example\r\nTo: orders@maker.example\r\n\r\nBody line\r\n" },
        { "header-without-line-end.eml",
            { { "From", "fitter@practice.example" }, { "To", "orders@maker.example" },
                { "Subject", "last line without its end" }, { "Sender", "fitter@practice.example" } },
            "Subject: last line without its end\r\n", "Sender: fitter@practice.example\r\n\r\n" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fixture);
        const QByteArray raw = readFixture(row.fixture);
        ASSERT_FALSE(raw.isEmpty());
        auto message = MailMessage::parse(raw);
        ASSERT_TRUE(message);
        message->setAddressing("fitter@practice.example", message->subject());
        const QByteArray out = message->toBytes();
        EXPECT_TRUE(out.contains(row.keptAsReceived)) << out.constData();
        EXPECT_TRUE(out.endsWith(row.ending)) << out.constData();
        const auto again = MailMessage::parse(out);
        ASSERT_TRUE(again);
        // The pairs are converted to std::string so gtest can print both lists. The comparison is
        // order-sensitive, so reordered fields fail.
        std::vector<std::pair<std::string, std::string>> headers, expected;
        for (const auto &[name, value] : again->headers())
            headers.emplace_back(name.toStdString(), value.toStdString());
        for (const auto &[name, value] : row.headers)
            expected.emplace_back(name.toStdString(), value.toStdString());
        EXPECT_EQ(headers, expected) << out.constData();
    }
}
