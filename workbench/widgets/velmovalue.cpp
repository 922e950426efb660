/*
 * Widget-free helpers used by the numeric edit's exit handling: integer parsing, snapping to the
 * rounding step and the text written back. None of them keeps any state.
 */
#include "widgets/velmovalue.h"

#include "numbers.h"

#include <cmath>
#include <limits>

std::optional<int> VelmoValue::parseInt32(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        // The limit is INT_MAX + 1 so that -2147483648 still parses; the sign check afterwards
        // rejects +2147483648.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<double> VelmoValue::roundToStep(double x, double step)
{
    const double perUnit = 1.0 / step;
    // Example: x 7.26 with step 0.05 gives perUnit 20, count floor(145.2 + 0.5) = 145 and the
    // result 7.25.
    const double count = std::floor(x * perUnit + 0.5);
    if (!std::isfinite(count) || count < double(std::numeric_limits<int>::min())
        || count > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return count / perUnit;
}

QString VelmoValue::format(double value, int digits, bool withPlus)
{
    const QString text = Numbers::fixed(value, digits);
    // Zero never gets a '+'.
    return withPlus && value > 0 ? QLatin1Char('+') + text : text;
}

QString VelmoValue::removeBlanks(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}
