#include "data/orbadatabase.h"

#include "data/orbaschema.h"
#include "logfile.h"
#include "text.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <atomic>
#include <pwd.h>
#include <unistd.h>

namespace {

QString uniqueConnectionName(const QString &base)
{
    static std::atomic<int> counter { 0 };
    return base + QLatin1Char('#') + QString::number(++counter);
}

// Columns that position lines never write: the key and the columns the insert and the
// marking own.
bool isProtectedColumn(const QString &column)
{
    return column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

} // namespace

OrbaDatabase::OrbaDatabase(QString connectionName)
    : m_connectionName(uniqueConnectionName(connectionName))
    , m_clock([] { return QDateTime::currentDateTime(); })
{ }

OrbaDatabase::~OrbaDatabase()
{
    close();
}

void OrbaDatabase::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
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
    if (!migrate()) {
        close(); // keeps errorText()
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
    m_columns.clear();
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

bool OrbaDatabase::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection());
    if (!query.prepare(statement))
        return fail(statement, query.lastError().text());
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return fail(statement, query.lastError().text());
    return true;
}

bool OrbaDatabase::migrate()
{
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(QStringLiteral("schema version"), query.lastError().text());
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion)
        return fail(QStringLiteral("schema version"),
            QStringLiteral("database version %1 is newer than this program (%2)")
                .arg(version)
                .arg(kSchemaVersion));
    if (version == kSchemaVersion)
        return true;

    const QList<OrbaSchema::Step> steps = OrbaSchema::steps();
    if (!db.transaction())
        return fail(QStringLiteral("migration"), db.lastError().text());
    for (int v = version; v < kSchemaVersion; ++v) {
        for (const OrbaSchema::Statement &s : steps.at(v)) {
            if (!exec(s.sql, s.values)) {
                db.rollback();
                return false;
            }
        }
    }
    if (!exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !db.commit()) {
        if (m_error.isEmpty())
            m_error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// ---- order positions ----

QStringList OrbaDatabase::orderItemColumns() const
{
    if (m_columns.isEmpty() && isOpen()) {
        const QSqlRecord record = connection().record(QStringLiteral("OrderItems"));
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
    }
    return m_columns;
}

QString OrbaDatabase::orderItemColumn(const QString &name) const
{
    const QStringList columns = orderItemColumns();
    const qsizetype i = Text::indexOfIgnoreCase(columns, name);
    return i < 0 ? QString() : columns.at(i);
}

QString OrbaDatabase::filterStatement(bool done)
{
    return done ? QStringLiteral("SELECT * FROM OrderItems WHERE orderItemStatus = 1 ORDER BY ID")
                : QStringLiteral("SELECT * FROM OrderItems WHERE orderItemStatus = 0 ORDER BY ID");
}

bool OrbaDatabase::insertOrderItem(
    const QStringList &lines, const QString &user, const QString &clientId, qint64 *newId)
{
    if (!isOpen())
        return fail(QStringLiteral("insert"), QStringLiteral("database not open"));

    // Last line of a name wins; the order of first appearance is kept.
    QStringList names;
    QHash<QString, QString> values;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = Text::trim(QStringView(line).left(eq));
        const QString value = Text::trim(QStringView(line).mid(eq + 1));
        if (name.isEmpty() || value.isEmpty())
            continue;
        const QString column = orderItemColumn(name);
        if (column.isEmpty() || isProtectedColumn(column)) {
            logLine(QStringLiteral("DATABASE: "),
                QStringLiteral("position line %1 refused: no such column").arg(name));
            continue;
        }
        if (!values.contains(column))
            names << column;
        values.insert(column, value);
    }

    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(QStringLiteral("insert"), db.lastError().text());

    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO OrderItems (ImUser, ImDate, ClientId) VALUES (?, ?, ?)"));
    // A null text would bind as NULL; the columns hold text, possibly empty.
    insert.addBindValue(user.isNull() ? QLatin1String("") : user);
    insert.addBindValue(dateTimeText(m_clock()));
    insert.addBindValue(clientId.isNull() ? QLatin1String("") : clientId);
    if (!insert.exec()) {
        const QString text = insert.lastError().text();
        db.rollback();
        return fail(QStringLiteral("insert"), text);
    }
    const qint64 id = insert.lastInsertId().toLongLong();

    if (!names.isEmpty()) {
        QStringList assignments;
        QVariantList bound;
        for (const QString &column : names) {
            assignments << OrbaSchema::quoted(column) + QLatin1String(" = ?");
            bound << values.value(column);
        }
        bound << id;
        if (!exec(QLatin1String("UPDATE OrderItems SET ") + assignments.join(QLatin1String(", "))
                    + QLatin1String(" WHERE ID = ?"),
                bound)) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        const QString text = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("insert"), text);
    }
    if (newId)
        *newId = id;
    return true;
}

bool OrbaDatabase::markOrdersSent(QStringList ids, const QString &medium)
{
    if (ids.isEmpty())
        return true;
    if (!isOpen()) {
        fail(QStringLiteral("mark"), QStringLiteral("database not open"));
        return false;
    }
    QSqlDatabase db = connection();
    if (!db.transaction()) {
        fail(QStringLiteral("mark"), db.lastError().text());
        return false;
    }
    const QString today = dateText(m_clock().date());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE OrderItems SET Bestellmedium = ?, generationDate = ?, "
                                 "orderItemStatus = 1, Aktiv = 0 WHERE ID = ?"));
    for (const QString &text : std::as_const(ids)) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        query.addBindValue(medium);
        query.addBindValue(today);
        query.addBindValue(id);
        // A position deleted meanwhile is no failure: the others were still sent.
        if (!ok || !query.exec()) {
            const QString reason = ok ? query.lastError().text() : QString();
            db.rollback();
            fail(QStringLiteral("mark"), QStringLiteral("position %1 not marked %2").arg(text, reason));
            return false;
        }
    }
    if (!db.commit()) {
        fail(QStringLiteral("mark"), db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool OrbaDatabase::duplicateOrderItem(qint64 id, const QString &user, qint64 *newId)
{
    // Everything that describes the lens is copied; creator, time and order state start afresh.
    static const QStringList fresh { QStringLiteral("ID"), QStringLiteral("ImUser"), QStringLiteral("ImDate"),
        QStringLiteral("Aktiv"), QStringLiteral("orderItemStatus"), QStringLiteral("Bestellmedium"),
        QStringLiteral("generationDate") };
    QStringList copied;
    for (const QString &c : orderItemColumns())
        if (Text::indexOfIgnoreCase(fresh, c) < 0)
            copied << OrbaSchema::quoted(c);
    const QString list = copied.join(QLatin1String(", "));
    QSqlQuery query(connection());
    query.prepare(QLatin1String("INSERT INTO OrderItems (") + list
        + QLatin1String(", ImUser, ImDate) SELECT ") + list
        + QLatin1String(", ?, ? FROM OrderItems WHERE ID = ?"));
    query.addBindValue(user);
    query.addBindValue(dateTimeText(m_clock()));
    query.addBindValue(id);
    if (!query.exec())
        return fail(QStringLiteral("duplicate"), query.lastError().text());
    if (query.numRowsAffected() != 1)
        return fail(QStringLiteral("duplicate"), QStringLiteral("position %1 not found").arg(id));
    if (newId)
        *newId = query.lastInsertId().toLongLong();
    return true;
}

bool OrbaDatabase::setOrderItemActive(qint64 id, bool active)
{
    return exec(QStringLiteral("UPDATE OrderItems SET Aktiv = ? WHERE ID = ?"), { active ? 1 : 0, id });
}

bool OrbaDatabase::setOrderItemsActive(bool done, bool active)
{
    return exec(QStringLiteral("UPDATE OrderItems SET Aktiv = ? WHERE orderItemStatus = ?"),
        { active ? 1 : 0, done ? 1 : 0 });
}

bool OrbaDatabase::deleteOrderItem(qint64 id)
{
    return exec(QStringLiteral("DELETE FROM OrderItems WHERE ID = ?"), { id });
}

bool OrbaDatabase::setOrderItemText(qint64 id, const QString &column, const QString &value)
{
    const QString name = orderItemColumn(column);
    if (name.isEmpty() || isProtectedColumn(name))
        return fail(QStringLiteral("update"), QStringLiteral("no such column %1").arg(column));
    return exec(QLatin1String("UPDATE OrderItems SET ") + OrbaSchema::quoted(name)
            + QLatin1String(" = ? WHERE ID = ?"),
        { value, id });
}

QString OrbaDatabase::orderItemText(qint64 id, const QString &column) const
{
    const QString name = orderItemColumn(column);
    if (name.isEmpty())
        return {};
    const QStringList rows = rowsOfColumn(
        QLatin1String("SELECT ") + OrbaSchema::quoted(name) + QLatin1String(" FROM OrderItems WHERE ID = ?"),
        { id });
    return rows.value(0);
}

QStringList OrbaDatabase::orderItemLines(qint64 id) const
{
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT * FROM OrderItems WHERE ID = ?"));
    query.addBindValue(id);
    QStringList lines;
    if (!query.exec() || !query.next())
        return lines;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString value = record.value(i).toString();
        if (!value.isEmpty())
            lines << record.fieldName(i) + QLatin1Char('=') + value;
    }
    return lines;
}

// ---- master data ----

QStringList OrbaDatabase::rowsOfColumn(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(connection());
    QStringList rows;
    if (!query.prepare(statement))
        return rows;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return rows;
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

std::optional<ClientData> OrbaDatabase::client() const
{
    ClientData c;
    QSqlQuery query(connection());
    if (!isOpen()
        || !query.exec(
            QStringLiteral("SELECT clientName, clientid, street, zip, city, isoCountryCode, phone, fax, "
                           "responsemail FROM client ORDER BY rowid LIMIT 1")))
        return std::nullopt;
    if (!query.next())
        return c;
    c.clientName = query.value(0).toString();
    c.clientId = query.value(1).toString();
    c.street = query.value(2).toString();
    c.zip = query.value(3).toString();
    c.city = query.value(4).toString();
    c.isoCountryCode = query.value(5).toString();
    c.phone = query.value(6).toString();
    c.fax = query.value(7).toString();
    c.responseMail = query.value(8).toString();
    return c;
}

bool OrbaDatabase::saveClient(const ClientData &c)
{
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(QStringLiteral("save client"), db.lastError().text());
    const QVariantList values { c.clientName, c.clientId, c.street, c.zip, c.city, c.isoCountryCode, c.phone,
        c.fax, c.responseMail };
    QSqlQuery first(db);
    const bool hasRow
        = first.exec(QStringLiteral("SELECT rowid FROM client ORDER BY rowid LIMIT 1")) && first.next();
    bool ok;
    if (hasRow) {
        QVariantList bound = values;
        bound << first.value(0);
        first.finish();
        ok = exec(
            QStringLiteral("UPDATE client SET clientName = ?, clientid = ?, street = ?, zip = ?, city = ?, "
                           "isoCountryCode = ?, phone = ?, fax = ?, responsemail = ? WHERE rowid = ?"),
            bound);
    } else {
        ok = exec(
            QStringLiteral("INSERT INTO client (clientName, clientid, street, zip, city, isoCountryCode, "
                           "phone, fax, responsemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
    if (!ok || !db.commit()) {
        if (ok)
            fail(QStringLiteral("save client"), db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

SupplierData OrbaDatabase::supplier() const
{
    SupplierData s;
    QSqlQuery query(connection());
    if (query.exec(
            QStringLiteral("SELECT ServiceTelefon, Telefon, Telefax, email FROM Supplier ORDER BY rowid "
                           "LIMIT 1"))
        && query.next()) {
        s.serviceTelefon = query.value(0).toString();
        s.telefon = query.value(1).toString();
        s.telefax = query.value(2).toString();
        s.email = query.value(3).toString();
    }
    return s;
}

QStringList OrbaDatabase::fitters() const
{
    return rowsOfColumn(QStringLiteral("SELECT Anpasser FROM anpassd ORDER BY ID"));
}

bool OrbaDatabase::addFitter(const QString &name)
{
    return exec(QStringLiteral("INSERT INTO anpassd (Anpasser) VALUES (?)"), { name });
}

bool OrbaDatabase::deleteFitter(qint64 id)
{
    return exec(QStringLiteral("DELETE FROM anpassd WHERE ID = ?"), { id });
}

QStringList OrbaDatabase::referenceNames() const
{
    return rowsOfColumn(QStringLiteral("SELECT Kommission FROM ReferenceName ORDER BY rowid"));
}

bool OrbaDatabase::addReferenceName(const QString &name)
{
    return exec(QStringLiteral("INSERT INTO ReferenceName (Kommission) VALUES (?)"), { name });
}

// ---- materials and print templates ----

namespace {

MaterialRow materialOf(const QSqlQuery &q)
{
    MaterialRow m;
    m.name = q.value(QStringLiteral("Name")).toString();
    m.typ = q.value(QStringLiteral("Typ")).toInt();
    m.order = q.value(QStringLiteral("Reihenfolge")).toInt();
    m.nh = q.value(QStringLiteral("nh")).toDouble();
    m.description = q.value(QStringLiteral("Description")).toString();
    m.usage = q.value(QStringLiteral("Usage")).toString();
    m.formula = q.value(QStringLiteral("Formula")).toString();
    m.dk = q.value(QStringLiteral("DK")).toInt();
    m.weight = q.value(QStringLiteral("Weight")).toDouble();
    m.rockwell = q.value(QStringLiteral("Rockwell")).toInt();
    m.shore = q.value(QStringLiteral("Shore")).toInt();
    m.uv = q.value(QStringLiteral("UV")).toBool();
    m.defaultColor = q.value(QStringLiteral("DefaultColor")).toString();
    m.colors = q.value(QStringLiteral("Colors")).toString();
    return m;
}

} // namespace

QList<MaterialRow> OrbaDatabase::materials(int typ) const
{
    QList<MaterialRow> rows;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT * FROM Materialien WHERE Typ = ? ORDER BY Reihenfolge, Name"));
    query.addBindValue(typ);
    if (query.exec())
        while (query.next())
            rows << materialOf(query);
    return rows;
}

std::optional<MaterialRow> OrbaDatabase::material(const QString &name) const
{
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT * FROM Materialien WHERE Name = ? ORDER BY rowid LIMIT 1"));
    query.addBindValue(name);
    if (query.exec() && query.next())
        return materialOf(query);
    return std::nullopt;
}

QList<MatCriterion> OrbaDatabase::matCriteria(bool soft, const QString &category) const
{
    QList<MatCriterion> rows;
    QSqlQuery query(connection());
    query.prepare(
        QString(QStringLiteral("SELECT Soft, RGP, Category, Criteria FROM MatSelection WHERE %1 = 1 "
                               "AND Category = ? ORDER BY ID"))
            .arg(soft ? QStringLiteral("Soft") : QStringLiteral("RGP")));
    query.addBindValue(category);
    if (query.exec())
        while (query.next())
            rows << MatCriterion { query.value(0).toBool(), query.value(1).toBool(),
                query.value(2).toString(), query.value(3).toString() };
    return rows;
}

QStringList OrbaDatabase::materialsByCriterion(int typ, int column) const
{
    if (column < OrbaSchema::kFirstCritColumn || column > OrbaSchema::kLastCritColumn)
        return {};
    const QString crit = QStringLiteral("Crit%1").arg(column);
    return rowsOfColumn(
        QStringLiteral("SELECT Name FROM Materialien WHERE Typ = ? AND %1 <> 0 ORDER BY %1, rowid").arg(crit),
        { typ });
}

std::optional<PrintFormatRow> OrbaDatabase::printFormat(
    const QString &cltyp, const QString &clutyp, const QString &variante) const
{
    QSqlQuery query(connection());
    query.prepare(
        QStringLiteral("SELECT Header, Params1, Params2, Params3, Params4, Params5 FROM PrintFormat "
                       "WHERE cltyp = ? AND clutyp = ? AND variante = ? ORDER BY rowid LIMIT 1"));
    query.addBindValue(cltyp);
    query.addBindValue(clutyp);
    query.addBindValue(variante);
    if (!query.exec() || !query.next())
        return std::nullopt;
    PrintFormatRow row;
    row.header = query.value(0).toString();
    for (int i = 0; i < 5; ++i)
        row.params[i] = query.value(i + 1).toString();
    return row;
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

bool OrbaDatabase::filterOrderItems(QSqlQueryModel &model, const QString &field, const QString &value) const
{
    const QString column = orderItemColumn(field);
    if (column.isEmpty()) {
        logLine(QStringLiteral("ERROR: "), QStringLiteral("No column %1 in OrderItems").arg(field));
        return false;
    }
    QSqlQuery query(connection());
    query.prepare(QLatin1String("SELECT * FROM OrderItems WHERE ") + OrbaSchema::quoted(column)
        + QLatin1String(" = ? ORDER BY ID"));
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        query.addBindValue(1);
    else if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        query.addBindValue(0);
    else
        query.addBindValue(value);
    query.exec();
    model.setQuery(std::move(query));
    return !model.lastError().isValid();
}

bool OrbaDatabase::openTable(QSqlQueryModel &model, const QString &table) const
{
    const QSqlDatabase db = connection();
    const QStringList known = db.tables(QSql::Tables) + db.tables(QSql::Views);
    const qsizetype at = Text::indexOfIgnoreCase(known, table);
    if (at < 0) {
        logLine(QStringLiteral("ERROR: "), QStringLiteral("No table %1").arg(table));
        return false;
    }
    model.setQuery(QLatin1String("SELECT * FROM ") + OrbaSchema::quoted(known.at(at)), db);
    return !model.lastError().isValid();
}
