#include "data/orbadatabase.h"

#include "data/databaselocks.h"
#include "data/orbaschema.h"
#include "logfile.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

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
    DatabaseLocks::prepare();
    QString error;
    bool connected = connectFile(error);
    if (connected && DatabaseLocks::unsettled()) {
        // The first read of the file takes a lock: it shows how this connection locks.
        DatabaseLocks::beginProbe();
        QSqlQuery(connection()).exec(QStringLiteral("PRAGMA schema_version"));
        if (DatabaseLocks::settle()) {
            close();
            connected = connectFile(error);
        }
    }
    if (const QString note = DatabaseLocks::takeNote(); !note.isEmpty())
        logLine(QStringLiteral("DATABASE: "), QLatin1String("ordinary record locks: ") + note);
    if (!connected || !useWriteAheadLog(error)) {
        close();
        return fail(QStringLiteral("open"), error);
    }
    if (QString text; !OrbaSchema::migrate(connection(), text)) {
        close();
        return fail(QStringLiteral("migration"), text);
    }
    return true;
}

bool OrbaDatabase::connectFile(QString &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    // From the first statement on, a lock another workbench holds is waited for.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(kBusyTimeoutMs));
    if (db.open())
        return true;
    error = db.lastError().text();
    return false;
}

bool OrbaDatabase::useWriteAheadLog(QString &error)
{
    // WAL lets a second workbench read while this one writes. Switching a new file to it reads
    // the file and then writes its header; SQLite does not wait for a write lock once it reads
    // (two such waits would hold each other up), so while the other workbench's first start
    // holds the file, the switch is tried again for as long as a lock is waited for.
    QSqlQuery pragma(connection());
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    while (!pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"))) {
        const bool busy = (pragma.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_BUSY;
        if (!busy || deadline.hasExpired()) {
            error = pragma.lastError().text();
            return false;
        }
        QThread::msleep(10);
    }
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        error = pragma.lastError().text();
        return false;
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
