#include "widgets/tvelmoedit.h"

#include "numbers.h"
#include "widgets/velmovalue.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>

#include <cmath>

TVelmoEdit::TVelmoEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_inActiveFont(font())
    , m_inActiveFontColor(palette().color(QPalette::Text))
    , m_inActiveColor(palette().color(QPalette::Base))
{ }

double TVelmoEdit::toFloat() const
{
    if (m_dataType != TDataEditType::deFloat || text().isEmpty())
        return m_defaultValue;
    const auto parsed = Numbers::parseEither(text());
    if (!parsed)
        return m_defaultValue;
    const auto rounded = VelmoValue::roundToStep(*parsed, m_roundIt);
    return rounded ? *rounded / m_factor : m_defaultValue;
}

int TVelmoEdit::toInteger()
{
    if (m_dataType == TDataEditType::deInteger && !text().isEmpty()) {
        if (const auto value = VelmoValue::parseInt32(text()))
            return *value;
        emit error(this);
    }
    return int(std::trunc(m_defaultValue));
}

bool TVelmoEdit::acceptsKey(QChar key) const
{
    switch (m_dataType) {
    case TDataEditType::deText:
        return true;
    case TDataEditType::deFloat:
        return key.isDigit() && key.unicode() < 128 ? true : QStringLiteral("+,-.").contains(key);
    case TDataEditType::deInteger:
        return (key.isDigit() && key.unicode() < 128) || key == QLatin1Char('+') || key == QLatin1Char('-');
    }
    return false;
}

void TVelmoEdit::keyPressEvent(QKeyEvent *event)
{
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    // Only typed characters are filtered; editing keys and shortcuts pass.
    const bool isCharacter = typed.size() == 1 && typed[0].isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if ((isEnter && m_dataType != TDataEditType::deText) || (isCharacter && !acceptsKey(typed[0]))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TVelmoEdit::applyLook(const QFont &font, const QColor &textColor, const QColor &background)
{
    QPalette look = palette();
    look.setColor(QPalette::Base, background);
    look.setColor(QPalette::Text, textColor);
    setPalette(look);
    setFont(font);
}

void TVelmoEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_inField)
        return; // focus coming back with the window: still the same visit
    m_inField = true;
    applyLook(m_activeFont, m_activeFontColor, m_activeColor);
    emit entered(this);
}

void TVelmoEdit::focusOutEvent(QFocusEvent *event)
{
    if (!m_inField || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_inField = false;
    applyLook(m_inActiveFont, m_inActiveFontColor, m_inActiveColor);
    if (formatOnExit())
        checkRangeOnExit();
    QLineEdit::focusOutEvent(event);
    emit exited(this);
}

// Rewrites the text as the rounded number; false when the value failed to convert.
bool TVelmoEdit::formatOnExit()
{
    if (!m_doFormatValue)
        return true;
    const QString compact = VelmoValue::removeBlanks(text());
    if (compact.isEmpty())
        return true;
    if (m_dataType == TDataEditType::deInteger) {
        if (const auto value = VelmoValue::parseInt32(compact)) {
            m_storedInteger = *value;
            return true;
        }
        m_storedInteger = int(std::trunc(m_defaultValue));
        emit error(this);
        return false;
    }
    if (m_dataType != TDataEditType::deFloat)
        return true;
    const auto parsed = Numbers::parseEither(compact);
    if (!parsed)
        return true; // left as typed; the range check uses the earlier value
    const auto rounded = VelmoValue::roundToStep(*parsed, m_roundIt);
    if (!rounded) {
        m_storedFloat = m_defaultValue;
        emit error(this);
        return false;
    }
    m_storedFloat = *rounded;
    setText(VelmoValue::format(*rounded, m_digits, m_signed));
    return true;
}

void TVelmoEdit::checkRangeOnExit()
{
    if (!m_doCheckRange || m_dataType == TDataEditType::deText || text().isEmpty())
        return;
    const double value = m_dataType == TDataEditType::deInteger ? double(m_storedInteger) : m_storedFloat;
    if (value <= m_maxValue && value >= m_minValue)
        return;
    if (!isSignalConnected(QMetaMethod::fromSignal(&TVelmoEdit::outOfRange)))
        return;
    emit outOfRange(this);
    if (m_dataType == TDataEditType::deInteger)
        afterIntegerOutOfRange();
}

void useActiveLook(TVelmoEdit *edit)
{
    edit->setActiveColor(QColor(0x00, 0x00, 0x80));
    edit->setActiveFontColor(Qt::white);
}
