// The database keeps its locks while the rest of the program works with the files beside it:
// the program's file dialog lists the program folder without opening a file in it, and even
// a close of the database files elsewhere in the process leaves SQLite's locks in place, so
// another process still reads the database but cannot take its WAL and shared memory away.
#include "../databasefixture.h"
#include "secondworkbench.h"
#include "widgets/plainfiledialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
};

FileId fileId(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { st.st_dev, st.st_ino };
}

// The "lock:" lines the kernel lists for this process's descriptors of the file, one text.
std::string locksHeldHere(const QString &path)
{
    const FileId target = fileId(path);
    QStringList locks;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const FileId id = fileId(fds.filePath(fd));
        if (id.inode != target.inode || id.device != target.device)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("lock:"))
                locks << QString::fromLatin1(line);
        }
    }
    return locks.join(u'\n').toStdString();
}

// The lines of /proc/locks on the file's inode.
QStringList locksOnInode(const QString &path)
{
    const FileId target = fileId(path);
    QFile file(QStringLiteral("/proc/locks"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString suffix = QStringLiteral(":%1").arg(target.inode);
    QStringList locks;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() > 5 && fields.at(5).endsWith(suffix))
            locks << QString::fromLatin1(line);
    }
    return locks;
}

// Another process's look at the database through the sqlite3 shell.
QString outsideQuery(const QString &path, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), { path, sql });
    if (!shell.waitForFinished() || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(shell.readAllStandardError());
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

class DatabaseLocksTest : public DatabaseFixture
{
protected:
    QString file(const char *suffix) const
    {
        return dir.filePath(QStringLiteral("OrbA.db") + QLatin1String(suffix));
    }
};

TEST_F(DatabaseLocksTest, FileDialogListsTheFolderWithoutOpeningAFile)
{
    insertPosition({ "TYP=Kerafit", "SIDE=Rechts" });
    QFile other(dir.filePath(QStringLiteral("Bestellung")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("%PDF-1.4\n");
    other.close();
    const QStringList names { QStringLiteral("OrbA.db"), QStringLiteral("OrbA.db-wal"),
        QStringLiteral("OrbA.db-shm"), QStringLiteral("Bestellung") };
    for (const QString &name : names)
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN), 0);

    PlainFileDialog dialog(nullptr, QStringLiteral("PDF-Datei"), dir.path(), QString());
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->iconProvider(), nullptr);
    dialog.show();
    // The model lists the folder and the dialog's views ask for every file's icon and type.
    const QModelIndex root = model->index(dir.path());
    auto listed = [&] {
        if (model->rowCount(root) < names.size())
            return false;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex file = model->index(row, 0, root);
            model->data(file, Qt::DecorationRole);
            if (model->type(file).isEmpty())
                return false;
        }
        return true;
    };
    for (int round = 0; round < 500 && !listed(); ++round) {
        QEventLoop loop;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_TRUE(listed());
    dialog.close();

    QStringList opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char *at = buffer; at < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->len > 0)
                opened << QFile::decodeName(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
}

TEST_F(DatabaseLocksTest, LocksOutliveAnyCloseOfTheFilesInTheProcess)
{
    insertPosition({ "TYP=Kerafit", "SIDE=Rechts" });
    const QString database = file("");
    const QString wal = file("-wal");
    const QString shm = file("-shm");
    ASSERT_GT(QFileInfo(wal).size(), 0);
    const std::string databaseLocks = locksHeldHere(database);
    const std::string sharedMemoryLocks = locksHeldHere(shm);
    ASSERT_FALSE(databaseLocks.empty());
    ASSERT_FALSE(sharedMemoryLocks.empty());

    // What a dialog that reads files to guess their kind does: open, read, close.
    for (const QString &path : { database, wal, shm }) {
        QFile sniffed(path);
        ASSERT_TRUE(sniffed.open(QIODevice::ReadOnly));
        sniffed.read(512);
        sniffed.close();
    }
    EXPECT_EQ(locksHeldHere(database), databaseLocks);
    EXPECT_EQ(locksHeldHere(shm), sharedMemoryLocks);
    EXPECT_FALSE(locksOnInode(database).isEmpty());
    EXPECT_FALSE(locksOnInode(shm).isEmpty());

    // Another process reads what this one wrote; on closing it finds the database in use and
    // leaves the WAL and the shared memory where they are.
    EXPECT_EQ(
        outsideQuery(database, QStringLiteral("SELECT count(*) FROM OrderItems;")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(wal));
    EXPECT_TRUE(QFileInfo::exists(shm));
    EXPECT_EQ(locksHeldHere(database), databaseLocks);

    // Both go on: this process writes, the other one sees it.
    const qint64 id = insertPosition({ "TYP=Kerafit", "SIDE=Links" });
    EXPECT_EQ(
        outsideQuery(database, QStringLiteral("SELECT count(*) FROM OrderItems;")), QStringLiteral("2"));
    EXPECT_TRUE(db.positions().orderItemLines(id).contains(QStringLiteral("SIDE=Links")));
}

// Where the process cannot lock through open file descriptions (a kernel or file system that
// refuses them, a VFS that keeps its fcntl, an SQL driver on an SQLite of its own), the
// workbench opens its database all the same, on SQLite's ordinary record locks, and its log
// says so once. Each row runs on its own: one this kernel cannot stage is skipped, saying why.
struct LockCase
{
    const char *name;
    const char *locks; // what the second workbench meets (second_workbench.cpp)
    const char *kind; // the locks it holds, as /proc/locks names them
    const char *note; // its log's line
};

void PrintTo(const LockCase &c, std::ostream *out)
{
    *out << c.name;
}

class OrdinaryLocks : public DatabaseLocksTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(OrdinaryLocks, WhereDescriptionLocksCannotBeHad)
{
    const LockCase &c = GetParam();
    const QString database = dir.filePath(QStringLiteral("locks.db"));
    const QString logPath = dir.filePath(QStringLiteral("locks.log"));
    QStringList arguments { QStringLiteral("--log"), logPath };
    if (c.locks)
        arguments << QStringLiteral("--locks") << QString::fromLatin1(c.locks);
    SecondWorkbench second(arguments);
    if (const QString reason = second.skipped(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(second.ask({ QStringLiteral("open"), database }), "ok");
    const std::string inserted
        = second.ask({ QStringLiteral("insert"), QStringLiteral("tester"), QStringLiteral("TYP=Kerafit") });
    const QString theirs = SecondWorkbench::value(inserted);
    ASSERT_FALSE(theirs.isEmpty()) << inserted;
    QStringList kinds;
    for (const QString &line : locksOnInode(database))
        kinds << line.split(u' ', Qt::SkipEmptyParts).value(1);
    kinds.removeDuplicates();
    EXPECT_EQ(kinds.join(u' ').toStdString(), c.kind);

    // This process reads and writes the file beside it.
    OrbaDatabase here;
    ASSERT_TRUE(here.open(database)) << here.errorText().toStdString();
    EXPECT_EQ(here.positions().orderItemText(theirs.toLongLong(), QStringLiteral("Typ")),
        QStringLiteral("Kerafit"));
    qint64 mine = -1;
    ASSERT_TRUE(here.positions().insertOrderItem(
        OrderPosition({ QStringLiteral("TYP=Kappa") }), QStringLiteral("tester"), QString(), &mine));
    EXPECT_EQ(
        second.ask({ QStringLiteral("text"), QString::number(mine), QStringLiteral("Typ") }), "ok\tKappa");

    // Opened again in the same run, it says nothing more.
    EXPECT_EQ(second.ask({ QStringLiteral("close") }), "ok");
    EXPECT_EQ(second.ask({ QStringLiteral("open"), database }), "ok");
    EXPECT_TRUE(second.quit());
    QFile log(logPath);
    QStringList lines;
    if (log.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!c.note) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String("DATABASE: >") + QLatin1String(c.note)))
        << lines.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, OrdinaryLocks,
    ::testing::Values(LockCase { "DescriptionLocks", nullptr, "OFDLCK", nullptr },
        LockCase { "RefusedByTheKernel", "refused", "POSIX",
            "ordinary record locks: the file system refuses open file description locks" },
        LockCase { "VfsKeepsItsFcntl", "vfs-refuses", "POSIX",
            "ordinary record locks: the SQLite VFS \"second\" keeps its own fcntl" },
        LockCase { "DriverOnAnSqliteOfItsOwn", "vfs-ignores", "POSIX",
            "ordinary record locks: the SQL driver does not lock through the program's SQLite" }),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

} // namespace
