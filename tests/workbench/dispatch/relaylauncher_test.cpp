#include "dispatch/relaylauncher.h"

#include "loopbacksmtpserver.h"
#include "testrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

TEST(RelayLauncher, ProgramNamesCompareWithoutCaseFolderOrExe)
{
    struct Case
    {
        const char *name;
        QString fileName;
        QString comparable;
    };
    const Case cases[] = {
        { "bare", QStringLiteral("TESMIR"), QStringLiteral("TESMIR") },
        { "exe in another case", QStringLiteral("TeSmIr.ExE"), QStringLiteral("TESMIR") },
        { "with folder", QStringLiteral("/opt/orba/tesmir.exe"), QStringLiteral("TESMIR") },
        { "only the last exe goes", QStringLiteral("TESMIR.exe.exe"), QStringLiteral("TESMIR.EXE") },
        { "other suffix stays", QStringLiteral("TESMIR.sh"), QStringLiteral("TESMIR.SH") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comparableProgramName(c.fileName), c.comparable);
    }
}

// One process entry of a process table laid out like /proc.
struct ProcessEntry
{
    const char *name;
    QString directory; // the entry's name: a process id, or anything else
    QString exeTarget; // empty: the link cannot be read
    QByteArray commandLine;
    QByteArray shortName;
    bool found;
};

TEST(RelayLauncher, FindsTheProgramInAProcessTable)
{
    const ProcessEntry cases[] = {
        { "executable path", QStringLiteral("101"), QStringLiteral("/opt/orba/TeSmIr.exe"), {}, {}, true },
        { "replaced while running", QStringLiteral("102"), QStringLiteral("/opt/orba/TESMIR (deleted)"), {},
            {}, true },
        { "command line when the path is hidden", QStringLiteral("103"), {},
            QByteArray("/opt/orba/tesmir\0-x\0", 20), QByteArray("other\n"), true },
        { "short name as the last resort", QStringLiteral("104"), {}, {}, QByteArray("TESMIR\n"), true },
        { "the path wins over the short name", QStringLiteral("105"), QStringLiteral("/usr/bin/sleep"), {},
            QByteArray("TESMIR\n"), false },
        { "a longer name", QStringLiteral("106"), QStringLiteral("/opt/orba/TESMIR2"), {}, {}, false },
        { "not a process", QStringLiteral("self"), QStringLiteral("/opt/orba/TESMIR"), {}, {}, false },
    };
    for (const ProcessEntry &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        QDir process(root.path());
        ASSERT_TRUE(process.mkdir(c.directory) && process.cd(c.directory));
        if (!c.exeTarget.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.exeTarget, process.filePath(QStringLiteral("exe"))));
        }
        const std::pair<const char *, QByteArray> files[]
            = { { "cmdline", c.commandLine }, { "comm", c.shortName } };
        for (const auto &[name, bytes] : files) {
            QFile file(process.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        EXPECT_EQ(isProcessRunning(QStringLiteral("TESMIR.exe"), root.path()), c.found);
    }
}

TEST(RelayLauncher, FindsARealProcessByItsProgramName)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("OrbaProbe%1").arg(QCoreApplication::applicationPid());
    const QString program = dir.filePath(name + QStringLiteral(".EXE"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess process;
    process.start(program, { QStringLiteral("30") });
    ASSERT_TRUE(process.waitForStarted(5000));

    EXPECT_TRUE(isProcessRunning(name.toLower()));
    EXPECT_TRUE(isProcessRunning(name.toUpper() + QStringLiteral(".exe")));
    EXPECT_FALSE(isProcessRunning(name.chopped(1)));

    process.kill();
    process.waitForFinished(5000);
    EXPECT_FALSE(isProcessRunning(name));
}

// A stand-in relay in a program folder: it notes its folder and its process id, waits for
// the test's go and starts listening a second later, as a relay that is slow to come up.
class StartedRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QTcpServer probe; // a port that was free a moment ago
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        m_port = probe.serverPort();
        probe.close();

        QFile script(m_folder.filePath(QStringLiteral("FAKERELAY")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\npwd > started-in\necho $$ > pid\n"
                                    "while [ ! -e go ]; do sleep 0.05; done\nsleep 1\n"
                                    "exec %1 %2 %3 --port %4 --lifetime-s 30\n")
                         .arg(LoopbackSmtpServer::python(), LoopbackSmtpServer::script(), m_folder.path())
                         .arg(m_port)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }

    void TearDown() override
    {
        QFile pid(m_folder.filePath(QStringLiteral("pid")));
        if (pid.open(QIODevice::ReadOnly)) {
            const int id = pid.readAll().trimmed().toInt();
            if (id > 0)
                ::kill(id, SIGTERM);
        }
    }

    QTemporaryDir m_folder;
    quint16 m_port = 0;
};

TEST_F(StartedRelayTest, AStartedRelayIsAwaitedUntilItGreets)
{
    QString error;
    ASSERT_TRUE(startDetached(m_folder.path(), QStringLiteral("FAKERELAY"), &error)) << error.toStdString();
    // Nothing listens before the go, so the wait below begins before the listener is there.
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, m_port);
    EXPECT_FALSE(early.waitForConnected(5000));
    QFile go(m_folder.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    EXPECT_TRUE(waitUntilGreeting(QStringLiteral("127.0.0.1"), m_port, 10000));
    QFile startedIn(m_folder.filePath(QStringLiteral("started-in")));
    ASSERT_TRUE(startedIn.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromLocal8Bit(startedIn.readAll().trimmed())), QDir(m_folder.path()));
}

TEST_F(StartedRelayTest, AProgramThatIsNotThereIsNotStarted)
{
    QString error;
    EXPECT_FALSE(startDetached(m_folder.path(), QStringLiteral("MISSING"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A relay that is not there, or that takes the connection and never greets, leaves the wait
// only when its deadline has passed: every connect and every read takes what is left of it,
// so neither case can hold the fitter beyond it (a wait that never ends fails on ctest's
// time-out). How far past the deadline it ends is a figure of bench/dispatch.
TEST(RelayLauncher, WaitingForARelayThatDoesNotGreetEndsAfterItsDeadline)
{
    for (const bool listening : { false, true }) {
        SCOPED_TRACE(listening ? "a listener that never greets" : "no listener");
        QTcpServer relay;
        ASSERT_TRUE(relay.listen(QHostAddress::LocalHost));
        const quint16 port = relay.serverPort();
        if (!listening)
            relay.close();
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(waitUntilGreeting(QStringLiteral("127.0.0.1"), port, 300));
        EXPECT_GE(took.elapsed(), 300);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
