/*
 * Tests composeOrderMail() and composeConfirmationMail() against an order file written by the
 * fixture into a temporary folder whose path includes a non-ASCII folder name. Each composed
 * message is parsed back with mail::ParsedMail to check sender, recipients, headers, subject and
 * attachment bytes. Other tests check that both messages are 7-bit with CR LF line ends, that an
 * invalid reply address makes the client sender send without a receipt request, and that an
 * unreadable file or a missing address gives no mail.
 */
#include "dispatch/ordermail.h"

#include "parsedmail.h"
#include "testrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An order file as the writer leaves it: 8-bit text in the Windows code page with CR LF,
// plus a line that starts with a dot and every byte value once.
QByteArray orderFileBytes()
{
    // A line holding a single dot, then all 256 byte values, so a mail that does not carry the
    // attachment through unchanged loses or alters bytes that the attachment check compares.
    QByteArray bytes
        = "<?xml version=\"1.0\"?>\r\n<!-- Bestelldatei  -->\r\n<ORDER city=\"M\xfcnchen\"/>\r\n.\r\n";
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

class OrderMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A folder name that is not ASCII shows up encoded in the confirmation's subject.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Praxis Müller/ORDERS")));
        // Every test composes its mails from this file; the confirmation subject repeats its full
        // path.
        m_file = m_dir.filePath(QStringLiteral("Praxis Müller/ORDERS/2026-12-11-10-00-00.XML"));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(orderFileBytes());
    }

    // Parses a composed message and records a failed expectation when it cannot be parsed.
    static mail::ParsedMail parsed(const OutgoingMail &mail)
    {
        auto result = mail::ParsedMail::parse(mail.content);
        EXPECT_TRUE(result.has_value());
        return std::move(*result);
    }

    QTemporaryDir m_dir;
    QString m_file;
    DispatchSettings m_settings;
};

TEST_F(OrderMailTest, OrderMailCarriesTheFileAsItsOneAttachment)
{
    QString error;
    // The given reply address becomes the sender, and the mail goes to the order mailbox in the
    // settings.
    const auto mail = composeOrderMail(m_file, QStringLiteral("fitter@practice.example"), m_settings, &error);
    ASSERT_TRUE(mail.has_value()) << error.toStdString();
    EXPECT_EQ(mail->sender, QStringLiteral("fitter@practice.example"));
    EXPECT_EQ(mail->recipient, m_settings.orderMailbox);

    const mail::ParsedMail back = parsed(*mail);
    EXPECT_EQ(back.fromAddress(), QStringLiteral("fitter@practice.example"));
    EXPECT_EQ(back.toAddresses(), QStringList { m_settings.orderMailbox });
    EXPECT_EQ(back.subject(), QStringLiteral("ORBA-ZAZODA BESTELLUNG"));
    // The read-receipt request names the reply address as well.
    EXPECT_EQ(back.header("Disposition-Notification-To"), QStringLiteral("fitter@practice.example"));
    EXPECT_TRUE(back.hasHeader("Date"));
    EXPECT_TRUE(back.hasHeader("Message-Id"));
    EXPECT_EQ(back.header("MIME-Version"), QStringLiteral("1.0"));
    EXPECT_EQ(back.contentType(), QStringLiteral("multipart/mixed"));

    const auto attachments = back.attachments();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].fileName, QStringLiteral("2026-12-11-10-00-00.XML"));
    EXPECT_EQ(attachments[0].contentType, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(attachments[0].transferEncoding, QStringLiteral("base64"));
    // Decoding the base64 attachment gives back the file byte for byte, including the dot line and
    // every byte value.
    EXPECT_EQ(attachments[0].bytes, orderFileBytes());
}

// Every byte of both messages is below 0x80, and every LF follows a CR.
TEST_F(OrderMailTest, MessagesGoOutAsSevenBitTextWithCrLf)
{
    const auto order
        = composeOrderMail(m_file, QStringLiteral("fitter@practice.example"), m_settings, nullptr);
    const auto confirmation
        = composeConfirmationMail(m_file, QStringLiteral("fitter@practice.example"), m_settings);
    ASSERT_TRUE(order && confirmation);
    for (const QByteArray &content : { order->content, confirmation->content }) {
        for (qsizetype i = 0; i < content.size(); ++i) {
            ASSERT_LT(uchar(content[i]), 0x80) << "8-bit byte at " << i;
            if (content[i] == '\n') {
                ASSERT_TRUE(i > 0 && content[i - 1] == '\r') << "bare LF at " << i;
            }
        }
    }
}

TEST_F(OrderMailTest, WithoutAValidReplyAddressTheClientSenderSendsAndNoReceiptIsAsked)
{
    // Each address is refused: an empty one, one with CR LF followed by a Bcc header line, and one
    // with a display name and angle brackets.
    const QString cases[] = { QString(), QStringLiteral("fitter@practice.example\r\nBcc: other@else.example"),
        QStringLiteral("Fitter <fitter@practice.example>") };
    for (const QString &responseMail : cases) {
        SCOPED_TRACE(responseMail.toStdString());
        const auto mail = composeOrderMail(m_file, responseMail, m_settings, nullptr);
        ASSERT_TRUE(mail.has_value());
        // The client sender from the settings replaces the refused address, and neither a receipt
        // request nor the injected Bcc header or its address reaches the message.
        EXPECT_EQ(mail->sender, m_settings.clientSender);
        const mail::ParsedMail back = parsed(*mail);
        EXPECT_EQ(back.fromAddress(), m_settings.clientSender);
        EXPECT_FALSE(back.hasHeader("Disposition-Notification-To"));
        EXPECT_FALSE(back.hasHeader("Bcc"));
        EXPECT_FALSE(mail->content.contains("other@else.example"));
    }
}

TEST_F(OrderMailTest, AnOrderFileThatCannotBeReadGivesNoMail)
{
    QString error;
    // A missing order file gives no mail and a non-empty error text.
    EXPECT_FALSE(
        composeOrderMail(m_dir.filePath(QStringLiteral("missing.XML")), QString(), m_settings, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(OrderMailTest, ConfirmationNamesTheFileInItsEncodedSubjectAndHasNoBody)
{
    const auto mail = composeConfirmationMail(m_file, QStringLiteral("fitter@practice.example"), m_settings);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->sender, m_settings.orderMailbox);
    EXPECT_EQ(mail->recipient, QStringLiteral("fitter@practice.example"));
    // The non-ASCII path makes the subject a UTF-8 encoded-word; lower-casing accepts either
    // spelling of the charset marker.
    EXPECT_TRUE(mail->content.toLower().contains("=?utf-8?")) << mail->content.constData();

    const mail::ParsedMail back = parsed(*mail);
    EXPECT_EQ(
        back.subject(), m_file + QStringLiteral("  wurde erfolgreich an Velmo Dodavuvorivad übersandt!"));
    EXPECT_EQ(back.fromAddress(), m_settings.orderMailbox);
    EXPECT_EQ(back.toAddresses(), QStringList { QStringLiteral("fitter@practice.example") });
    EXPECT_EQ(back.contentType(), QStringLiteral("text/plain"));
    EXPECT_TRUE(back.attachments().isEmpty());
    // Everything after the first blank line, the end of the headers, is empty once trimmed.
    const qsizetype bodyStart = mail->content.indexOf("\r\n\r\n");
    ASSERT_GE(bodyStart, 0);
    EXPECT_EQ(mail->content.mid(bodyStart + 4).trimmed(), QByteArray());
}

TEST_F(OrderMailTest, NoConfirmationWithoutAValidReplyAddress)
{
    // An empty address, or one ending in a stray angle bracket, gives no confirmation.
    EXPECT_FALSE(composeConfirmationMail(m_file, QString(), m_settings));
    EXPECT_FALSE(composeConfirmationMail(m_file, QStringLiteral("fitter@practice.example>"), m_settings));
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is created before the tests run, as in the dispatch test's main.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
