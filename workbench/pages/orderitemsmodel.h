#pragma once

#include <QSqlTableModel>

class OrbaDatabase;

// The order positions of the order list: the open or the done rows of OrderItems, with
// a computed row-number column "No" after the table's columns and `Aktiv` as a check box.
// Only the commission, side, sub-type, fitter and remark cells and the check box are
// editable; each edit is written at once through the position store, and the grid then
// shows what the database holds. Commission and remark
// show their whole text as a tooltip, as the grid cuts long ones.
class OrderItemsModel : public QSqlTableModel
{
    Q_OBJECT

public:
    explicit OrderItemsModel(OrbaDatabase &database, QObject *parent = nullptr);

    // Lists the open (false) or the done (true) positions.
    bool showPositions(bool done);
    bool showsDone() const { return m_done; }

    int numberColumn() const { return QSqlTableModel::columnCount(); }
    int columnOf(const QString &name) const; // case-insensitive; -1 when absent
    qint64 idAt(int row) const;
    int rowOfId(qint64 id) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Grid columns in display order: table column (empty for "No"), title, width.
    struct GridColumn
    {
        const char *column;
        const char *title;
        int width;
    };
    static const QList<GridColumn> &gridColumns();

signals:
    void writeFailed(const QString &text);

private:
    bool isEditableColumn(int column) const;

    int m_idColumn = -1;
    int m_activeColumn = -1;
    int m_commissionColumn = -1;
    int m_noticeColumn = -1;
    bool m_done = false;
    OrbaDatabase &m_database;
};
