/*
 * Reads and writes the master data tables through OrbaDatabase. Each method builds one statement
 * and runs it on the shared connection; write failures are recorded and logged through
 * OrbaDatabase's exec(), execOnRow() or fail(). The client and Supplier tables are used as
 * single-row tables, reached through their lowest rowid. Fitters and commission names are read as
 * lists.
 */
#include "data/masterdatastore.h"

#include "data/orbadatabase.h"
#include "text.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<ClientData> MasterDataStore::client() const
{
    ClientData c;
    // The query is built before the open check; on a closed database the method returns nullopt
    // without running it.
    QSqlQuery query(m_db.connection());
    if (!m_db.isOpen()
        || !query.exec(
            QStringLiteral("SELECT clientName, clientid, street, zip, city, isoCountryCode, phone, fax, "
                           "responsemail FROM client ORDER BY rowid LIMIT 1")))
        return std::nullopt;
    // A readable but empty table gives a default ClientData, so callers can tell "no row yet" from
    // "table unreadable" (nullopt).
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

bool MasterDataStore::saveClient(const ClientData &c)
{
    QSqlDatabase db = m_db.connection();
    // Reading the first rowid and writing the row belong to one transaction, and the rollback
    // below undoes a failed write.
    if (!db.transaction())
        return m_db.fail(QStringLiteral("save client"), db.lastError().text());
    const QVariantList values { c.clientName, c.clientId, c.street, c.zip, c.city, c.isoCountryCode, c.phone,
        c.fax, c.responseMail };
    QSqlQuery first(db);
    const bool hasRow
        = first.exec(QStringLiteral("SELECT rowid FROM client ORDER BY rowid LIMIT 1")) && first.next();
    bool ok;
    if (hasRow) {
        QVariantList bound = values;
        // The rowid is bound last, for the WHERE of the UPDATE, after the nine column values.
        bound << first.value(0);
        // Releases the SELECT before the UPDATE runs on the same connection.
        first.finish();
        ok = m_db.exec(
            QStringLiteral("UPDATE client SET clientName = ?, clientid = ?, street = ?, zip = ?, city = ?, "
                           "isoCountryCode = ?, phone = ?, fax = ?, responsemail = ? WHERE rowid = ?"),
            bound);
    } else {
        ok = m_db.exec(
            QStringLiteral("INSERT INTO client (clientName, clientid, street, zip, city, isoCountryCode, "
                           "phone, fax, responsemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
    if (!ok || !db.commit()) {
        // A failed exec() has already logged itself through fail(); only a failed commit is logged
        // here, so each failure is logged once.
        if (ok)
            m_db.fail(QStringLiteral("save client"), db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

SupplierData MasterDataStore::supplier() const
{
    SupplierData s;
    QSqlQuery query(m_db.connection());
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

QStringList MasterDataStore::fitters() const
{
    return m_db.rowsOfColumn(QStringLiteral("SELECT Anpasser FROM anpassd ORDER BY ID"));
}

bool MasterDataStore::addFitter(const QString &name)
{
    return m_db.exec(QStringLiteral("INSERT INTO anpassd (Anpasser) VALUES (?)"), { name });
}

bool MasterDataStore::deleteFitter(qint64 id)
{
    return m_db.exec(QStringLiteral("DELETE FROM anpassd WHERE ID = ?"), { id });
}

bool MasterDataStore::isFitterName(const QString &name)
{
    // A name that Text::trim leaves empty, such as one of spaces only, is refused.
    return !Text::trim(name).isEmpty();
}

bool MasterDataStore::renameFitter(qint64 id, const QString &name)
{
    if (!isFitterName(name))
        return m_db.fail(QStringLiteral("rename fitter"), QStringLiteral("empty fitter name"));
    // When no row changed, the ID is gone; that failure is reported with the fitter's id in the
    // text.
    return m_db.execOnRow(QStringLiteral("UPDATE anpassd SET Anpasser = ? WHERE ID = ?"), { name, id },
        QStringLiteral("fitter %1 not found").arg(id));
}

QStringList MasterDataStore::referenceNames() const
{
    return m_db.rowsOfColumn(QStringLiteral("SELECT Kommission FROM ReferenceName ORDER BY rowid"));
}

bool MasterDataStore::addReferenceName(const QString &name)
{
    return m_db.exec(QStringLiteral("INSERT INTO ReferenceName (Kommission) VALUES (?)"), { name });
}
