/*
 * Reads lens materials and the material assistant's criteria from the shared connection and maps
 * each row to a plain struct. A failure to prepare or run a query comes back as an empty list or
 * no value rather than an error.
 */
#include "data/materialstore.h"

#include "data/orbadatabase.h"
#include "data/orbaschema.h"

#include <QSqlQuery>

namespace {

// Reads columns by name, so it works with SELECT * whatever the table's column order; a NULL or
// absent column gives the type's zero value.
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

QList<MaterialRow> MaterialStore::materials(int typ) const
{
    QList<MaterialRow> rows;
    QSqlQuery query(m_db.connection());
    query.prepare(QStringLiteral("SELECT * FROM Materialien WHERE Typ = ? ORDER BY Reihenfolge, Name"));
    query.addBindValue(typ);
    if (query.exec())
        while (query.next())
            rows << materialOf(query);
    return rows;
}

std::optional<MaterialRow> MaterialStore::material(const QString &name) const
{
    QSqlQuery query(m_db.connection());
    // Name has COLLATE NOCASE in the schema, so this equality ignores ASCII case; among duplicates
    // the oldest row wins.
    query.prepare(QStringLiteral("SELECT * FROM Materialien WHERE Name = ? ORDER BY rowid LIMIT 1"));
    query.addBindValue(name);
    if (query.exec() && query.next())
        return materialOf(query);
    return std::nullopt;
}

QList<MatCriterion> MaterialStore::matCriteria(bool soft, const QString &category) const
{
    QList<MatCriterion> rows;
    QSqlQuery query(m_db.connection());
    // Only one of two fixed column names is put into the SQL text; the category is bound.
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

QStringList MaterialStore::materialsByCriterion(int typ, int column) const
{
    // The column number becomes part of the SQL text, so it is checked against the Crit range
    // first; outside it the result is empty.
    if (column < OrbaSchema::kFirstCritColumn || column > OrbaSchema::kLastCritColumn)
        return {};
    const QString crit = QStringLiteral("Crit%1").arg(column);
    // Ascending rank puts rank 1 first, and rank 0 (does not apply) is filtered out. With the
    // seeded rigid rows, Crit11 holds ranks 3, 2, 1 for Reihenfolge 1, 2, 3, so the names come out
    // in reverse Reihenfolge.
    return m_db.rowsOfColumn(
        QStringLiteral("SELECT Name FROM Materialien WHERE Typ = ? AND %1 <> 0 ORDER BY %1, rowid").arg(crit),
        { typ });
}
