#pragma once

#include <QObject>

class QHelpEvent;
class QWidget;

// Shows a text that its box cuts whole in a tooltip: a label clipped by its parent, or an
// item of a view (tree entries, grid cells) narrower than its text. The boxes keep their
// widths. A text that fits, and a label or item with a tooltip of its own, get the usual
// tooltip.
class CutTextTip : public QObject
{
    Q_OBJECT

public:
    // Watches a label, or an item view's items; the watcher lives as long as the widget.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CutTextTip(QObject *parent);
    static bool showForLabel(QWidget *label, QHelpEvent *event);
    static bool showForItem(QWidget *viewport, QHelpEvent *event);
};
