/*
 * Checks for, starts and waits on a local relay program. isProcessRunning scans a proc-style
 * folder and compares each process's program through comparableProgramName. startDetached launches
 * the program with its standard streams on the null device. waitUntilGreeting then polls host:port
 * until an SMTP 220 greeting arrives or the time runs out.
 */
#include "dispatch/relaylauncher.h"

#include "text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

namespace {

QString readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first line is read and trimmed, dropping the trailing newline that comm carries.
    return Text::trim(QString::fromLocal8Bit(file.readLine()));
}

// The program of one process entry, empty when none can be read.
QString programOf(const QDir &process)
{
    // The exe link is tried first because it gives the full path; it is usually unreadable for
    // other users' processes, which then fall back to cmdline and comm.
    QString path = QFile::symLinkTarget(process.filePath(QStringLiteral("exe")));
    if (!path.isEmpty()) {
        // A program replaced while it runs keeps its old path with this mark.
        static const QString deleted = QStringLiteral(" (deleted)");
        if (path.endsWith(deleted))
            path.chop(deleted.size());
        return path;
    }
    QFile commandLine(process.filePath(QStringLiteral("cmdline")));
    if (commandLine.open(QIODevice::ReadOnly)) {
        // cmdline separates arguments with NUL bytes, so the first piece is the program as
        // started.
        const QByteArray first = commandLine.readAll().split('\0').value(0);
        if (!first.isEmpty())
            return QString::fromLocal8Bit(first);
    }
    return readFirstLine(process.filePath(QStringLiteral("comm")));
}

} // namespace

QString comparableProgramName(const QString &fileName)
{
    // For example "/opt/relay/Relay.EXE" gives "RELAY"; the chop removes exactly the four
    // characters of ".exe" in any case.
    QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return Text::upperAscii(name);
}

bool isProcessRunning(const QString &programName, const QString &procRoot)
{
    const QString wanted = comparableProgramName(programName);
    const QDir root(procRoot);
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        // Only entries whose names are whole numbers are process folders; others such as "self" or
        // "sys" are skipped.
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString program = programOf(QDir(root.filePath(entry)));
        if (!program.isEmpty() && comparableProgramName(program) == wanted)
            return true;
    }
    return false;
}

bool startDetached(const QString &programFolder, const QString &programName, QString *error)
{
    QProcess process;
    process.setProgram(QDir(programFolder).filePath(programName));
    process.setWorkingDirectory(programFolder);
    // With all three streams on the null device the detached program holds no pipe to this
    // process.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

bool waitUntilGreeting(const QString &host, quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each wait takes what is left of the deadline, at least a millisecond.
    const auto left = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    // Each failed try, whether no connection, no full line, or a greeting other than 220, is
    // dropped and retried after 100 ms until the deadline.
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(host, port);
        if (socket.waitForConnected(left())) {
            QByteArray greeting;
            // Reads until a newline arrives, so a greeting split across several packets is still
            // seen whole before the 220 check.
            while (!greeting.contains('\n') && socket.waitForReadyRead(left()))
                greeting += socket.readAll();
            if (greeting.startsWith("220")) {
                socket.write("QUIT\r\n");
                // Draining until the server closes frees it for the next client; the result is
                // true even if the close does not come before the deadline.
                while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(left()))
                    socket.readAll();
                return true;
            }
        }
        socket.abort();
        QThread::msleep(100);
    }
    return false;
}
