/*
 * Converts between doubles and text without any locale. fixed, decimalsOf and shortest all start
 * from decompose, which reads a value's 15 significant digits and the position of its point off
 * Qt's scientific text. They then round, trim or lay out those digits, and roundHalfAway,
 * fixedAtLeast and format's %f build on fixed. parse checks strict decimal text by hand and takes
 * an exact quick path for short plain numbers. The only shared state is the atomic separator,
 * which only the one-argument parse reads.
 */
#include "numbers.h"

#include "text.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

std::atomic<char16_t> g_separator { u'.' };

// The value's 15 significant digits and the count of digits before the point.
struct DecimalDigits
{
    QByteArray digits; // '0'..'9', no leading zero unless the value is 0
    int intDigits = 0; // may be <= 0 for values below 1
};

// For a positive finite magnitude: 0.0123 gives "1.23000000000000e-02", so digits
// "123000000000000" and intDigits -1. Zero would give leading zeros, so callers treat it apart.
DecimalDigits decompose(double magnitude)
{
    // "d.dddddddddddddde+XX": Qt formats without the C locale.
    const QByteArray s = QByteArray::number(magnitude, 'e', 14);
    DecimalDigits out;
    const qsizetype e = s.indexOf('e');
    out.digits = s.left(1) + s.mid(2, e - 2);
    out.intDigits = s.mid(e + 1).toInt() + 1;
    return out;
}

} // namespace

QChar Numbers::decimalSeparator()
{
    return QChar(g_separator.load());
}

void Numbers::setDecimalSeparator(QChar separator)
{
    g_separator.store(separator.unicode());
}

QString Numbers::fixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    decimals = std::max(decimals, 0);

    DecimalDigits d;
    if (value != 0.0)
        d = decompose(std::fabs(value));
    else
        d.digits = "0", d.intDigits = 1;

    // The leading digits kept: 1.005 with 2 decimals has digits 1005…, intDigits 1 and keep 3. The
    // '5' at index 3 rounds "100" up to "101", giving "1.01".
    const int keep = d.intDigits + decimals;
    // The value lies below the last decimal by more than a digit: 0.0004 with 2 decimals has
    // intDigits -3 and keep -1, so every digit goes and the text is "0.00".
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < d.digits.size()) {
        const bool up = d.digits.at(keep) >= '5';
        d.digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (d.digits[i] == '9') {
                    d.digits[i] = '0';
                } else {
                    ++d.digits[i];
                    break;
                }
            }
            // The carry ran past the first digit. 0.006 with 2 decimals has keep 0, rounds up from
            // nothing, prepends '1' with intDigits -1 and prints "0.01"; 9.995 becomes "10.00".
            if (i < 0) {
                d.digits.prepend('1');
                ++d.intDigits;
            }
        }
    }

    auto digitAt
        = [&](int pos) -> char { return pos >= 0 && pos < d.digits.size() ? d.digits.at(pos) : '0'; };
    QString out;
    if (d.intDigits <= 0) {
        out += QLatin1Char('0');
    } else {
        for (int i = 0; i < d.intDigits; ++i)
            out += QLatin1Char(digitAt(i));
    }
    if (decimals > 0) {
        out += QLatin1Char('.');
        for (int i = 0; i < decimals; ++i)
            out += QLatin1Char(digitAt(d.intDigits + i));
    }
    // Rounded to nothing means no sign: -0.001 with 2 decimals keeps no digit and gives "0.00".
    const bool allZero = d.digits.count('0') == d.digits.size();
    if (value < 0 && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Numbers::fixedAtLeast(double value, int decimals)
{
    return fixed(value, std::max(decimals, decimalsOf(value)));
}

int Numbers::decimalsOf(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return 0;
    // Trailing zeros of the 15-digit text are dropped, and the digits left beyond the integer part
    // are the decimals: 12.5 keeps "125" with intDigits 2, so 1.
    DecimalDigits d = decompose(std::fabs(value));
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    return std::max(0, int(d.digits.size()) - d.intDigits);
}

int Numbers::decimalsOfStep(double step)
{
    if (step < 0.01)
        return 3;
    if (step < 0.1)
        return 2;
    return step < 1 ? 1 : 0;
}

double Numbers::roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return fixed(value, decimals).toDouble();
}

QString Numbers::shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");

    DecimalDigits d = decompose(std::fabs(value));
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);

    QString out;
    const int exponent = d.intDigits - 1;
    // Scientific text: 1.5e-7 keeps digits "15" with exponent -7 and gives "1.5E-7".
    if (std::fabs(value) < 1e-5 || exponent >= 15) {
        out += QLatin1Char(d.digits.at(0));
        if (d.digits.size() > 1)
            out += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (d.intDigits <= 0) {
        // Below 1: 0.0125 has intDigits -1, so one zero follows "0." and the result is "0.0125".
        out = QStringLiteral("0.") + QString(-d.intDigits, QLatin1Char('0')) + QString::fromLatin1(d.digits);
    } else {
        // Padding supplies the zeros of whole numbers: 1200 keeps digits "12", pads to "1200" and
        // gets no point; 12.5 splits "125" into "12" and ".5".
        const QByteArray padded = d.digits.leftJustified(d.intDigits, '0');
        out = QString::fromLatin1(padded.left(d.intDigits));
        if (padded.size() > d.intDigits)
            out += QLatin1Char('.') + QString::fromLatin1(padded.mid(d.intDigits));
    }
    if (value < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Numbers::format(const QString &pattern, std::initializer_list<QVariant> args)
{
    QString out;
    auto next = args.begin();
    // Missing arguments become an empty QVariant, so a placeholder without one gives an empty
    // text, 0 or "0.00".
    auto take = [&]() -> QVariant { return next != args.end() ? *next++ : QVariant(); };

    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (pattern.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        // After '%' come an optional width and an optional precision: "%1.2f" has width 1 and
        // precision 2, and a wider text is never cut.
        int width = 0;
        int precision = -1;
        while (j < pattern.size() && pattern.at(j).isDigit())
            width = width * 10 + pattern.at(j++).digitValue();
        if (j < pattern.size() && pattern.at(j) == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern.at(j).isDigit())
                precision = precision * 10 + pattern.at(j++).digitValue();
        }
        if (j >= pattern.size()) {
            out += pattern.mid(i);
            break;
        }
        QString piece;
        switch (pattern.at(j).toLatin1()) {
        case 's':
            piece = take().toString();
            break;
        case 'd':
            piece = QString::number(take().toLongLong());
            break;
        case 'f':
            piece = fixed(take().toDouble(), precision < 0 ? 2 : precision);
            break;
        default: // not a placeholder: keep it as written
            out += pattern.mid(i, j - i + 1);
            i = j;
            continue;
        }
        out += piece.rightJustified(width, QLatin1Char(' '));
        i = j;
    }
    return out;
}

std::optional<double> Numbers::parse(QStringView text)
{
    return parse(text, decimalSeparator());
}

std::optional<double> Numbers::parse(QStringView text, QChar separator)
{
    text = Text::trimmed(text);
    const qsizetype end = text.size();

    // Checked first; the text is copied for from_chars only when needed.
    uint64_t significand = 0; // the mantissa's digits as a whole number
    qsizetype i = 0;
    auto digits = [&]() {
        int n = 0;
        while (i < end && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            significand = significand * 10 + uint64_t(text.at(i++).unicode() - u'0');
            ++n;
        }
        return n;
    };
    const bool negative = i < end && text.at(i) == QLatin1Char('-');
    if (i < end && (text.at(i) == QLatin1Char('+') || negative))
        ++i;
    int mantissa = digits();
    int fraction = 0;
    if (i < end && text.at(i) == separator) {
        ++i;
        fraction = digits();
        mantissa += fraction;
    }
    // At least one digit before or after the separator: ".5" and "5." pass, "." and "-" do not.
    if (mantissa == 0)
        return std::nullopt;
    bool exponent = false;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        exponent = true;
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    // Anything after the number, such as a second separator or a letter, makes it no number.
    if (i != end)
        return std::nullopt;

    // Nearly every number read is a plain "-12.25". Up to 15 digits both the
    // digits and the power of ten are exact doubles, so one division rounds as
    // correctly as from_chars does.
    if (!exponent && mantissa <= 15) {
        static constexpr double powersOfTen[]
            = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
        // "-12.25" gives significand 1225 and fraction 2: 1225 / 100 = 12.25, which is then
        // negated.
        const double value = double(significand) / powersOfTen[fraction];
        return negative ? -value : value;
    }
    // from_chars takes no leading '+' and only '.' as the separator.
    std::string ascii;
    // The separator becomes '.' and a leading '+' is skipped; a '-' stays for from_chars.
    for (qsizetype k = text.at(0) == QLatin1Char('+') ? 1 : 0; k < end; ++k)
        ascii += text.at(k) == separator ? '.' : char(text.at(k).unicode());
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Text out of range, such as "1e400", fails here.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Numbers::parseEither(QStringView text)
{
    // Every comma becomes a point, so "1,5" and "1.5" both give 1.5, while "1,5.0" has two points
    // and is rejected.
    QString normal = text.toString();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    return parse(normal, QLatin1Char('.'));
}
