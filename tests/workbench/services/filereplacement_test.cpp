/*
 * Tests FileReplacement::write in a temporary folder. On success the whole new bytes must stand
 * under the given name, an existing file must keep its mode, a link must stay a link with its
 * target written, and no other file may be left. A missing folder, a folder under the name or a
 * write cut off by a file-size limit must fail with a German reason and leave the old file. The
 * helpers read, write and stat files themselves, so the checks do not go through the code under
 * test.
 */
#include "services/filereplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields a marker that no expected content equals, so a missing
    // file fails the comparison instead of matching an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, so a case's setup cannot pass on a partly written file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    // Only the permission bits are kept and the file type bits of st_mode are dropped; 0 means
    // stat failed.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t currentUmask()
{
    // umask can only be read by setting it, so it is set to 0 and at once restored. With the
    // common mask 022 this returns 022, and a new file is expected at 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// What the fitter finds after a replacement that went through: the new bytes under the old
// name, a replaced file's mode, a link still a link, and nothing left beside them.
TEST(FileReplacement, WholeFileTakesThePlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("Kopie.pdf"));
    // path is what write is given and file is where the bytes must end up; they differ only for
    // the link, whose target `kept` receives the bytes.
    struct Case
    {
        const char *name;
        QString path;
        // Prepares the folder for the case; false stops the test.
        std::function<bool()> before;
        QString file; // where the bytes land
        mode_t mode;
    };
    // The cases share one folder and run in order, so each later listing already holds the files
    // earlier cases left.
    const Case cases[] = {
        { "a new file", dir.filePath(QStringLiteral("neu.pdf")), [] { return true; },
            dir.filePath(QStringLiteral("neu.pdf")), mode_t(0666 & ~currentUmask()) },
        { "a file of its own mode", dir.filePath(QStringLiteral("alt.pdf")),
            [&dir] {
                const QString path = dir.filePath(QStringLiteral("alt.pdf"));
                return put(path, "gestern") && ::chmod(QFile::encodeName(path).constData(), 0640) == 0;
            },
            dir.filePath(QStringLiteral("alt.pdf")), 0640 },
        { "a link to a file", dir.filePath(QStringLiteral("Verknüpfung.pdf")),
            [&] {
                // `kept` gets old bytes first so the link points at an existing file; the target
                // must then hold today's bytes and keep the mode put gave it.
                return put(kept, "gestern")
                    && QFile::link(kept, dir.filePath(QStringLiteral("Verknüpfung.pdf")));
            },
            kept, mode_t(0666 & ~currentUmask()) },
    };
    const QByteArray today("%PDF-1.4 heute\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.before());
        // Listed before the write, hidden files included, so a temporary file left beside the
        // target shows up as an extra entry.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QString why;
        EXPECT_TRUE(FileReplacement::write(c.path, today, &why)) << why.toStdString();
        EXPECT_TRUE(why.isEmpty());
        EXPECT_EQ(contents(c.file), today);
        EXPECT_EQ(modeOf(c.file), c.mode);
        if (c.path != c.file) {
            EXPECT_TRUE(QFileInfo(c.path).isSymLink());
        }
        QStringList now = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // A new file's own name is the only entry the write may add; for an existing name or the
        // link, the listing must stay exactly as before.
        if (!files.contains(QFileInfo(c.path).fileName()))
            now.removeOne(QFileInfo(c.path).fileName());
        EXPECT_EQ(now, files);
    }
}

TEST(FileReplacement, MissingFolderOrFolderUnderTheNameSaysWhyInGerman)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder named Fax.pdf stands where the second case writes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Fax.pdf")));
    struct Case
    {
        const char *name;
        QString path;
        QString why;
    };
    const Case cases[] = {
        { "a folder that does not exist", dir.filePath(QStringLiteral("fehlt/Fax.pdf")),
            QStringLiteral(
                "Im Ordner „%1“ kann keine neue Datei angelegt werden: Der Ordner existiert nicht.")
                .arg(dir.filePath(QStringLiteral("fehlt"))) },
        { "a folder under the name", dir.filePath(QStringLiteral("Fax.pdf")),
            QStringLiteral("Unter diesem Namen steht ein Ordner.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(FileReplacement::write(c.path, "%PDF", &why));
        EXPECT_EQ(why, c.why);
    }
    // Neither failure may leave a file; the folder Fax.pdf is not listed because only files are
    // asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// A write the system cuts off part-way (here a file-size limit) leaves the old file whole and
// nothing beside it. The limit holds for a whole process, so it is set in a child.
TEST(FileReplacement, WriteCutOffPartWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Fax.pdf"));
    const QByteArray yesterday("%PDF-1.4 gestern\n");
    ASSERT_TRUE(put(path, yesterday));
    // The pipe carries the child's reason text back to the parent.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answer[0]);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the child; ignored, the write
        // fails with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to 4096 bytes, far below the 64 KiB written, so the
        // write is cut part-way. Exit 77 tells the parent to skip.
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(77);
        QString why;
        const bool written = FileReplacement::write(path, QByteArray(64 * 1024, '%'), &why);
        const QByteArray text = why.toUtf8();
        // The child answers only through the pipe and its exit code (1 written, 0 refused, 3 short
        // pipe write) and leaves by _exit, so no static destructors of the forked copy run.
        if (::write(answer[1], text.constData(), size_t(text.size())) != text.size())
            ::_exit(3);
        ::_exit(written ? 1 : 0);
    }
    ::close(answer[1]);
    QByteArray why;
    char buffer[512];
    // Reads until end of file, which comes once the child's write end closes at its exit.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, n);
    ::close(answer[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no file-size limit could be set";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut file counted as written";
    EXPECT_EQ(QString::fromUtf8(why),
        QStringLiteral(
            "Die Datei konnte nicht vollständig geschrieben werden: Die Datei wird größer, als das "
            "System erlaubt."));
    // The old bytes stay under the name, and no partial or temporary file remains.
    EXPECT_EQ(contents(path), yesterday);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList { QStringLiteral("Fax.pdf") });
}

} // namespace
