#pragma once

#include "data/masterdatastore.h"
#include "data/materialstore.h"
#include "data/positionstore.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class LogFile;

// The workbench database: one SQLite file ("OrbA.db" beside the program) on its own named
// connection, and its stores by concern: positions(), masterData() and materials(). open()
// creates the schema on first use and migrates older files (OrbaSchema). The stores run
// their statements on this connection and leave their last failure in errorText().
class OrbaDatabase
{
public:
    explicit OrbaDatabase(QString connectionName = QStringLiteral("orba"));
    ~OrbaDatabase();
    OrbaDatabase(const OrbaDatabase &) = delete;
    OrbaDatabase &operator=(const OrbaDatabase &) = delete;

    // Opens (creating and migrating) the file; false with errorText() on failure.
    bool open(const QString &filePath);
    bool isOpen() const;
    void close();
    QString errorText() const { return m_error; }
    QString filePath() const { return m_path; }
    QString connectionName() const { return m_connectionName; }
    QSqlDatabase connection() const;

    // Unknown position-line names and failed statements are written here when set.
    void setLog(LogFile *log) { m_log = log; }
    // Texts as the lists show them: short date, and short date with long time.
    static QString dateText(const QDate &date);
    static QString dateTimeText(const QDateTime &dateTime);

    PositionStore &positions() { return m_positions; }
    const PositionStore &positions() const { return m_positions; }
    MasterDataStore &masterData() { return m_masterData; }
    const MasterDataStore &masterData() const { return m_masterData; }
    MaterialStore &materials() { return m_materials; }
    const MaterialStore &materials() const { return m_materials; }

private:
    // What the stores share: running a statement with bound values, reading one column,
    // and reporting a failure.
    friend class PositionStore;
    friend class MasterDataStore;
    friend class MaterialStore;

    // Prepares statement, binds values in order and runs it.
    static bool run(QSqlQuery &query, const QString &statement, const QVariantList &values);
    bool exec(const QString &statement, const QVariantList &values = {});
    // A statement on one row: fails with `missing` when it changed none (the row was deleted
    // meanwhile, for example by a second workbench on the same file).
    bool execOnRow(const QString &statement, const QVariantList &values, const QString &missing);
    QStringList rowsOfColumn(const QString &statement, const QVariantList &values = {}) const;
    bool fail(const QString &where, const QString &text);
    void logLine(const QString &title, const QString &text) const;
    // Opens the named connection on m_path, waiting kBusyTimeoutMs for locks from then on.
    bool connectFile(QString &error);
    bool useWriteAheadLog(QString &error);

    static constexpr int kBusyTimeoutMs = 5000;

    QString m_connectionName;
    QString m_path;
    QString m_error;
    LogFile *m_log = nullptr;
    PositionStore m_positions { *this };
    MasterDataStore m_masterData { *this };
    MaterialStore m_materials { *this };
};

// The Linux login name of the user running the program.
QString currentUserName();
