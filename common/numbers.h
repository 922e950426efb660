#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <optional>

// The one place where numbers become text and text becomes numbers.
// Neither the C locale nor the Qt locale is consulted or changed: the decimal
// separator is the program's own process-wide setting.
class Numbers
{
public:
    // The process-wide decimal separator, '.' unless set otherwise ('.' or ',').
    static QChar decimalSeparator();
    static void setDecimalSeparator(QChar separator);

    // Fixed-point text with the given decimals and '.' as separator. Halves are
    // rounded away from zero on the value's decimal text of 15 significant
    // digits, so 1.005 gives "1.01". Never "-0.00".
    static QString fixed(double value, int decimals);

    // fixed() with at least the given decimals and as many more as the value has in its
    // shortest() form, so that the text never rounds the value: -3.125 with 2 decimals
    // gives "-3.125", -3.5 gives "-3.50".
    static QString fixedAtLeast(double value, int decimals);

    // The decimals of the value's shortest() form written without an exponent: 0.125 has 3,
    // 45 has 0, 1E-7 has 7.
    static int decimalsOf(double value);

    // The value rounded like fixed() does, as a number.
    static double roundHalfAway(double value, int decimals);

    // The decimals a value entered in steps of this size shows: 3 below 0.01
    // (zero and negative steps too), 2 below 0.1, 1 below 1, else 0.
    static int decimalsOfStep(double step);

    // The shortest text of up to 15 significant digits with '.' and without
    // trailing zeros; scientific ("1E-7") below 0.00001 and from 1E15 on.
    static QString shortest(double value);

    // A message with the placeholders %s (text), %d (whole number), %f (two
    // decimals), %1.1f and %1.2f, filled from args in order. "%%" is a percent sign.
    static QString format(const QString &pattern, std::initializer_list<QVariant> args);

    // Strict parse: surrounding blanks, optional sign, digits, the separator,
    // fraction digits and an optional exponent; anything else is no number.
    static std::optional<double> parse(QStringView text);
    static std::optional<double> parse(QStringView text, QChar separator);
    // Accepts '.' and ',' alike as the separator (what the entry controls take).
    static std::optional<double> parseEither(QStringView text);
};
