/*
 * Stores and edits the rows of OrderItems over the connection that OrbaDatabase lends, and reports
 * failures through its fail and logLine. Every column name that comes from a position line or a
 * caller is first resolved against the table's own column list and then quoted into the SQL; every
 * value is bound. That column list is cached in m_columns on first use. The insert and the
 * dispatch marking each span several statements, so they run in one transaction and roll back on
 * the first failure. Times come from m_clock, which is the system clock unless setClock replaced
 * it.
 */
#include "data/positionstore.h"

#include "data/orbadatabase.h"
#include "data/orbaschema.h"
#include "order/orderposition.h"
#include "text.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// The key is the database's own: position lines and text edits never write it.
bool isProtectedColumn(const QString &column)
{
    // Case-insensitive, so a line "id=5" is refused just like "ID=5".
    return column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

QString positionMissing(qint64 id)
{
    return QStringLiteral("position %1 not found").arg(id);
}

// Default clock; setClock also restores it when given an empty function.
QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

} // namespace

PositionStore::PositionStore(OrbaDatabase &db)
    : m_db(db)
    , m_clock(systemNow)
{ }

void PositionStore::setClock(Clock clock)
{
    // Calling an empty std::function throws, so an empty clock is replaced by the system clock
    // rather than stored.
    m_clock = clock ? std::move(clock) : Clock(systemNow);
}

QStringList PositionStore::orderItemColumns() const
{
    // Read once and then cached. While the connection is closed or the record comes back empty,
    // the cache stays empty and the next call tries again.
    if (m_columns.isEmpty() && m_db.isOpen()) {
        const QSqlRecord record = m_db.connection().record(QStringLiteral("OrderItems"));
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
    }
    return m_columns;
}

QString PositionStore::orderItemColumn(const QString &name) const
{
    const QStringList columns = orderItemColumns();
    const qsizetype i = Text::indexOfIgnoreCase(columns, name);
    // The table's own spelling is returned, so a request for "aktiv" yields "Aktiv", and quoting
    // that name matches the column exactly.
    return i < 0 ? QString() : columns.at(i);
}

QString PositionStore::statusCondition(bool done)
{
    // Literal conditions with nothing bound, so filterStatement and activeOrderItems can paste
    // them straight into their SQL.
    return done ? QStringLiteral("orderItemStatus = 1") : QStringLiteral("orderItemStatus = 0");
}

QString PositionStore::filterStatement(bool done)
{
    return QLatin1String("SELECT * FROM OrderItems WHERE ") + statusCondition(done)
        + QLatin1String(" ORDER BY ID");
}

bool PositionStore::insertOrderItem(
    const OrderPosition &position, const QString &user, const QString &clientId, qint64 *newId)
{
    if (!m_db.isOpen())
        return m_db.fail(QStringLiteral("insert"), QStringLiteral("database not open"));

    // Last line of a name wins; the order of first appearance is kept.
    QStringList names;
    QHash<QString, QString> values;
    for (const QString &line : position.lines()) {
        // A line without '=' is skipped silently, and so is one with an empty name or value; only
        // an unknown or protected column is logged. Both sides are trimmed, so "Aktiv = 1" gives
        // name "Aktiv" and value "1".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = Text::trim(QStringView(line).left(eq));
        const QString value = Text::trim(QStringView(line).mid(eq + 1));
        if (name.isEmpty() || value.isEmpty())
            continue;
        // Names resolve case-insensitively, so "aktiv=0" followed by "Aktiv=1" both land in Aktiv.
        // The column keeps its place from the first line and takes the value 1 from the last.
        const QString column = orderItemColumn(name);
        if (column.isEmpty() || isProtectedColumn(column)) {
            m_db.logLine(QStringLiteral("DATABASE: "),
                QStringLiteral("position line %1 refused: no such column").arg(name));
            continue;
        }
        if (!values.contains(column))
            names << column;
        values.insert(column, value);
    }

    QSqlDatabase db = m_db.connection();
    if (!db.transaction())
        return m_db.fail(QStringLiteral("insert"), db.lastError().text());

    QSqlQuery insert(db);
    // The row is created first with only the three fixed columns, to obtain its ID. The line
    // values follow as one UPDATE on that ID inside the same transaction.
    insert.prepare(QStringLiteral("INSERT INTO OrderItems (ImUser, ImDate, ClientId) VALUES (?, ?, ?)"));
    // A null text would bind as NULL; the columns hold text, possibly empty.
    insert.addBindValue(user.isNull() ? QLatin1String("") : user);
    // The time comes from m_clock, so a pinned clock gives a fixed ImDate.
    insert.addBindValue(OrbaDatabase::dateTimeText(m_clock()));
    insert.addBindValue(clientId.isNull() ? QLatin1String("") : clientId);
    if (!insert.exec()) {
        const QString text = insert.lastError().text();
        db.rollback();
        return m_db.fail(QStringLiteral("insert"), text);
    }
    // The ID is taken right after the insert, before any other statement runs on the connection.
    const qint64 id = insert.lastInsertId().toLongLong();

    // With no usable lines, the row keeps only its creator, time and client number.
    if (!names.isEmpty()) {
        QStringList assignments;
        QVariantList bound;
        for (const QString &column : names) {
            // Values are bound in the same order as the assignments, and the ID is appended last
            // for the WHERE clause.
            assignments << OrbaSchema::quoted(column) + QLatin1String(" = ?");
            bound << values.value(column);
        }
        bound << id;
        if (!m_db.exec(QLatin1String("UPDATE OrderItems SET ") + assignments.join(QLatin1String(", "))
                    + QLatin1String(" WHERE ID = ?"),
                bound)) {
            // A failed UPDATE also undoes the insert, so no half-filled row remains; false is
            // returned without a further fail call here.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        const QString text = db.lastError().text();
        db.rollback();
        return m_db.fail(QStringLiteral("insert"), text);
    }
    // newId may be null and is written only after a successful commit.
    if (newId)
        *newId = id;
    return true;
}

bool PositionStore::markOrdersSent(const QStringList &ids, const QString &medium)
{
    // An empty list marks nothing and counts as success without touching the database.
    if (ids.isEmpty())
        return true;
    if (!m_db.isOpen())
        return m_db.fail(QStringLiteral("mark"), QStringLiteral("database not open"));
    QSqlDatabase db = m_db.connection();
    if (!db.transaction())
        return m_db.fail(QStringLiteral("mark"), db.lastError().text());
    // One date is computed for the whole batch, so every position marked together gets the same
    // generationDate.
    const QString today = OrbaDatabase::dateText(m_clock().date());
    QSqlQuery query(db);
    // Sets the medium, the date and the done status, and clears Aktiv, so the position leaves the
    // list of active open ones.
    query.prepare(QStringLiteral("UPDATE OrderItems SET Bestellmedium = ?, generationDate = ?, "
                                 "orderItemStatus = 1, Aktiv = 0 WHERE ID = ?"));
    for (const QString &text : ids) {
        bool ok = false;
        // An ID that does not parse as a number fails the whole batch; its message then carries no
        // database reason.
        const qint64 id = Text::trimmed(text).toLongLong(&ok);
        query.addBindValue(medium);
        query.addBindValue(today);
        query.addBindValue(id);
        // A position deleted meanwhile is no failure: the others were still sent.
        if (!ok || !query.exec()) {
            const QString reason = ok ? query.lastError().text() : QString();
            // Rolling back also undoes the IDs already marked in this batch, so either all change
            // or none does.
            db.rollback();
            return m_db.fail(
                QStringLiteral("mark"), QStringLiteral("position %1 not marked %2").arg(text, reason));
        }
    }
    if (!db.commit()) {
        m_db.fail(QStringLiteral("mark"), db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool PositionStore::setOrderItemActive(qint64 id, bool active)
{
    // positionMissing(id) is handed over as the message for a position that no longer exists.
    return m_db.execOnRow(QStringLiteral("UPDATE OrderItems SET Aktiv = ? WHERE ID = ?"),
        { active ? 1 : 0, id }, positionMissing(id));
}

bool PositionStore::setOrderItemsActive(bool done, bool active)
{
    // Both flags are stored as 1 or 0; for example, done false and active true reactivates every
    // open position.
    return m_db.exec(QStringLiteral("UPDATE OrderItems SET Aktiv = ? WHERE orderItemStatus = ?"),
        { active ? 1 : 0, done ? 1 : 0 });
}

bool PositionStore::deleteOrderItem(qint64 id)
{
    return m_db.exec(QStringLiteral("DELETE FROM OrderItems WHERE ID = ?"), { id });
}

bool PositionStore::setOrderItemText(qint64 id, const QString &column, const QString &value)
{
    const QString name = orderItemColumn(column);
    // The ID column is refused here as well, so a text edit cannot renumber a position.
    if (name.isEmpty() || isProtectedColumn(name))
        return m_db.fail(QStringLiteral("update"), QStringLiteral("no such column %1").arg(column));
    return m_db.execOnRow(QLatin1String("UPDATE OrderItems SET ") + OrbaSchema::quoted(name)
            + QLatin1String(" = ? WHERE ID = ?"),
        { value, id }, positionMissing(id));
}

QString PositionStore::orderItemText(qint64 id, const QString &column) const
{
    // An unknown column gives an empty text, the same result as an absent position or an empty
    // value.
    const QString name = orderItemColumn(column);
    if (name.isEmpty())
        return {};
    const QStringList rows = m_db.rowsOfColumn(
        QLatin1String("SELECT ") + OrbaSchema::quoted(name) + QLatin1String(" FROM OrderItems WHERE ID = ?"),
        { id });
    // value(0) yields an empty string when no row came back.
    return rows.value(0);
}

QStringList PositionStore::orderItemLines(qint64 id) const
{
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT * FROM OrderItems WHERE ID = ?"));
    query.addBindValue(id);
    QStringList lines;
    // A failed query and a missing row both give an empty list.
    if (!query.exec() || !query.next())
        return lines;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString value = record.value(i).toString();
        // NULL columns convert to empty text, so they are left out along with the empty ones.
        if (!value.isEmpty())
            lines << record.fieldName(i) + QLatin1Char('=') + value;
    }
    return lines;
}

QList<QSqlRecord> PositionStore::activeOrderItems(bool done) const
{
    QList<QSqlRecord> rows;
    QSqlQuery query(m_db.connection());
    // Forward-only because the rows are read once, in order; each record is copied into the list.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM OrderItems WHERE Aktiv = 1 AND ") + statusCondition(done)
            + QStringLiteral(" ORDER BY ID")))
        return rows;
    while (query.next())
        rows << query.record();
    return rows;
}

bool PositionStore::filterOrderItems(QSqlQueryModel &model, const QString &field, const QString &value) const
{
    const QString column = orderItemColumn(field);
    if (column.isEmpty()) {
        m_db.logLine(QStringLiteral("ERROR: "), QStringLiteral("No column %1 in OrderItems").arg(field));
        return false;
    }
    QSqlQuery query(m_db.connection());
    query.prepare(QLatin1String("SELECT * FROM OrderItems WHERE ") + OrbaSchema::quoted(column)
        + QLatin1String(" = ? ORDER BY ID"));
    // The words true and false, in any case, are bound as 1 and 0 to match the flag columns; any
    // other value is bound as text.
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        query.addBindValue(1);
    else if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        query.addBindValue(0);
    else
        query.addBindValue(value);
    // The result of exec is not checked here; the return value comes from the model's lastError
    // after it takes the query.
    query.exec();
    model.setQuery(std::move(query));
    return !model.lastError().isValid();
}

bool PositionStore::openTable(QSqlQueryModel &model, const QString &table) const
{
    const QSqlDatabase db = m_db.connection();
    // The name is looked up among the existing tables and views, and the found spelling is quoted,
    // so only a real table name reaches the SQL.
    const QStringList known = db.tables(QSql::Tables) + db.tables(QSql::Views);
    const qsizetype at = Text::indexOfIgnoreCase(known, table);
    if (at < 0) {
        m_db.logLine(QStringLiteral("ERROR: "), QStringLiteral("No table %1").arg(table));
        return false;
    }
    model.setQuery(QLatin1String("SELECT * FROM ") + OrbaSchema::quoted(known.at(at)), db);
    return !model.lastError().isValid();
}
