#pragma once

#include <QApplication>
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

// Opens a drop-down list with Alt+Down, moves `downs` rows and takes the row with Enter.
inline void chooseByKeyboard(const QWidget *in, int downs)
{
    press(in, Qt::Key_Down, Qt::AltModifier);
    for (int i = 0; i < downs; ++i)
        press(in, Qt::Key_Down);
    press(in, Qt::Key_Return);
}

} // namespace WindowKeys
