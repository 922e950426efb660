#pragma once

#include <QFrame>

// The white panel that carries a dialog's or a wizard's header (title, prompt, tool bar) or
// a block of values set off from the window's own background.
class WhitePanel : public QFrame
{
    Q_OBJECT

public:
    explicit WhitePanel(QWidget *parent = nullptr);
};
