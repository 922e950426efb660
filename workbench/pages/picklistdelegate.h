#pragma once

#include <QStyledItemDelegate>

#include <functional>

// A cell editor with a drop-down pick list that opens as soon as the editor does; free
// text stays possible.
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Items = std::function<QStringList()>;
    PickListDelegate(Items items, QObject *parent = nullptr);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Items m_items;
};
