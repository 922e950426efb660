#include "pages/picklistdelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QTimer>

PickListDelegate::PickListDelegate(Items items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(std::move(items))
{ }

QWidget *PickListDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(m_items());
    // The list drops down as wide as its longest entry, however narrow the column.
    QAbstractItemView *list = combo->view();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(combo->itemText(i)));
    list->setMinimumWidth(widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width()
        + 2 * list->fontMetrics().averageCharWidth());
    // A chosen entry is taken over at once, as a pick list does. The editor signals are
    // not const, createEditor is.
    auto *self = const_cast<PickListDelegate *>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible())
            combo->showPopup();
    });
    return combo;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

void PickListDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}
