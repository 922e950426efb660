/*
 * Exercises LogFile on its record format, on appending to an existing file, on a folder that does
 * not exist and on writers running concurrently. A fixed clock gives every record the same
 * timestamp, so whole lines can be compared byte for byte.
 */
#include "logfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

LogFile::Clock fixedClock()
{
    return [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
}

} // namespace

TEST(LogFile, RecordFormat)
{
    const QDateTime when(QDate(2026, 12, 1), QTime(9, 8, 7));
    // Each row shows a record rule. The timestamp comes in brackets, then the title with each '>'
    // doubled, then one '>' separator, then the text. CR and LF in either part become spaces, and
    // non-ASCII text passes through unchanged.
    const struct
    {
        const char *title, *text, *line;
    } cases[] = {
        { "SYSTEM: ", "ORBA START 1.0", "[01.12.2026 09:08:07]SYSTEM: >ORBA START 1.0" },
        { "A>B", "x>y", "[01.12.2026 09:08:07]A>>B>x>y" },
        { "ERROR", "line1\r\nline2", "[01.12.2026 09:08:07]ERROR>line1  line2" },
        { "T\n", "grün °", "[01.12.2026 09:08:07]T >grün °" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogFile::record(when, QString::fromUtf8(c.title), QString::fromUtf8(c.text)),
            QString::fromUtf8(c.line));
}

TEST(LogFile, ContinuesAnExistingLogWithCrLfLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORBA.TXT"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[old]SYSTEM: >earlier\r\n");
    }
    // The line already on disk must stay, and the new record must follow it with a CR LF ending,
    // so the existing log is continued rather than rewritten.
    LogFile log(path, fixedClock());
    EXPECT_TRUE(log.add(QStringLiteral("SYSTEM: "), QStringLiteral("ORBA START ")));
    // Visible on disk at once: another program may read it while we run.
    EXPECT_EQ(readAll(path),
        QByteArray("[old]SYSTEM: >earlier\r\n"
                   "[04.03.2026 05:06:07]SYSTEM: >ORBA START \r\n"));
}

TEST(LogFile, FailsQuietlyWhenTheFolderIsMissing)
{
    QTemporaryDir dir;
    LogFile log(dir.filePath(QStringLiteral("missing/ORBA.TXT")), fixedClock());
    // add returns false, rather than throwing, when the file cannot be opened because its folder
    // is absent.
    EXPECT_FALSE(log.add(QStringLiteral("SYSTEM"), QStringLiteral("x")));
}

TEST(LogFile, WritersOnSeveralThreadsNeverInterleave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TESMIR.LOG"));
    LogFile log(path, fixedClock());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.add(QStringLiteral("SYSTEM"), QStringLiteral("thread %1 entry %2").arg(t).arg(i));
        });
    }
    for (auto &th : threads)
        th.join();
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 801); // 800 records and the empty rest after the last LF
    // Each of the 800 lines must be one whole record, from the fixed prefix to the CR of its CR
    // LF. A record split by another thread's write would fail one of the two checks.
    for (qsizetype i = 0; i < 800; ++i) {
        EXPECT_TRUE(lines[i].startsWith("[04.03.2026 05:06:07]SYSTEM>thread ")) << lines[i].constData();
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
}
