/*
 * Runs MailSubmitter against the loopback SMTP fixture. One test sends a real order mail built by
 * composeOrderMail and checks that its attachment arrives byte for byte. Another checks that a
 * refused transfer and an unreachable port both come back as not sent, with a reason. A third
 * checks that a background submission lets the GUI thread's event loop keep running. Each test
 * gets a fresh order file in its own temporary folder.
 */
#include "dispatch/mailsubmitter.h"

#include "eventloopwitness.h"
#include "loopbacksmtpserver.h"
#include "parsedmail.h"
#include "testrun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MailSubmitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The attachment must arrive under this file name.
        m_file = m_dir.filePath(QStringLiteral("2026-12-11-10-00-00.XML"));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A dot at a line start must survive the transfer's dot-stuffing.
        m_bytes = QByteArray("<?xml version=\"1.0\"?>\r\n<!-- Bestelldatei  -->\r\n.\r\n..\r\n<ORDER/>\r\n")
            + QByteArray(5000, '\xe4');
        file.write(m_bytes);
    }

    OutgoingMail orderMail() const
    {
        auto mail = composeOrderMail(m_file, QStringLiteral("fitter@practice.example"), m_settings, nullptr);
        // EXPECT rather than ASSERT, since ASSERT only works in functions returning void.
        EXPECT_TRUE(mail.has_value());
        return *mail;
    }

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;
    DispatchSettings m_settings;
};

TEST_F(MailSubmitterTest, TheOrderArrivesWithItsFileByteEqual)
{
    LoopbackSmtpServer server;
    ASSERT_NE(server.port(), 0);
    const SubmitResult result = MailSubmitter(QStringLiteral("127.0.0.1"), server.port()).submit(orderMail());
    EXPECT_TRUE(result.sent) << result.reason.toStdString();

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].sender, QStringLiteral("fitter@practice.example"));
    // The only recipient is the default order mailbox of the settings.
    EXPECT_EQ(received[0].recipients, QStringList { m_settings.orderMailbox });
    const auto parsed = mail::ParsedMail::parse(received[0].content);
    ASSERT_TRUE(parsed.has_value());
    const auto attachments = parsed->attachments();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].fileName, QStringLiteral("2026-12-11-10-00-00.XML"));
    EXPECT_EQ(attachments[0].bytes, m_bytes);
}

TEST_F(MailSubmitterTest, AnythingButSuccessIsNotSentWithTheReason)
{
    struct Case
    {
        const char *name;
        bool refusing; // else nothing listens
        const char *reasonPart;
    };
    const Case cases[] = {
        { "relay could not deliver", true, "451 4.4.0 Could not send mail to remote server" },
        { "nothing listens", false, "onnect" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quint16 port = 0;
        std::optional<LoopbackSmtpServer> server;
        if (c.refusing) {
            server.emplace(QStringList { QStringLiteral("--refuse") });
            port = server->port();
        } else {
            // The probe closes at the end of this block, so nothing listens on the port when the
            // submitter connects.
            QTcpServer probe; // a port that was free a moment ago
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        ASSERT_NE(port, 0);
        const SubmitResult result = MailSubmitter(QStringLiteral("127.0.0.1"), port).submit(orderMail());
        EXPECT_FALSE(result.sent);
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.reasonPart))) << result.reason.toStdString();
        // A refused transfer leaves nothing stored.
        if (server) {
            EXPECT_TRUE(server->received().isEmpty());
        }
    }
}

TEST_F(MailSubmitterTest, TheEventLoopKeepsRunningWhileTheServerHoldsItsAnswer)
{
    // The server holds its answer until the event loop releases it, or gives it after 20 s
    // when the loop never does.
    LoopbackSmtpServer server(
        { QStringLiteral("--hold-ms"), QStringLiteral("20000"), QStringLiteral("--release-on-input") });
    ASSERT_NE(server.port(), 0);

    QEventLoop loop;
    QFutureWatcher<SubmitResult> watcher;
    // Counts releases made while the watcher has not finished, which means the sender was still
    // waiting.
    EventLoopWitness witness(server, [&watcher] { return !watcher.isFinished(); });
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // Quits after 60 s in any case, so a lost release cannot hang the test; the ASSERT below then
    // fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);

    // The answer is held until the loop below runs, so the continuation runs on the thread
    // that received it.
    QThread *answeredOn = nullptr;
    // The continuation runs on the thread that finished the submission. A thread other than the
    // application's shows the submission ran off the GUI thread.
    watcher.setFuture(MailSubmitter(QStringLiteral("127.0.0.1"), server.port())
                          .submitInBackground(orderMail())
                          .then([&answeredOn](const SubmitResult &result) {
                              answeredOn = QThread::currentThread();
                              return result;
                          }));
    loop.exec();

    ASSERT_TRUE(watcher.isFinished());
    EXPECT_TRUE(watcher.result().sent) << watcher.result().reason.toStdString();
    EXPECT_NE(answeredOn, nullptr);
    EXPECT_NE(answeredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(witness.holds(), 1);
    // One hold that the event loop ended during sending: the GUI thread was not blocked waiting
    // for the answer.
    EXPECT_EQ(witness.releasedWhileSending(), 1);
    EXPECT_EQ(server.received().size(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before any test, because QProcess, QTimer and the event
    // loops need it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
