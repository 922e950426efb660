// The real program in a temporary copy of its folder: SIGTERM and SIGINT end it through
// the main window's close handler, which logs the end.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits until the log holds the text; false after ten seconds.
bool waitForLog(const QString &path, const QString &text)
{
    const QDeadlineTimer deadline(10000);
    while (!readAll(path).contains(text)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

TEST(Termination, SignalClosesMainWindow)
{
    const QDir app(qEnvironmentVariable("ORBA_APP_DIR"));
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const char *name : { "ORBADIREKT", "Catalog.XML", "datafields.xml" })
            ASSERT_TRUE(QFile::copy(app.filePath(name), QDir(folder.path()).filePath(name))) << name;
        const QString log = QDir(folder.path()).filePath(QStringLiteral("ORBA.TXT"));

        QProcess program;
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QDir(folder.path()).filePath(QStringLiteral("ORBADIREKT")), {});
        ASSERT_TRUE(program.waitForStarted());
        // The watcher is in place before the start is logged.
        ASSERT_TRUE(waitForLog(log, QStringLiteral("]SYSTEM: >ORBA START ")));

        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(readAll(log).contains(QStringLiteral("]SYSTEM: >ORBA FINISHED! ")))
            << readAll(log).toStdString();
    }
}
