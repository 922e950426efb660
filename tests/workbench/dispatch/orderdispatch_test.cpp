/*
 * Tests that run OrderDispatch end to end against a real database, catalog, log, orders folder and
 * a loopback SMTP relay. DispatchWorld builds that world: a database in a temporary folder holding
 * one client and three positions, two active and one made inactive. Its run() starts a dispatch,
 * waits on the returned future with a local event loop and returns the outcome. Each test then
 * checks the result, the messages the relay received, the order file, the log and each position's
 * status, active flag and medium through state(). The cases are a successful send, every early
 * stop, a missing reply address, a retry after a refused send, a marking that fails after the mail
 * left, a relay started on demand, and a wait kept off the GUI thread.
 */
#include "dispatch/orderdispatch.h"

#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "dispatch/orderfile.h"
#include "dispatch/ordermail.h"
#include "eventloopwitness.h"
#include "logfile.h"
#include "loopbacksmtpserver.h"
#include "order/orderposition.h"
#include "order/txmlorder.h"
#include "parsedmail.h"
#include "recordingmessageservice.h"
#include "services/databasenotice.h"
#include "testrun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The client's reply address: the success test expects it as the order mail's sender and as the
// confirmation's recipient.
const QString kPractice = QStringLiteral("fitter@practice.example");
// Fixed time handed to the dispatch through setClock() in run(), so the order file name is known
// in advance; orderFile() derives the same name from it.
const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0, 0));

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing log or order file reads as empty text instead of stopping the test.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A real database, catalog, order document, log and orders folder; the relay is a loopback
// SMTP server, and the "running relay" is this test program itself.
class DispatchWorld
{
public:
    DispatchWorld()
    {
        EXPECT_TRUE(dir.isValid());
        // The database file lives in the temporary folder, so each world starts from an empty
        // database and removes it again when destroyed.
        EXPECT_TRUE(db.open(dir.filePath(QStringLiteral("OrbA.db")))) << db.errorText().toStdString();
        catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
        EXPECT_FALSE(catalog.version().isEmpty());
        log = std::make_unique<LogFile>(dir.filePath(QStringLiteral("ORBA.TXT")));
        // The first two folders both point at the temporary folder, and the third is the orders
        // folder the dispatch writes into. It is created here because the "orders folder missing"
        // case removes it to force FileNotWritten.
        folders = { dir.path(), dir.path(), dir.filePath(QStringLiteral("ORDERS")) };
        EXPECT_TRUE(QDir().mkpath(folders.orders));
        settings.relayProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Sonnenschein");
        client.clientId = QStringLiteral("K-4711");
        client.street = QStringLiteral("Hauptstraße 1");
        client.zip = QStringLiteral("12345");
        client.city = QStringLiteral("Musterstadt");
        client.isoCountryCode = QStringLiteral("DE");
        client.responseMail = kPractice;
        // The client's responseMail becomes the order's sender and the confirmation's recipient;
        // WithoutAValidReplyAddress overwrites it with invalid values.
        EXPECT_TRUE(db.masterData().saveClient(client));
        // The reference name holds an ampersand and non-ASCII letters; the success test expects
        // the ampersand escaped as &amp; in the written XML.
        first = insertPosition({ QStringLiteral("Typ=Fluorat"), QStringLiteral("UTyp=ST"),
            QStringLiteral("RadiusBasecurve=7.80"), QStringLiteral("Diameter=9.60"),
            QStringLiteral("SIDE=Rechts"), QStringLiteral("REFERENCENAME=Müller & Söhne") });
        second = insertPosition({ QStringLiteral("Typ=Fluorat"), QStringLiteral("UTyp=ST"),
            QStringLiteral("RadiusBasecurve=7.70"), QStringLiteral("SIDE=Links") });
        // Inserted and then deactivated, so every test can check that an inactive position stays
        // out of the file and keeps the state "0/0/".
        inactive = insertPosition({ QStringLiteral("Typ=Hydrogel"), QStringLiteral("Sphere=-2.00") });
        EXPECT_TRUE(db.positions().setOrderItemActive(inactive, false));
    }

    // Returns the row ID reported through the out-parameter. It stays -1 when the insert fails,
    // and a later search for clientOrderItemID="-1" then fails as well.
    qint64 insertPosition(const QStringList &lines)
    {
        qint64 id = -1;
        EXPECT_TRUE(db.positions().insertOrderItem(
            OrderPosition(lines), QStringLiteral("tester"), QStringLiteral("K-4711"), &id));
        return id;
    }

    // Pointers to this world's members, so the services are valid only while the world lives.
    WorkbenchServices services() { return { &catalog, &db, log.get(), &messages, folders }; }

    // The first callback answers the terms question from termsAccepted. The second keeps the
    // message it was shown in gateMessage and answers from masterDataComplete, so a case flips one
    // flag to stop the dispatch at that gate.
    DispatchPrompts prompts()
    {
        return { [this] { return termsAccepted; },
            [this](const QString &message) {
                gateMessage = message;
                return masterDataComplete;
            } };
    }

    // Runs one order to its end, the event loop turning meanwhile.
    DispatchOutcome run(const std::function<void()> &whileSending = {})
    {
        // The dispatch lives only inside run(); dispatching exposes it to EventLoopWitness and is
        // reset to nullptr before the object goes away.
        OrderDispatch dispatch(services(), order, settings, prompts());
        dispatch.setClock([] { return kNow; });
        dispatching = &dispatch;
        QFutureWatcher<DispatchOutcome> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        // The continuation records the thread that delivered the outcome; the event-loop test
        // compares it with the application's thread.
        watcher.setFuture(dispatch.start().then([this](const DispatchOutcome &outcome) {
            reportedOn = QThread::currentThread();
            return outcome;
        }));
        // sending is true only when start() returned before the future finished, that is, when the
        // dispatch goes on asynchronously. whileSending runs only then, before the loop turns,
        // which lets the marking test change the database while the held mail is under way.
        sending = !watcher.isFinished();
        if (sending && whileSending)
            whileSending();
        if (!watcher.isFinished()) {
            // A 60 s timer bounds the wait. If it fires first, the expectation below fails and a
            // default outcome is returned.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(watcher.isFinished());
        dispatching = nullptr;
        return watcher.isFinished() ? watcher.result() : DispatchOutcome {};
    }

    // Status and medium of a position.
    QString state(qint64 id) const
    {
        // Joins status, Aktiv and Bestellmedium with '/'. A fresh active position reads "0/1/"
        // (kOpen); a position sent by mail reads "1/0/EMail".
        return db.positions().orderItemText(id, QStringLiteral("orderItemStatus")) + u'/'
            + db.positions().orderItemText(id, QStringLiteral("Aktiv")) + u'/'
            + db.positions().orderItemText(id, QStringLiteral("Bestellmedium"));
    }
    QString logText() const { return readAll(log->path()); }
    // The path the dispatch writes to under the fixed clock, so tests can check for the file even
    // when the outcome carries no path.
    QString orderFile() const { return orderFileName(folders.orders, kNow); }

    QTemporaryDir dir;
    OrbaDatabase db;
    RecordingMessageService messages;
    TXMLCatalog catalog;
    std::unique_ptr<LogFile> log;
    WorkbenchFolders folders;
    DispatchSettings settings;
    TXMLOrder order;
    bool termsAccepted = true;
    bool masterDataComplete = true;
    QString gateMessage;
    bool sending = false;
    const OrderDispatch *dispatching = nullptr; // while run() runs
    QThread *reportedOn = nullptr; // the thread that reported the last outcome
    qint64 first = -1;
    qint64 second = -1;
    qint64 inactive = -1;
};

// Status 0, active 1 and no medium: a position that has not been sent.
const QString kOpen = QStringLiteral("0/1/");

// With an accepting relay, the order file is written, mailed as an attachment and confirmed, and
// the two active positions are marked as sent by mail.
TEST(OrderDispatch, SendsTheFileMarksThePositionsAndConfirms)
{
    DispatchWorld w;
    LoopbackSmtpServer relay;
    ASSERT_NE(relay.port(), 0);
    w.settings.relayPort = relay.port();

    const DispatchOutcome outcome = w.run();
    EXPECT_EQ(outcome.result, DispatchOutcome::Sent) << outcome.reason.toStdString();
    // The outcome arrived asynchronously rather than from inside start().
    EXPECT_TRUE(w.sending);
    EXPECT_EQ(outcome.orderFile, w.folders.orders + QStringLiteral("/2026-12-11-10-00-00.XML"));
    // A successful send shows the fitter no message.
    EXPECT_TRUE(w.messages.texts().isEmpty()) << w.messages.texts().join(u'|').toStdString();

    QFile file(outcome.orderFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString xml = QString::fromUtf8(bytes);
    // Each position carries its own ID; the inactive one is not in the file.
    EXPECT_TRUE(xml.contains(QStringLiteral("clientOrderItemID=\"%1\"").arg(w.first)));
    EXPECT_TRUE(xml.contains(QStringLiteral("clientOrderItemID=\"%1\"").arg(w.second)));
    EXPECT_FALSE(xml.contains(QStringLiteral("Hydrogel")));
    EXPECT_TRUE(xml.contains(QStringLiteral("articleName=\"Fluorat-ST\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("referenceName=\"Müller &amp; Söhne\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("clientID=\"K-4711\"")));
    // The catalog ID written into the file is the version of the catalog loaded by DispatchWorld.
    EXPECT_TRUE(xml.contains(QStringLiteral("catalogID=\"") + w.catalog.version() + u'"'));

    const auto received = relay.received();
    // Exactly two messages, in this order: the order to the order mailbox, then the confirmation
    // to the practice.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].sender, kPractice);
    EXPECT_EQ(received[0].recipients, QStringList { w.settings.orderMailbox });
    const auto orderMail = mail::ParsedMail::parse(received[0].content);
    ASSERT_TRUE(orderMail.has_value());
    ASSERT_EQ(orderMail->attachments().size(), 1);
    // The attachment is the file on disk, byte for byte.
    EXPECT_EQ(orderMail->attachments()[0].bytes, bytes);
    EXPECT_EQ(received[1].recipients, QStringList { kPractice });
    const auto confirmation = mail::ParsedMail::parse(received[1].content);
    ASSERT_TRUE(confirmation.has_value());
    EXPECT_EQ(confirmation->subject(), outcome.orderFile + u' ' + kConfirmationText);

    EXPECT_EQ(w.state(w.first), QStringLiteral("1/0/EMail"));
    EXPECT_EQ(w.state(w.second), QStringLiteral("1/0/EMail"));
    // Status 0 with active 0 and no medium: the inactive position was neither sent nor changed.
    EXPECT_EQ(w.state(w.inactive), QStringLiteral("0/0/"));
    const QString logged = w.logText();
    // Each log line only has to appear somewhere; the stopping test below also checks the order of
    // its parts.
    for (const QString &line : { QStringLiteral("MAILSYSTEM: >MAILORDER ") + outcome.orderFile + " succeed",
             QStringLiteral("MAILSYSTEM: > OrderXML ") + outcome.orderFile + " attached",
             QStringLiteral("MAILSYSTEM: > OrderXML ") + outcome.orderFile + " conveyed",
             QStringLiteral("MAILSYSTEM: > OrderConfirm ") + outcome.orderFile + " assigned!" })
        EXPECT_TRUE(logged.contains(line)) << line.toStdString() << "\n" << logged.toStdString();
    // The positions are taken out of the order document after the send.
    EXPECT_TRUE(w.order.OrderItems().isEmpty());
}

// Every way an order stops: what the fitter sees, what is mailed, and nothing marked sent
// that did not go out.
TEST(OrderDispatch, StopsWithoutMarkingWhatDidNotGoOut)
{
    // relayListens chooses between a loopback relay and a port where nothing listens, and
    // relayRefuses makes a listening relay answer 451. message is the one text the fitter is shown
    // (empty means none), and fileWritten says whether the order file exists afterwards.
    struct Case
    {
        const char *name;
        std::function<void(DispatchWorld &)> arrange;
        bool relayRefuses; // else accepts; ignored when nothing listens
        bool relayListens;
        DispatchOutcome::Result result;
        QString message;
        QStringList logged; // parts of the log, in this order
        bool fileWritten;
    };
    // Only the two relay failures leave an order file behind; every other case stops before
    // writing. "no open active position" deactivates one position and marks the other as sent by
    // Fax, so nothing open and active remains.
    const Case cases[] = {
        { "relay answers 451", {}, true, true, DispatchOutcome::NotSent, kNotSentMessage,
            { QStringLiteral(" failed to send - "), QStringLiteral("451 4.4.0") }, true },
        { "no relay listening", {}, false, false, DispatchOutcome::NotSent, kNotSentMessage,
            { QStringLiteral(" failed to send - ") }, true },
        { "relay cannot be started",
            [](DispatchWorld &t) { t.settings.relayProgram = QStringLiteral("no-such-relay-program"); },
            false, true, DispatchOutcome::RelayNotStarted, kNotSentMessage,
            { QStringLiteral("ERROR: > TESMIR couldn´t start") }, false },
        { "terms not accepted", [](DispatchWorld &t) { t.termsAccepted = false; }, false, true,
            DispatchOutcome::TermsRefused, kTermsRefusedMessage, {}, false },
        { "database not open", [](DispatchWorld &t) { t.db.close(); }, false, true,
            DispatchOutcome::DatabaseUnavailable, kDatabaseUnavailable, {}, false },
        { "no open active position",
            [](DispatchWorld &t) {
                EXPECT_TRUE(t.db.positions().setOrderItemActive(t.first, false));
                EXPECT_TRUE(
                    t.db.positions().markOrdersSent({ QString::number(t.second) }, QStringLiteral("Fax")));
            },
            false, true, DispatchOutcome::NothingOpen, kNothingOpenMessage, {}, false },
        { "master data incomplete", [](DispatchWorld &t) { t.masterDataComplete = false; }, false, true,
            DispatchOutcome::MasterDataIncomplete, {}, {}, false },
        { "orders folder missing", [](DispatchWorld &t) { QDir(t.folders.orders).removeRecursively(); },
            false, true, DispatchOutcome::FileNotWritten, kFileNotWrittenMessage,
            { QStringLiteral("MAILSYSTEM: >MAILORDER "), QStringLiteral(" crashed") }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no case sees another's database, log or files.
        DispatchWorld w;
        std::optional<LoopbackSmtpServer> relay;
        if (c.relayListens) {
            relay.emplace(c.relayRefuses ? QStringList { QStringLiteral("--refuse") } : QStringList {});
            w.settings.relayPort = relay->port();
        } else {
            // The probe takes a free loopback port and closes at the end of this block, so a
            // connection to that port finds no listener unless something else takes the port in
            // between.
            QTcpServer probe; // a port that was free a moment ago
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            w.settings.relayPort = probe.serverPort();
        }
        if (c.arrange)
            c.arrange(w);

        const DispatchOutcome outcome = w.run();
        // A database the order found closed is opened again to show what it holds.
        if (!w.db.isOpen()) {
            // Reopening the same database file lets the position checks below run for the
            // "database not open" case.
            ASSERT_TRUE(w.db.open(w.dir.filePath(QStringLiteral("OrbA.db"))));
        }
        EXPECT_EQ(outcome.result, c.result) << outcome.reason.toStdString();
        // Exactly one message when the case names one, and none otherwise. The master-data gate
        // speaks only through the prompt, so its case expects no message here.
        EXPECT_EQ(w.messages.texts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
        if (c.result == DispatchOutcome::MasterDataIncomplete) {
            EXPECT_EQ(w.gateMessage, kDispatchMasterDataMessage);
        }
        const QString logged = w.logText();
        // Each search starts where the previous part was found, so the parts must appear in the
        // listed order. For example, " failed to send - " must come before "451 4.4.0".
        qsizetype at = 0;
        for (const QString &part : c.logged) {
            at = logged.indexOf(part, at);
            EXPECT_GE(at, 0) << part.toStdString() << " not in\n" << logged.toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(w.orderFile()), c.fileWritten);
        if (relay) {
            // No case stores a message at the relay; the 451 refusal happens before any message is
            // taken.
            EXPECT_TRUE(relay->received().isEmpty());
        }
        // In no case does any position carry the medium EMail.
        for (qint64 id : { w.first, w.second, w.inactive })
            EXPECT_NE(
                w.db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QStringLiteral("EMail"));
        // The NothingOpen case changed both positions itself, so only the other cases expect them
        // still open.
        if (c.result != DispatchOutcome::NothingOpen) {
            EXPECT_EQ(w.state(w.first), kOpen);
            EXPECT_EQ(w.state(w.second), kOpen);
        }
        // Nothing stays behind in the document for the next order.
        EXPECT_TRUE(w.order.OrderItems().isEmpty());
    }
}

TEST(OrderDispatch, WithoutAValidReplyAddressTheOrderGoesFromTheClientSenderUnconfirmed)
{
    // Two reply addresses: an empty one, and one with a closing angle bracket, a line break and a
    // second SMTP command after the address.
    for (const QString &address : { QString(), QStringLiteral("fitter@practice.example>\r\nRCPT TO:<x@y") }) {
        SCOPED_TRACE(address.toStdString());
        DispatchWorld w;
        ClientData client = *w.db.masterData().client();
        client.responseMail = address;
        ASSERT_TRUE(w.db.masterData().saveClient(client));
        LoopbackSmtpServer relay;
        w.settings.relayPort = relay.port();

        const DispatchOutcome outcome = w.run();
        EXPECT_EQ(outcome.result, DispatchOutcome::Sent) << outcome.reason.toStdString();
        const auto received = relay.received();
        ASSERT_EQ(received.size(), 1);
        // The order goes from the client sender in the settings. No confirmation follows, so the
        // relay receives one message, and no read receipt is requested.
        EXPECT_EQ(received[0].sender, w.settings.clientSender);
        EXPECT_FALSE(received[0].content.contains("Disposition-Notification-To"));
        // The text after the line break reaches neither the mail nor the order file.
        EXPECT_FALSE(readAll(w.orderFile()).contains(QStringLiteral("RCPT")));
        EXPECT_TRUE(w.logText().contains(QStringLiteral("MAILSYSTEM: > OrderConfirm ") + w.orderFile()
            + QStringLiteral(" not assigned! - response Mailaddress missed")));
        // The order went out, so the first position is still marked as sent by mail.
        EXPECT_EQ(w.state(w.first), QStringLiteral("1/0/EMail"));
    }
}

TEST(OrderDispatch, AfterAFailedSendTheNextOrderCarriesEachPositionOnce)
{
    DispatchWorld w;
    {
        // The refusing relay is destroyed at the end of this block, before the accepting one
        // starts.
        LoopbackSmtpServer refusing({ QStringLiteral("--refuse") });
        w.settings.relayPort = refusing.port();
        EXPECT_EQ(w.run().result, DispatchOutcome::NotSent);
    }
    LoopbackSmtpServer relay;
    w.settings.relayPort = relay.port();
    // Drops the not-sent message of the first run, so only the second run's messages remain.
    w.messages.messages.clear();
    const DispatchOutcome outcome = w.run();
    EXPECT_EQ(outcome.result, DispatchOutcome::Sent) << outcome.reason.toStdString();
    const auto received = relay.received();
    ASSERT_EQ(received.size(), 2);
    const auto attachments = mail::ParsedMail::parse(received[0].content)->attachments();
    ASSERT_EQ(attachments.size(), 1);
    const QString xml = QString::fromUtf8(attachments[0].bytes);
    // Two ORDERITEM elements, with each ID once: the failed run left nothing in the order document
    // that the second run would add again.
    EXPECT_EQ(xml.count(QStringLiteral("<ORDERITEM ")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("clientOrderItemID=\"%1\"").arg(w.first)), 1);
    EXPECT_EQ(xml.count(QStringLiteral("clientOrderItemID=\"%1\"").arg(w.second)), 1);
}

TEST(OrderDispatch, AMarkingThatFailsAfterTheMailWentOutIsToldAndMarksNothing)
{
    DispatchWorld w;
    // Each answer is held for 300 ms, which gives whileSending time to add the trigger before the
    // dispatch marks the positions.
    LoopbackSmtpServer relay({ QStringLiteral("--hold-ms"), QStringLiteral("300") });
    w.settings.relayPort = relay.port();
    // The trigger aborts every update of the second position's row, so the marking of both
    // positions fails after both mails were accepted.
    const DispatchOutcome outcome = w.run([&w] {
        // The second position cannot be updated any more once the mail is on its way.
        QSqlQuery trigger(w.db.connection());
        ASSERT_TRUE(
            trigger.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON OrderItems WHEN OLD.ID = %1 "
                                        "BEGIN SELECT RAISE(ABORT, 'locked'); END")
                             .arg(w.second)))
            << trigger.lastError().text().toStdString();
    });
    EXPECT_EQ(outcome.result, DispatchOutcome::MarkingFailed);
    // The mail went out, so the fitter is told that the positions were not marked, and the relay
    // holds both messages.
    EXPECT_EQ(w.messages.texts(), QStringList { kNotMarkedMessage });
    EXPECT_EQ(relay.received().size(), 2);
    // One transaction: the first position is not marked either.
    EXPECT_EQ(w.state(w.first), kOpen);
    EXPECT_EQ(w.state(w.second), kOpen);
    EXPECT_TRUE(w.logText().contains(
        QStringLiteral("ERROR: > OrderXML ") + w.orderFile() + QStringLiteral(" sent, but ")));
}

TEST(OrderDispatch, ARelayItStartsIsAwaitedBeforeTheOrderGoes)
{
    DispatchWorld w;
    // Takes a free port and closes the probe, so nothing listens there until the relay program
    // starts.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    w.settings.relayPort = probe.serverPort();
    probe.close();
    const QString outbox = w.dir.filePath(QStringLiteral("outbox"));
    ASSERT_TRUE(QDir().mkpath(outbox));
    // A relay program that takes its time to listen.
    w.settings.relayProgram = QStringLiteral("slowrelay-%1").arg(QCoreApplication::applicationPid());
    QFile program(w.dir.filePath(w.settings.relayProgram));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // A shell script that waits one second and then runs the loopback SMTP script on that port for
    // 30 s, storing messages in the outbox. A dispatch that does not wait for it ends like the "no
    // relay listening" case.
    program.write(QStringLiteral("#!/bin/sh\nsleep 1\nexec %1 %2 %3 --port %4 --lifetime-s 30\n")
                      .arg(LoopbackSmtpServer::python(), LoopbackSmtpServer::script(), outbox)
                      .arg(w.settings.relayPort)
                      .toUtf8());
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

    const DispatchOutcome outcome = w.run();
    EXPECT_EQ(outcome.result, DispatchOutcome::Sent) << outcome.reason.toStdString();
    EXPECT_TRUE(w.logText().contains(QStringLiteral("SYSTEM: > TESMIR started")));
    // The relay started by the dispatch stored the order as its first message.
    EXPECT_TRUE(QFileInfo::exists(outbox + QStringLiteral("/1.eml")));
    EXPECT_EQ(w.state(w.first), QStringLiteral("1/0/EMail"));
}

TEST(OrderDispatch, TheEventLoopKeepsRunningWhileTheRelayHoldsItsAnswer)
{
    DispatchWorld w;
    // The relay holds each answer until the event loop releases it, or gives it after 20 s
    // when the loop never does.
    LoopbackSmtpServer relay(
        { QStringLiteral("--hold-ms"), QStringLiteral("20000"), QStringLiteral("--release-on-input") });
    w.settings.relayPort = relay.port();
    // The witness observes the relay's holds and counts those released while the predicate says a
    // dispatch is running.
    EventLoopWitness witness(relay, [&w] { return w.dispatching && w.dispatching->isRunning(); });
    const DispatchOutcome outcome = w.run();
    EXPECT_EQ(outcome.result, DispatchOutcome::Sent) << outcome.reason.toStdString();
    // The send continued asynchronously after start() returned.
    EXPECT_TRUE(w.sending);
    // The order and its confirmation were each held, and each hold was ended by the GUI
    // thread while the dispatch waited: the wait for the relay is not on the GUI thread.
    EXPECT_EQ(witness.holds(), 2);
    EXPECT_EQ(witness.releasedWhileSending(), 2);
    // The outcome, and the marking before it, come back on the GUI thread.
    EXPECT_EQ(w.reportedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(w.state(w.first), QStringLiteral("1/0/EMail"));
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before any event loop, socket or applicationFilePath()
    // call used by the tests.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
