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
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &TVELMOSpinButtonX::upClicked);
    connect(m_down, &QToolButton::clicked, this, &TVELMOSpinButtonX::downClicked);
    resize(17, 21);
}
