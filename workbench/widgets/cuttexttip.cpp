#include "widgets/cuttexttip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

CutTextTip::CutTextTip(QObject *parent)
    : QObject(parent)
{ }

void CutTextTip::install(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    QWidget *watched = view ? view->viewport() : widget;
    watched->installEventFilter(new CutTextTip(watched));
}

bool CutTextTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *help = static_cast<QHelpEvent *>(event);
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
    QToolTip::showText(event->globalPos(), label->text(), label, shown);
    return true;
}

bool CutTextTip::showForItem(QWidget *viewport, QHelpEvent *event)
{
    auto *view = qobject_cast<QAbstractItemView *>(viewport->parentWidget());
    if (!view)
        return false;
    const QModelIndex index = view->indexAt(event->pos());
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect shown = view->visualRect(index) & viewport->rect();
    if (text.isEmpty() || view->sizeHintForIndex(index).width() <= shown.width())
        return false;
    QToolTip::showText(event->globalPos(), text, viewport, shown);
    return true;
}
