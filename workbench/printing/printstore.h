#pragma once

#include "catalog/catalogrecords.h"
#include "order/orderposition.h"
#include "printing/printformat.h"
#include "printing/printlayout.h"
#include "printing/printrow.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class OrbaDatabase;

// The print side of the workbench database: the template table, the scratch table that
// holds the rows of the print being made (read back through QryParamPrint), the positions
// of the order-list prints and the sender and maker on the form. Every value is bound.
class PrintStore
{
public:
    explicit PrintStore(OrbaDatabase &database);

    // One active position of the order list, as lines "column=value" in column order
    // (empty values too, so every column can fill its placeholder).
    struct Position
    {
        qint64 id = 0;
        OrderPosition lines;
    };

    QList<PrintFormatEntry> printFormats() const; // in table order
    bool clearPrintRows();
    // Empties the scratch rows and stores these in one transaction.
    bool replacePrintRows(const QList<PrintRow> &rows);
    QList<PrintRow> printRows() const; // what the print reads, in insert order

    // Active positions, open (done false) or done (done true), by ID.
    QList<Position> positions(bool done) const;
    // The columns of a stored position, in table order.
    QStringList positionColumns() const;

    // The optician (first row of client) and the maker as the catalog's main address names
    // it, the address the online order goes to.
    PrintParties parties(const TAddress &maker) const;

    QString errorText() const { return m_error; }

private:
    bool fail(const QString &text) const;

    OrbaDatabase &m_database;
    QSqlDatabase m_db;
    mutable QString m_error;
};
