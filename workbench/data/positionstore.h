#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OrbaDatabase;
class OrderPosition;
class QSqlQueryModel;
class QSqlRecord;

// The order positions (table `OrderItems`): storing a finished position, the lists of the
// order list, the marking after a dispatch or print and the edits of single positions.
// Reached through OrbaDatabase::positions(). Column names that come from position lines or
// callers are checked against the table and quoted; every value is bound.
class PositionStore
{
public:
    using Clock = std::function<QDateTime()>;

    explicit PositionStore(OrbaDatabase &db);
    PositionStore(const PositionStore &) = delete;
    PositionStore &operator=(const PositionStore &) = delete;

    // Time source of the insert, the copy and the marking (tests pin it).
    void setClock(Clock clock);

    // Stores one position in one transaction: the creator, the time and the client number,
    // then every line with a non-empty name and value into the column of that name
    // (case-insensitive). A name that is no column is skipped and logged. The new ID comes
    // from the insert itself.
    bool insertOrderItem(
        const OrderPosition &position, const QString &user, const QString &clientId, qint64 *newId = nullptr);
    // Marks the positions done through `medium` ("EMail", "Fax") in one transaction:
    // true when all were marked, false when one failed (then none is marked).
    bool markOrdersSent(const QStringList &ids, const QString &medium);

    // The columns of OrderItems in table order.
    QStringList orderItemColumns() const;
    // The exact spelling of a column of OrderItems, or empty when there is none.
    QString orderItemColumn(const QString &name) const;
    // Lists in `model` the positions whose column `field` (any case) equals value ("true" and
    // "false" stand for the flags); false, logged, when field is no column of OrderItems.
    bool filterOrderItems(QSqlQueryModel &model, const QString &field, const QString &value) const;
    // Lists every row of a table or view (any case) in `model`; false, logged, for an unknown name.
    bool openTable(QSqlQueryModel &model, const QString &table) const;
    // The order list's data set: the condition on OrderItems and the whole statement, for
    // positions open (false) or done (true).
    static QString statusCondition(bool done);
    static QString filterStatement(bool done);

    // The edits of one position fail when it is gone (deleted meanwhile).
    bool setOrderItemActive(qint64 id, bool active);
    bool setOrderItemsActive(bool done, bool active); // every open/done position
    bool deleteOrderItem(qint64 id);
    // Writes one text column of a position; the column must exist in OrderItems.
    bool setOrderItemText(qint64 id, const QString &column, const QString &value);
    QString orderItemText(qint64 id, const QString &column) const;
    // Every column of one position as name=value lines (empty values left out).
    QStringList orderItemLines(qint64 id) const;
    // The active positions, open (done false) or done (done true), with every column in table
    // order, by ID: the open ones are what the next online order sends and the fax print puts
    // on the form; nothing when the read fails.
    QList<QSqlRecord> activeOrderItems(bool done) const;

    // Forgets the cached columns; the connection calls it when it closes.
    void forgetColumns() { m_columns.clear(); }

private:
    OrbaDatabase &m_db;
    Clock m_clock;
    mutable QStringList m_columns; // cache of OrderItems' columns
};
