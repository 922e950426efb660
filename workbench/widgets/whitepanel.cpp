/*
 * Fills its background white through the palette's window colour.
 */
#include "widgets/whitepanel.h"

WhitePanel::WhitePanel(QWidget *parent)
    : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}
