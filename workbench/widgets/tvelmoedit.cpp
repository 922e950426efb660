/*
 * Implements a line edit for text, integer or float values. It filters typed characters, switches
 * between an active and an inactive look as focus enters and leaves, and on leaving formats the
 * value and checks its range. A visit starts at focusInEvent and ends at focusOutEvent, which runs
 * processExit and then emits exited. settle runs the same processing while the field keeps focus,
 * and m_processedText lets the later focus-out skip the repeat. settleEntries settles every
 * reachable numeric field under a widget.
 */
#include "widgets/tvelmoedit.h"

#include "numbers.h"
#include "widgets/velmovalue.h"

#include <QApplication>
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
    // The rounded value is divided by m_factor. Empty, unparsable or unroundable text gives the
    // default, unscaled.
    return rounded ? *rounded / m_factor : m_defaultValue;
}

int TVelmoEdit::toInteger()
{
    if (m_dataType == TDataEditType::deInteger && !text().isEmpty()) {
        if (const auto value = VelmoValue::parseInt32(text()))
            return *value;
        emit error(this);
    }
    // The default is truncated toward zero, so -2.7 gives -2.
    return int(std::trunc(m_defaultValue));
}

bool TVelmoEdit::acceptsKey(QChar key) const
{
    switch (m_dataType) {
    case TDataEditType::deText:
        return true;
    case TDataEditType::deFloat:
        // Only ASCII digits pass, so digits of other scripts are refused; signs, comma and point
        // are allowed at any position.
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
    // Numeric fields consume Enter, so QLineEdit never acts on it; refused characters are consumed
    // without being inserted.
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
    // Losing focus to another window or to a popup does not end the visit, so processing waits for
    // a real move of focus.
    if (!m_inField || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_inField = false;
    applyLook(m_inActiveFont, m_inActiveFontColor, m_inActiveColor);
    // A visit that settle() already processed, left unchanged, is not processed twice:
    // its exit handlers would write what they wrote then once more.
    const bool processed = m_settledInField && text() == m_processedText;
    m_settledInField = false;
    if (!processed)
        processExit();
    // Exit processing runs before QLineEdit's own focus-out handling, and exited is emitted last,
    // once the text is final.
    QLineEdit::focusOutEvent(event);
    if (!processed)
        emit exited(this);
}

bool TVelmoEdit::isSettled() const
{
    // An empty field counts as settled, so settle does nothing for it.
    return text().isEmpty() || text() == m_processedText;
}

bool TVelmoEdit::settle()
{
    if (isSettled())
        return true;
    // Marks this visit as processed, so leaving the field later with the same text skips a second
    // exit.
    if (m_inField)
        m_settledInField = true;
    const bool ok = processExit();
    // exited is emitted even when processing failed, so the owner sees the outcome either way.
    emit exited(this);
    return ok;
}

bool TVelmoEdit::processExit()
{
    // The range check runs only when formatting succeeded. The processed text is recorded after
    // formatting, so the rewritten text counts as settled.
    const bool ok = formatOnExit() && checkRangeOnExit();
    m_processedText = text();
    return ok;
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

// False when the value lies outside the range and the owner was told.
bool TVelmoEdit::checkRangeOnExit()
{
    if (!m_doCheckRange || m_dataType == TDataEditType::deText || text().isEmpty())
        return true;
    const double value = m_dataType == TDataEditType::deInteger ? double(m_storedInteger) : m_storedFloat;
    // Both bounds are inclusive.
    if (value <= m_maxValue && value >= m_minValue)
        return true;
    // With no receiver for outOfRange, a value outside the range passes.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TVelmoEdit::outOfRange)))
        return true;
    emit outOfRange(this);
    if (m_dataType == TDataEditType::deInteger)
        afterIntegerOutOfRange();
    return false;
}

void useActiveLook(TVelmoEdit *edit)
{
    // Active fields show white text on navy.
    edit->setActiveColor(QColor(0x00, 0x00, 0x80));
    edit->setActiveFontColor(Qt::white);
}

namespace {

// The numeric fields under root in the order Tab visits them.
QList<TVelmoEdit *> entriesInTabOrder(QWidget *root)
{
    QList<TVelmoEdit *> entries;
    // Walks the focus chain from root until it comes round to root again, skipping widgets outside
    // root.
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (auto *edit = qobject_cast<TVelmoEdit *>(w); edit && root->isAncestorOf(edit))
            entries << edit;
    }
    return entries;
}

} // namespace

bool settleEntries(QWidget *root)
{
    const auto reachable
        = [root](const TVelmoEdit *edit) { return edit->isVisibleTo(root) && edit->isEnabled(); };
    // The field being left first: its exit may recalculate what the others show.
    auto *focused = qobject_cast<TVelmoEdit *>(QApplication::focusWidget());
    if (focused && root->isAncestorOf(focused) && reachable(focused) && !focused->settle())
        return false;
    const QList<TVelmoEdit *> entries = entriesInTabOrder(root);
    // One field's exit may write into others: round again until every field stands.
    for (qsizetype round = 0; round <= entries.size(); ++round) {
        bool settledAny = false;
        for (TVelmoEdit *edit : entries) {
            if (!reachable(edit) || edit->isSettled())
                continue;
            settledAny = true;
            // The first failure stops everything and leaves the later fields unsettled.
            if (!edit->settle())
                return false;
        }
        if (!settledAny)
            break;
    }
    return true;
}
