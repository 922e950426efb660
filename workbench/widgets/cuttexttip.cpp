/*
 * Decides, for each tooltip event, whether a label, a view item or a combo box shows its text cut,
 * and if so shows the whole text itself. eventFilter sorts the watched widget into one of three
 * checks. Each check returns false when its text fits or already has a tooltip, which leaves Qt's
 * usual tooltip handling in place.
 */
#include "widgets/cuttexttip.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

CutTextTip::CutTextTip(QObject *parent)
    : QObject(parent)
{ }

void CutTextTip::install(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    // Tooltip events for a view's items arrive at its viewport, so the viewport is what gets
    // watched; showForItem then finds the view as the viewport's parent.
    QWidget *watched = view ? view->viewport() : widget;
    // The filter is a child of the watched widget and is deleted with it.
    watched->installEventFilter(new CutTextTip(watched));
}

bool CutTextTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *help = static_cast<QHelpEvent *>(event);
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return showForCombo(box, help);
    return qobject_cast<QLabel *>(widget) ? showForLabel(widget, help) : showForItem(widget, help);
}

bool CutTextTip::showForLabel(QWidget *widget, QHelpEvent *event)
{
    auto *label = static_cast<QLabel *>(widget);
    if (!label->toolTip().isEmpty() || label->text().isEmpty())
        return false;
    // The part of the label its parent leaves visible.
    QRect shown = label->rect();
    if (const QWidget *parent = label->parentWidget())
        shown &= QRect(label->mapFrom(parent, QPoint(0, 0)), parent->size());
    if (label->sizeHint().width() <= shown.width())
        return false;
    // Passing the rect makes the tip end once the mouse leaves the visible part.
    QToolTip::showText(event->globalPos(), label->text(), label, shown);
    return true;
}

bool CutTextTip::showForItem(QWidget *viewport, QHelpEvent *event)
{
    auto *view = qobject_cast<QAbstractItemView *>(viewport->parentWidget());
    if (!view)
        return false;
    const QModelIndex index = view->indexAt(event->pos());
    // A model that supplies its own tooltip for the item keeps it.
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only the part of the item inside the viewport counts, so a column scrolled half out of sight
    // also shows its tip.
    const QRect shown = view->visualRect(index) & viewport->rect();
    if (text.isEmpty() || view->sizeHintForIndex(index).width() <= shown.width())
        return false;
    QToolTip::showText(event->globalPos(), text, viewport, shown);
    return true;
}

bool CutTextTip::showForCombo(QComboBox *box, QHelpEvent *event)
{
    // An editable box's line edit has no tooltip of its own and hands the event on to it.
    const QString text = box->currentText();
    if (!box->toolTip().isEmpty() || text.isEmpty())
        return false;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // The line edit, like the box's own label, keeps a margin of two pixels either side.
    if (box->fontMetrics().horizontalAdvance(text) <= field.width() - 4)
        return false;
    QToolTip::showText(event->globalPos(), text, box, field);
    return true;
}
