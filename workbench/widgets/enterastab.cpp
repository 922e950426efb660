#include "widgets/enterastab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The buttons Enter presses; check boxes and radio buttons are inputs Enter moves on from.
QAbstractButton *pressButton(QWidget *widget)
{
    if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget))
        return static_cast<QAbstractButton *>(widget);
    return nullptr;
}

} // namespace

EnterAsTab::EnterAsTab(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool EnterAsTab::takesEnter(const QWidget *widget)
{
    // Check boxes and radio buttons are inputs like the others: Space ticks them, Enter moves on.
    if (qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || widget->property("takesEnter").toBool())
        return true;
    // Grids and trees, and the cell editors inside them, commit with Enter.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != m_window)
        return false;
    // Enter walks the fitter onto buttons such as "Speichern": there it presses them, as
    // the space bar does (outside a dialog a push button ignores Enter).
    if (QAbstractButton *button = pressButton(widget)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    if (takesEnter(widget))
        return false;
    const QPointer<QWidget> left = widget;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    if (left)
        stopAtButtonEnabledOnTheWay(left);
    return true;
}

void EnterAsTab::stopAtButtonEnabledOnTheWay(QWidget *left) const
{
    // The next stop is chosen before the field's exit runs; a button that exit enabled
    // ("Speichern" once the value is in range) was passed over while still disabled.
    QWidget *landed = QApplication::focusWidget();
    if (!landed || landed == left)
        return;
    for (QWidget *w = left->nextInFocusChain(); w && w != landed && w != left; w = w->nextInFocusChain()) {
        QAbstractButton *button = pressButton(w);
        if (button && button->window() == m_window && button->isEnabled() && button->isVisibleTo(m_window)
            && (button->focusPolicy() & Qt::TabFocus)) {
            button->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
