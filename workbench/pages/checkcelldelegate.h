#pragma once

#include <QStyledItemDelegate>

// The cells of a check-box column without text. The focus frame would stand around the empty
// text beside the box and stay there as an empty box of its own once the box is ticked; the
// grid's row highlight already marks the current position, so these cells draw none.
class CheckCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
