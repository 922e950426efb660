#include "widgets/tvelmospinbuttonx.h"

#include <QVBoxLayout>

TVELMOSpinButtonX::TVELMOSpinButtonX(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : { m_up, m_down }) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The arrows share the control's height, however low: a tool button would ask for
        // its own full height each, twice the entry's beside them.
        button->setMinimumSize(1, 1);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &TVELMOSpinButtonX::upClicked);
    connect(m_down, &QToolButton::clicked, this, &TVELMOSpinButtonX::downClicked);
    resize(17, 21);
}

QSize TVELMOSpinButtonX::sizeHint() const
{
    return { 17, 21 };
}
