#include "widgets/pagestack.h"

#include <QScrollArea>

PageStack::PageStack(QWidget *parent)
    : m_area(new QScrollArea(parent))
{
    m_area->setFrameShape(QFrame::NoFrame);
    // The pages take the focus, the area around them is no Tab stop.
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setWidgetResizable(true);
    m_area->setWidget(this);
    // The area sizes the stack by the page shown: it asks again when another one shows.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize PageStack::sizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QSize();
}

QSize PageStack::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    if (!page)
        return {};
    // A minimum the page sets itself stands for the hint, as in any layout.
    const QSize hint = page->minimumSizeHint();
    const QSize set = page->minimumSize();
    return { set.width() > 0 ? set.width() : hint.width(), set.height() > 0 ? set.height() : hint.height() };
}
