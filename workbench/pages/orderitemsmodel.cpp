/*
 * Wraps the OrderItems table for the order grid. The constructor resolves the ID, Aktiv,
 * commission and remark columns once, and data, flags and headerData use them together with
 * numberColumn, the computed column one past the table's last. showPositions filters by open or
 * done status using the position store's condition. setData writes each edit through the position
 * store, then re-reads the row on success, or the whole table on failure while emitting
 * writeFailed with the database's error text.
 */
#include "pages/orderitemsmodel.h"

#include "data/orbadatabase.h"

#include <QSqlError>
#include <QSqlRecord>

OrderItemsModel::OrderItemsModel(OrbaDatabase &database, QObject *parent)
    : QSqlTableModel(parent, database.connection())
    , m_database(database)
{
    setTable(QStringLiteral("OrderItems"));
    // The table's columns are fixed from here on; every cell paint asks for these two.
    m_idColumn = columnOf(QStringLiteral("ID"));
    m_activeColumn = columnOf(QStringLiteral("Aktiv"));
    m_commissionColumn = columnOf(QStringLiteral("referenceName"));
    m_noticeColumn = columnOf(QStringLiteral("NOTICE"));
    setSort(m_idColumn, Qt::AscendingOrder);
}

// Built on the first call and shared after that. The empty column name marks the computed No
// column, which the order list page maps to numberColumn.
const QList<OrderItemsModel::GridColumn> &OrderItemsModel::gridColumns()
{
    static const QList<GridColumn> columns {
        { "Aktiv", "Aktiv", 40 },
        { "", "No", 25 },
        { "referenceName", "Kommission", 120 },
        { "SIDE", "Auge", 55 },
        { "Typ", "CL-Typ", 100 },
        { "UTyp", "U-Typ", 50 },
        { "Bestellmedium", "Bestellmedium", 70 },
        { "generationDate", "Bestelldatum", 80 },
        { "FITTER", "Anpasser", 100 },
        { "NOTICE", "Bemerkung", 150 },
    };
    return columns;
}

bool OrderItemsModel::showPositions(bool done)
{
    m_done = done;
    // The filter text comes from PositionStore::statusCondition. m_done is set even when the query
    // fails, and select() then returns false.
    setFilter(PositionStore::statusCondition(done));
    return select();
}

int OrderItemsModel::columnOf(const QString &name) const
{
    return record().indexOf(name);
}

qint64 OrderItemsModel::idAt(int row) const
{
    // Reads the ID through the base model, so the overridden data is bypassed.
    return QSqlTableModel::data(QSqlTableModel::index(row, m_idColumn)).toLongLong();
}

int OrderItemsModel::rowOfId(qint64 id) const
{
    // A linear search over the loaded rows; it returns -1 when the ID is not among them, for
    // instance when the position has the other status.
    for (int r = 0; r < rowCount(); ++r)
        if (idAt(r) == id)
            return r;
    return -1;
}

int OrderItemsModel::columnCount(const QModelIndex &parent) const
{
    const int n = QSqlTableModel::columnCount(parent);
    // The extra column is added only at the top level and only once the table has columns, so an
    // empty record gives 0. Example: with 12 table columns the model reports 13, and column 12 is
    // No.
    return parent.isValid() || n == 0 ? n : n + 1;
}

bool OrderItemsModel::isEditableColumn(int column) const
{
    static const QStringList editable { QStringLiteral("referenceName"), QStringLiteral("SIDE"),
        QStringLiteral("UTyp"), QStringLiteral("FITTER"), QStringLiteral("NOTICE") };
    // Compares the field name, ignoring case, against a fixed list. Aktiv is not in the list
    // because it is changed through its check state.
    return editable.contains(record().fieldName(column), Qt::CaseInsensitive);
}

QVariant OrderItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The No column holds no stored value: it shows the row number counted from 1, centred, so row
    // index 0 shows 1.
    if (index.column() == numberColumn()) {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    // Aktiv appears only as a check box: the stored value sets the check state, and no text is
    // given for display or editing. Other roles fall through to the base model.
    if (index.column() == m_activeColumn) {
        if (role == Qt::CheckStateRole)
            return QSqlTableModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    // An empty commission or remark gives no tooltip at all rather than an empty one.
    if (role == Qt::ToolTipRole
        && (index.column() == m_commissionColumn || index.column() == m_noticeColumn)) {
        const QString text = QSqlTableModel::data(index, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return QSqlTableModel::data(index, role);
}

bool OrderItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() == numberColumn())
        return false;
    // Writes address the position by its ID, not by its grid row.
    const qint64 id = idAt(index.row());
    PositionStore &positions = m_database.positions();
    bool ok = false;
    // A check-box toggle arrives as CheckStateRole, and a text edit as EditRole on an editable
    // column. Any other combination is refused without touching the database.
    if (index.column() == m_activeColumn && role == Qt::CheckStateRole)
        ok = positions.setOrderItemActive(id, value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole && isEditableColumn(index.column()))
        ok = positions.setOrderItemText(id, record().fieldName(index.column()), value.toString());
    else
        return false;
    // The grid shows what is stored: the written row, or every row again after a refusal
    // (a read-only file, a position deleted meanwhile).
    if (ok) {
        selectRow(index.row());
    } else {
        // Taken back before the message, so the grid behind it already shows the truth.
        const QString reason = m_database.errorText();
        select();
        emit writeFailed(reason);
    }
    return ok;
}

Qt::ItemFlags OrderItemsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell is selectable; only the Aktiv cells are checkable and only the listed text
    // columns are editable.
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == numberColumn())
        return base;
    if (index.column() == m_activeColumn)
        return base | Qt::ItemIsUserCheckable;
    return isEditableColumn(index.column()) ? base | Qt::ItemIsEditable : base;
}

QVariant OrderItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles come from gridColumns, matched against the field name without regard to case. Columns
    // not in that list, and other roles and orientations, keep the base model's header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == numberColumn())
            return QStringLiteral("No");
        const QString name = record().fieldName(section);
        for (const GridColumn &c : gridColumns())
            if (name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(c.title);
    }
    return QSqlTableModel::headerData(section, orientation, role);
}
