#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Makes Enter move the focus to the next control of one window, as Tab does.
// Enter presses a focused push or tool button and moves on from check boxes and radio
// buttons as from any input; controls that take Enter themselves keep it (multi-line
// text, grids and trees with their cell editors, or any widget with the property
// "takesEnter" set). Leaving a field can enable the button after it; Enter
// then stops there rather than passing it.
class EnterAsTab : public QObject
{
    Q_OBJECT

public:
    explicit EnterAsTab(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool takesEnter(const QWidget *widget);
    void stopAtButtonEnabledOnTheWay(QWidget *left) const;
    QPointer<QWidget> m_window;
};
