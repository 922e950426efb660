#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

// The kind of value a numeric entry control accepts.
enum class TDataEditType
{
    deText,
    deFloat,
    deInteger
};

// Single-line edit for lens parameters. It filters the keys that fit its value
// kind, shows an active look while focused, and on leaving the field parses
// the number with '.' or ',', rounds it to RoundIt, writes it back with Digits
// decimals (and "+" when Signed) and reports a value outside MinValue..MaxValue
// through outOfRange().
//
// Only a real move of the focus is a field exit: the focus leaving with the
// window (a message box, another window) or to a popup is not, so a range
// message shown from outOfRange() does not start the exit handling again.
//
// A page hands on what its fields settle to on leaving, however it is left: a
// value written by the program (a calculation, a preset, a spin click) into a
// field the fitter never enters, or the text of the focused field when a
// shortcut presses a button, is settled by settle() (see settleEntries()).
class TVelmoEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Digits READ digits WRITE setDigits)
    Q_PROPERTY(double Factor READ factor WRITE setFactor)
    Q_PROPERTY(double RoundIt READ roundIt WRITE setRoundIt)
    Q_PROPERTY(bool Signed READ isSigned WRITE setSigned)
    Q_PROPERTY(double ToFloat READ toFloat WRITE setToFloat)
    Q_PROPERTY(int ToInteger READ toInteger WRITE setToInteger)
    Q_PROPERTY(double DefaultValue READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool DoCheckRange READ doCheckRange WRITE setDoCheckRange)
    Q_PROPERTY(bool DoFormatValue READ doFormatValue WRITE setDoFormatValue)
    Q_PROPERTY(QString DATField READ datField WRITE setDatField)

public:
    explicit TVelmoEdit(QWidget *parent = nullptr);

    int digits() const { return m_digits; }
    void setDigits(int digits) { m_digits = digits; }
    // Divisor applied when ToFloat is read.
    double factor() const { return m_factor; }
    void setFactor(double factor) { m_factor = factor; }
    // Rounding step; 0 is stored as 1.
    double roundIt() const { return m_roundIt; }
    void setRoundIt(double step) { m_roundIt = step == 0.0 ? 1.0 : step; }
    bool isSigned() const { return m_signed; }
    void setSigned(bool on) { m_signed = on; }
    TDataEditType dataType() const { return m_dataType; }
    void setDataType(TDataEditType type) { m_dataType = type; }

    QFont activeFont() const { return m_activeFont; }
    void setActiveFont(const QFont &font) { m_activeFont = font; }
    QColor activeFontColor() const { return m_activeFontColor; }
    void setActiveFontColor(const QColor &color) { m_activeFontColor = color; }
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &color) { m_activeColor = color; }
    QFont inActiveFont() const { return m_inActiveFont; }
    void setInActiveFont(const QFont &font) { m_inActiveFont = font; }
    QColor inActiveFontColor() const { return m_inActiveFontColor; }
    void setInActiveFontColor(const QColor &color) { m_inActiveFontColor = color; }
    QColor inActiveColor() const { return m_inActiveColor; }
    void setInActiveColor(const QColor &color) { m_inActiveColor = color; }

    // The current text as a number rounded to RoundIt and divided by Factor;
    // DefaultValue when it is no number or the kind is not deFloat.
    double toFloat() const;
    void setToFloat(double value) { m_storedFloat = value; }
    // The current text as an integer; DefaultValue (truncated) and error() otherwise.
    int toInteger();
    void setToInteger(int value) { m_storedInteger = value; }
    // The values the last exit stored (or the last write to ToFloat/ToInteger).
    double storedFloat() const { return m_storedFloat; }
    int storedInteger() const { return m_storedInteger; }

    double defaultValue() const { return m_defaultValue; }
    void setDefaultValue(double value) { m_defaultValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    bool doCheckRange() const { return m_doCheckRange; }
    void setDoCheckRange(bool on) { m_doCheckRange = on; }
    bool doFormatValue() const { return m_doFormatValue; }
    void setDoFormatValue(bool on) { m_doFormatValue = on; }
    // Runs the exit processing (formatting, range check, exited()) as leaving
    // the field would, when its text holds a value that no exit has processed
    // yet; shown and handed on alike. False when that value failed to convert
    // or was reported out of range. Leaving the field afterwards without a
    // change runs nothing again.
    bool settle();
    bool isSettled() const;

    // Kept for the owner; the text length itself is not limited.
    int maxLengthHint() const { return m_maxLengthHint; }
    void setMaxLengthHint(int length) { m_maxLengthHint = length; }
    QString datField() const { return m_datField; }
    void setDatField(const QString &field) { m_datField = field; }

signals:
    void error(TVelmoEdit *edit); // a value failed to convert
    void outOfRange(TVelmoEdit *edit); // the stored value lies outside the range on exit
    void entered(TVelmoEdit *edit); // after the active look is set
    void exited(TVelmoEdit *edit); // after formatting and the range check

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Called after outOfRange() for an integer out of range (the labeled edit steps back).
    virtual void afterIntegerOutOfRange() { }
    bool acceptsKey(QChar key) const;

private:
    void applyLook(const QFont &font, const QColor &textColor, const QColor &background);
    // The exit processing; false when the value failed to convert or was out of range.
    bool processExit();
    bool formatOnExit();
    bool checkRangeOnExit();

    int m_digits = 0;
    double m_factor = 1.0;
    double m_roundIt = 1.0;
    bool m_signed = false;
    TDataEditType m_dataType = TDataEditType::deText;
    QFont m_activeFont;
    QColor m_activeFontColor = Qt::black;
    QColor m_activeColor = Qt::black;
    QFont m_inActiveFont;
    QColor m_inActiveFontColor;
    QColor m_inActiveColor;
    double m_storedFloat = -1.0;
    int m_storedInteger = -1;
    double m_defaultValue = -1.0;
    double m_maxValue = 100.0;
    double m_minValue = -100.0;
    bool m_doCheckRange = false;
    bool m_doFormatValue = false;
    int m_maxLengthHint = 10;
    QString m_datField;
    bool m_inField = false; // entered and not yet left by a real focus move
    QString m_processedText; // the text as the last exit processing left it
    bool m_settledInField = false; // settle() ran during the current visit
};

// Settles every shown numeric field under root (TVelmoEdit::settle()), the focused one
// first, then the others in tab order, until none is left unsettled: what a page runs
// before it hands its values on, whichever button, key or shortcut leaves it. Stops at
// the first field whose value failed or was out of range (its owner has said so) and
// returns false; the page then stays where it is, as after leaving that field by Tab.
bool settleEntries(QWidget *root);

// The look of a wizard or dialog entry while it has the focus: white on navy.
void useActiveLook(TVelmoEdit *edit);
