/*
 * Reads and writes the print tables of the workbench database over the connection taken from the
 * OrbaDatabase at construction. A failing query stores the driver's error text through fail() in
 * the mutable m_error that errorText() returns, and the call answers false or an empty list.
 * printFormats() reads the templates, replacePrintRows() swaps the scratch rows in one
 * transaction, and printRows() reads them back through QryParamPrint with the same column order
 * used for the inserts. positions() and parties() turn position records and master data into
 * OrderPosition lines and PrintParties.
 */
#include "printing/printstore.h"

#include "data/orbadatabase.h"
#include "text.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Reads a column by its index, so every index below must follow the column order of its SELECT.
QString text(const QSqlQuery &query, int column)
{
    return query.value(column).toString();
}

} // namespace

PrintStore::PrintStore(OrbaDatabase &database)
    : m_database(database)
    , m_db(database.connection())
{ }

// Const because m_error is mutable, so the reading methods can record errors too; it always
// answers false, so a caller can write exec() || fail(...) and return the result.
bool PrintStore::fail(const QString &text) const
{
    m_error = text;
    return false;
}

QList<PrintFormatEntry> PrintStore::printFormats() const
{
    QList<PrintFormatEntry> rows;
    QSqlQuery query(m_db);
    if (!query.exec(
            QStringLiteral("SELECT cltyp, clutyp, variante, Header, Params1, Params2, Params3, Params4, "
                           "Params5 FROM PrintFormat ORDER BY rowid"))) {
        fail(query.lastError().text());
        return rows;
    }
    while (query.next()) {
        // The first three columns fill the entry's leading members in declaration order; the texts
        // are filled just below, Params1 to Params5 going to params[0] to params[4].
        PrintFormatEntry row { text(query, 0), text(query, 1), text(query, 2), {} };
        row.texts.header = text(query, 3);
        for (int i = 0; i < 5; ++i)
            row.texts.params[i] = text(query, 4 + i);
        rows.append(row);
    }
    return rows;
}

bool PrintStore::clearPrintRows()
{
    QSqlQuery query(m_db);
    // fail() runs only when exec() fails, and its false becomes the answer.
    return query.exec(QStringLiteral("DELETE FROM PrintTable")) || fail(query.lastError().text());
}

bool PrintStore::replacePrintRows(const QList<PrintRow> &rows)
{
    // The delete and all inserts share one transaction, so a failure part way is rolled back and
    // the previous scratch rows stay.
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    QSqlQuery query(m_db);
    bool ok = query.exec(QStringLiteral("DELETE FROM PrintTable"));
    ok = ok
        && query.prepare(
            QStringLiteral("INSERT INTO PrintTable (header, params1, params2, params3, params4, params5, "
                           "options, fitter, ReferenceName, eyeside, exchange, DeliveryDate, Notice) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The loop stops at the first failed exec(), and the failed delete or prepare keeps it from
    // starting at all.
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        const PrintRow &row = rows.at(i);
        // Values are bound positionally and must match the thirteen placeholders: header, the five
        // params, then the seven strings in column order.
        query.addBindValue(row.texts.header);
        for (const QString &p : row.texts.params)
            query.addBindValue(p);
        for (const QString *v : { &row.options, &row.fitter, &row.referenceName, &row.eyeSide, &row.exchange,
                 &row.deliveryDate, &row.notice })
            query.addBindValue(*v);
        ok = query.exec();
    }
    if (ok && m_db.commit())
        return true;
    // The query's error is taken when it has one; after a failed commit the query has none, so the
    // connection's error is reported.
    fail(query.lastError().isValid() ? query.lastError().text() : m_db.lastError().text());
    m_db.rollback();
    return false;
}

QList<PrintRow> PrintStore::printRows() const
{
    QList<PrintRow> rows;
    QSqlQuery query(m_db);
    // Forward-only because the rows are read once, in order.
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT header, params1, params2, params3, params4, params5, options, fitter, "
                           "ReferenceName, eyeside, exchange, DeliveryDate, Notice FROM QryParamPrint"))) {
        fail(query.lastError().text());
        return rows;
    }
    while (query.next()) {
        PrintRow row;
        row.texts.header = text(query, 0);
        for (int i = 0; i < 5; ++i)
            row.texts.params[i] = text(query, 1 + i);
        row.options = text(query, 6);
        row.fitter = text(query, 7);
        row.referenceName = text(query, 8);
        row.eyeSide = text(query, 9);
        row.exchange = text(query, 10);
        row.deliveryDate = text(query, 11);
        row.notice = text(query, 12);
        rows.append(row);
    }
    return rows;
}

// Each record becomes "column=value" lines, empty values included; a record with ID 7 and column
// AXIS holding 90 gives "ID=7" and "AXIS=90", and ID is read by name, not position.
QList<PrintStore::Position> PrintStore::positions(bool done) const
{
    QList<Position> list;
    for (const QSqlRecord &record : m_database.positions().activeOrderItems(done)) {
        QStringList lines;
        lines.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            lines.append(record.fieldName(c) + u'=' + record.value(c).toString());
        list.append({ record.value(QStringLiteral("ID")).toLongLong(), OrderPosition(lines) });
    }
    return list;
}

PrintParties PrintStore::parties(const TAddress &maker) const
{
    PrintParties p;
    const MasterDataStore &master = m_database.masterData();
    // Without a client row the optician's fields stay empty while the maker's fields are still
    // filled.
    if (const std::optional<ClientData> client = master.client()) {
        p.clientName = client->clientName;
        p.clientId = client->clientId;
        p.street = client->street;
        // Zip and city are joined with one blank and passed through Text::trim, so a missing zip
        // or city does not leave the blank dangling.
        p.zipCity = Text::trim(QString(client->zip + u' ' + client->city));
        p.phone = client->phone;
        p.fax = client->fax;
    }
    p.makerName = maker.Name;
    p.makerStreet = maker.Street;
    p.makerZipCity = Text::trim(QString(maker.Zip + u' ' + maker.City));
    p.makerFax = maker.Fax;
    p.makerPhone = maker.Phone;
    return p;
}

QStringList PrintStore::positionColumns() const
{
    return m_database.positions().orderItemColumns();
}
