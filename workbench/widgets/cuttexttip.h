#pragma once

#include <QObject>

class QComboBox;
class QHelpEvent;
class QWidget;

// Shows a text that its box cuts whole in a tooltip: a label clipped by its parent, an item
// of a view (tree entries, grid cells) or the text of a combo box narrower than its text. The
// boxes keep their widths. A text that fits, and a label, item or combo box with a tooltip
// of its own, get the usual tooltip.
class CutTextTip : public QObject
{
    Q_OBJECT

public:
    // Watches a label, a combo box or an item view's items; the watcher lives as long as the
    // widget.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CutTextTip(QObject *parent);
    static bool showForLabel(QWidget *label, QHelpEvent *event);
    static bool showForItem(QWidget *viewport, QHelpEvent *event);
    static bool showForCombo(QComboBox *box, QHelpEvent *event);
};
