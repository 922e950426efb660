#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The number rules of the numeric entry controls, apart from any widget:
// integer parsing, rounding to a step and the text written back on field exit
// (decimal numbers with '.' or ',' go through Numbers::parseEither).
class VelmoValue
{
public:
    // Optional sign and decimal digits fitting a 32-bit signed integer.
    static std::optional<int> parseInt32(QStringView text);

    // x rounded to a multiple of step, halves toward positive infinity.
    // Empty when the step count leaves the 32-bit signed range.
    static std::optional<double> roundToStep(double x, double step);

    // Fixed-point text with digits decimals; signed adds "+" to values above zero.
    static QString format(double value, int digits, bool withPlus);

    // The text without any ' '.
    static QString removeBlanks(const QString &text);
};
