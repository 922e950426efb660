/*
 * Clears the focus state from each cell's style option after the base setup, so no focus frame is
 * drawn.
 */
#include "pages/checkcelldelegate.h"

void CheckCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}
