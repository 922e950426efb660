/*
 * Keeps a caption label above the numeric edit. The label is a sibling under the same parent, is
 * placed again whenever the edit moves, resizes, shows or changes parent, and hides with the edit.
 */
#include "widgets/tvelmoeditx.h"

#include <QEvent>

namespace {
constexpr int kLabelSpacing = 3;
}

TVELMOEditX::TVELMOEditX(QWidget *parent)
    : TVelmoEdit(parent)
    , m_label(new QLabel(parent))
{
    setDataType(TDataEditType::deFloat);
    m_label->setObjectName(QStringLiteral("EditLabel"));
    m_label->setBuddy(this);
    placeLabel();
}

TVELMOEditX::~TVELMOEditX()
{
    delete m_label;
}

bool TVELMOEditX::event(QEvent *event)
{
    const bool handled = TVelmoEdit::event(event);
    if (!m_label)
        return handled;
    switch (event->type()) {
    case QEvent::ParentChange:
        m_label->setParent(parentWidget());
        placeLabel();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeLabel();
        break;
    case QEvent::Show:
        placeLabel();
        // Shown only under a parent, since a label without one would open as a window of its own.
        if (m_label->parentWidget())
            m_label->show();
        break;
    case QEvent::Hide:
        m_label->hide();
        break;
    default:
        break;
    }
    return handled;
}

void TVELMOEditX::placeLabel()
{
    m_label->adjustSize();
    // Example: an edit at y 40 with a 13-pixel label puts the label's top at 40 - 13 - 3 = 24.
    m_label->move(x(), y() - m_label->height() - kLabelSpacing);
}

void TVELMOEditX::afterIntegerOutOfRange()
{
    // A stored 15 with MaxValue 12 becomes 14: one step back, not a clamp.
    const int stored = storedInteger();
    if (stored > maxValue())
        setText(QString::number(stored - 1));
    if (stored < minValue())
        setText(QString::number(stored + 1));
}
