/*
 * Builds the dispatch order file's pieces. It makes the file path from the send time and turns one
 * OrderItems database row into a TOrderItemTag. Each non-banned, non-empty column goes into the
 * configuration slot at that column's index. isBannedColumn decides which columns stay out,
 * because they are already carried by the item's own fields.
 */
#include "dispatch/orderfile.h"

#include <QDir>
#include <QSqlRecord>
#include <QStringList>

QString orderFileName(const QString &ordersFolder, const QDateTime &now)
{
    // The time goes down to seconds only, so the name sorts in send order; for example 2024-03-05
    // 14:07:09 becomes "2024-03-05-14-07-09.XML" inside ordersFolder.
    return QDir(ordersFolder)
        .filePath(now.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QStringLiteral(".XML"));
}

bool isBannedColumn(const QString &column)
{
    // These columns fill the item's fixed fields (article, commission, date, ID) or are
    // bookkeeping, so they must not appear again as parameter values.
    static const QStringList banned { QStringLiteral("Typ"), QStringLiteral("UTyp"), QStringLiteral("ImDate"),
        QStringLiteral("ImUser"), QStringLiteral("deliveryDate"), QStringLiteral("referenceName"),
        QStringLiteral("ClientId"), QStringLiteral("ID"), QStringLiteral("Aktiv"),
        QStringLiteral("orderItemStatus") };
    return banned.contains(column, Qt::CaseSensitive);
}

std::optional<TOrderItemTag> orderItemFromRow(const QSqlRecord &row, QString *error)
{
    const auto text = [&row](const char *column) { return row.value(QLatin1String(column)).toString(); };
    TOrderItemTag item;
    item.articleName = text("Typ") + u'-' + text("UTyp");
    item.referenceName = text("referenceName");
    item.deliveryDate = text("deliveryDate");
    // Reference and address are always sent as "1", whatever the row holds.
    item.referenceID = QStringLiteral("1");
    item.adressID = QStringLiteral("1");
    // The maker tells the positions of one file apart by this.
    item.clientOrderItemID = text("ID");
    // The slot is the column's index in the row, not a running count. Skipped columns leave their
    // slots untouched, and a late column can overflow even when few slots are used.
    for (int i = 0; i < row.count(); ++i) {
        const QString column = row.fieldName(i);
        const QString value = row.value(i).toString();
        if (isBannedColumn(column) || value.isEmpty())
            continue;
        if (i >= TOrderItemTag::SlotCount) {
            // The error text names the position's ID and the first column that had no slot; error
            // may be null, in which case only the empty result reports it.
            if (error)
                *error = QStringLiteral("position %1: no slot for column %2")
                             .arg(item.clientOrderItemID, column);
            return std::nullopt;
        }
        item.Configuration[size_t(i)].templateID = column;
        item.Configuration[size_t(i)].selectedValue = value;
    }
    return item;
}
