#include "widgets/pagestack.h"

#include <QChildEvent>
#include <QScrollArea>

PageStack::PageStack(QWidget *parent)
    : m_area(new QScrollArea(parent))
{
    m_area->setFrameShape(QFrame::NoFrame);
    // The pages take the focus, the area around them is no Tab stop.
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setWidgetResizable(true);
    m_area->setWidget(this);
    connect(this, &QStackedWidget::currentChanged, this, &PageStack::fitPage);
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

bool PageStack::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    }
    return QStackedWidget::event(event);
}

bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    // The page shown asks for more or less room (inputs shown or hidden); its layout has
    // settled by the time its request comes here.
    if (event->type() == QEvent::LayoutRequest && watched == currentWidget())
        fitPage();
    return QStackedWidget::eventFilter(watched, event);
}

void PageStack::fitPage()
{
    updateGeometry();
    // The area sets its scroll bars when the stack is resized: the stack takes the room the
    // page needs, at least the area's, and the area follows.
    resize(m_area->viewport()->size().expandedTo(minimumSizeHint()));
}
