/*
 * Tests for the order-file helpers: orderFileName(), which builds a file path in the orders folder
 * from the send time, and orderItemFromRow(), which turns a position row into an order item. row()
 * builds records of string fields in a fixed column order. That order matters because the column's
 * position decides which configuration slot a value fills.
 */
#include "dispatch/orderfile.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A position row with the given columns in this order.
QSqlRecord row(const QList<QPair<QString, QString>> &columns)
{
    // Every field is typed as a string and appended in the order given, so a column's index in the
    // list is its index in the record.
    QSqlRecord record;
    for (const auto &[name, value] : columns) {
        QSqlField field(name, QMetaType(QMetaType::QString));
        field.setValue(value);
        record.append(field);
    }
    return record;
}

TEST(OrderFile, NamedAfterTheSendTimeInTheOrdersFolder)
{
    // With or without a trailing slash, the folder and the file name are joined by one separator.
    // The name is year-month-day-hour-minute-second plus ".XML".
    EXPECT_EQ(orderFileName(QStringLiteral("/opt/orba/ORDERS"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
        QStringLiteral("/opt/orba/ORDERS/2026-01-02-03-04-05.XML"));
    EXPECT_EQ(
        orderFileName(QStringLiteral("/opt/orba/ORDERS/"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
        QStringLiteral("/opt/orba/ORDERS/2026-12-31-23-59-58.XML"));
}

// The first seven columns (0 to 6) go to named fields, with Typ and UTyp joined as "Fluorat-ST".
// RadiusBasecurve at column 7 fills slot 7. Diameter at 8 is empty, so slot 8 stays unfilled. The
// lower-case "typ" at 9 is treated as an ordinary slot, and SIDE fills slot 10.
TEST(OrderFile, APositionCarriesItsIdAndItsValuesInTheSlotsOfTheirColumns)
{
    QString error;
    const auto item
        = orderItemFromRow(row({ { QStringLiteral("ID"), QStringLiteral("17") },
                               { QStringLiteral("ImUser"), QStringLiteral("tester") },
                               { QStringLiteral("Aktiv"), QStringLiteral("1") },
                               { QStringLiteral("Typ"), QStringLiteral("Fluorat") },
                               { QStringLiteral("UTyp"), QStringLiteral("ST") },
                               { QStringLiteral("referenceName"), QStringLiteral("Kunde") },
                               { QStringLiteral("deliveryDate"), QStringLiteral("24.12.2026") },
                               { QStringLiteral("RadiusBasecurve"), QStringLiteral("7.80") },
                               { QStringLiteral("Diameter"), QString() },
                               { QStringLiteral("typ"), QStringLiteral("only the exact case is banned") },
                               { QStringLiteral("SIDE"), QStringLiteral("Rechts") } }),
            &error);
    ASSERT_TRUE(item.has_value()) << error.toStdString();
    EXPECT_EQ(item->clientOrderItemID, QStringLiteral("17"));
    EXPECT_EQ(item->articleName, QStringLiteral("Fluorat-ST"));
    EXPECT_EQ(item->referenceName, QStringLiteral("Kunde"));
    EXPECT_EQ(item->deliveryDate, QStringLiteral("24.12.2026"));
    // No column supplies referenceID or adressID, yet both come out as "1".
    EXPECT_EQ(item->referenceID, QStringLiteral("1"));
    EXPECT_EQ(item->adressID, QStringLiteral("1"));
    QStringList filled;
    for (int i = 0; i < TOrderItemTag::SlotCount; ++i) {
        const TConfigurationTag &slot = item->Configuration[size_t(i)];
        if (slot.isFilled())
            filled << QStringLiteral("%1:%2=%3").arg(i).arg(slot.templateID, slot.selectedValue);
    }
    EXPECT_EQ(filled,
        QStringList({ QStringLiteral("7:RadiusBasecurve=7.80"),
            QStringLiteral("9:typ=only the exact case is banned"), QStringLiteral("10:SIDE=Rechts") }));
}

TEST(OrderFile, AValueBeyondTheLastSlotRefusesThePosition)
{
    // ID plus the columns P1 to P(SlotCount-1) take indices 0 to SlotCount-1, so "Late" lands at
    // index SlotCount, one past the last slot.
    QList<QPair<QString, QString>> columns { { QStringLiteral("ID"), QStringLiteral("3") } };
    for (int i = 1; i < TOrderItemTag::SlotCount; ++i)
        columns.append({ QStringLiteral("P%1").arg(i), QString() });
    columns.append({ QStringLiteral("Late"), QString() });
    QString error;
    EXPECT_TRUE(orderItemFromRow(row(columns), &error).has_value()) << "an empty late column costs nothing";
    // The same late column with a value refuses the position, and the error names the column.
    columns.last().second = QStringLiteral("1.5");
    EXPECT_FALSE(orderItemFromRow(row(columns), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("Late"))) << error.toStdString();
}

} // namespace
