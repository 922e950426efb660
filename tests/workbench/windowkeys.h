#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Keys as the window system delivers them: to the window that has the keyboard, through
// Qt's own routing (shortcut override first, then the open popup or the focused widget),
// not handed straight to one widget.
namespace WindowKeys {

inline QWindow *keyboardWindow(const QWidget *fallback)
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    return fallback->window()->windowHandle();
}

inline void press(const QWidget *in, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyboardWindow(in), key, modifiers);
}

// Types printable ASCII text key by key.
inline void type(const QWidget *in, const QByteArray &text)
{
    for (const char c : text)
        QTest::keyClick(keyboardWindow(in), c);
}

// Opens a combo box's list with Alt+Down, moves down to the entry `text`, as the fitter
// watching the highlight does, and takes it with Enter.
inline void chooseByKeyboard(const QComboBox *box, const QString &text)
{
    press(box, Qt::Key_Down, Qt::AltModifier);
    const QAbstractItemView *view = box->view();
    for (int i = 0; i <= box->count() && view->currentIndex().data().toString() != text; ++i)
        press(box, Qt::Key_Down);
    press(box, Qt::Key_Return);
}

} // namespace WindowKeys
