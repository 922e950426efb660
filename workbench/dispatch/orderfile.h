#pragma once

#include "order/orderrecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QSqlRecord;

// The order file of one dispatch: its folder, then the send time as
// "yyyy-MM-dd-hh-mm-ss" and ".XML". Two dispatches in one second share the name.
QString orderFileName(const QString &ordersFolder, const QDateTime &now);

// The OrderItems columns that never become parameter values of a position (exact case).
bool isBannedColumn(const QString &column);

// One open position as the order file carries it: article "Typ-UTyp", commission, delivery
// date, the position's own ID as the client's item ID, and one parameter value per
// non-empty, non-banned column in the slot of the column's index. Nothing (with the
// reason) when a value lies beyond the last slot: an order must not lose values.
std::optional<TOrderItemTag> orderItemFromRow(const QSqlRecord &row, QString *error);
