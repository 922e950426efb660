#include "data/orbadatabase.h"

#include "data/orbaschema.h"
#include "logfile.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// SQLite locks its files with POSIX record locks, which belong to the process: any close()
// of the file by the same process, on any descriptor (a file dialog that sniffs contents,
// say), drops them all, and another process may then checkpoint and delete the WAL under
// the running program. Open file description locks belong to SQLite's own descriptor and
// end only with it; other processes see them as ordinary record locks.
int descriptionLockingFcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    int result;
    if (command == F_SETLK || command == F_SETLKW || command == F_GETLK) {
        auto *lock = va_arg(args, struct flock *);
        lock->l_pid = 0;
        const int ofd = command == F_SETLK ? F_OFD_SETLK : command == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
        result = fcntl(fd, ofd, lock);
    } else {
        // SQLite passes an int with every other command it uses (F_GETFD, F_SETFD).
        result = fcntl(fd, command, va_arg(args, int));
    }
    va_end(args);
    return result;
}

// Once per process, before the first database file is opened.
void useDescriptionLocks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&descriptionLockingFcntl));
    });
}

QString uniqueConnectionName(const QString &base)
{
    static std::atomic<int> counter { 0 };
    return base + QLatin1Char('#') + QString::number(++counter);
}

} // namespace

OrbaDatabase::OrbaDatabase(QString connectionName)
    : m_connectionName(uniqueConnectionName(connectionName))
{ }

OrbaDatabase::~OrbaDatabase()
{
    close();
}

QString OrbaDatabase::dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString OrbaDatabase::dateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QString::fromLatin1(LogFile::kTimeFormat));
}

bool OrbaDatabase::open(const QString &filePath)
{
    close();
    m_path = filePath;
    m_error.clear();
    useDescriptionLocks();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(filePath);
        if (!db.open())
            return fail(QStringLiteral("open"), db.lastError().text());
    }
    QSqlQuery pragma(connection());
    // WAL lets a second workbench read while this one writes; a busy file is waited for.
    if (!pragma.exec(QStringLiteral("PRAGMA busy_timeout = 5000"))
        || !pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"))
        || !pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        const QString text = pragma.lastError().text();
        close();
        return fail(QStringLiteral("open"), text);
    }
    pragma.finish();
    if (QString text; !OrbaSchema::migrate(connection(), text)) {
        close();
        return fail(QStringLiteral("migration"), text);
    }
    return true;
}

bool OrbaDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void OrbaDatabase::close()
{
    m_positions.forgetColumns();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase OrbaDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool OrbaDatabase::fail(const QString &where, const QString &text)
{
    m_error = text;
    logLine(QStringLiteral("DATABASE: "), where + QLatin1String(" failed: ") + text);
    return false;
}

void OrbaDatabase::logLine(const QString &title, const QString &text) const
{
    if (m_log)
        m_log->add(title, text);
}

bool OrbaDatabase::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    return query.exec();
}

bool OrbaDatabase::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection());
    if (!run(query, statement, values))
        return fail(statement, query.lastError().text());
    return true;
}

bool OrbaDatabase::execOnRow(const QString &statement, const QVariantList &values, const QString &missing)
{
    QSqlQuery query(connection());
    if (!run(query, statement, values))
        return fail(statement, query.lastError().text());
    if (query.numRowsAffected() < 1)
        return fail(statement, missing);
    return true;
}

QStringList OrbaDatabase::rowsOfColumn(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(connection());
    QStringList rows;
    if (!run(query, statement, values))
        return rows;
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

QString currentUserName()
{
    // The password database names the real user even when the environment was changed.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QByteArray env = qgetenv("USER");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QString::number(geteuid());
}
