/*
 * Pins down the program's number rules in tables of cases. Formatting rounds half away from zero
 * as the decimal text reads, always writes a point and never prints a negative zero. Parsing
 * accepts only plain decimal forms with a single separator, refuses everything else whole, and
 * must give exactly the double that std::from_chars gives. The separator used by parse is
 * process-wide state, and any test that changes it must put it back.
 */
#include "numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct FixedCase
{
    double value;
    int decimals;
    const char *text;
};

class FixedTest : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedTest, RoundsHalfAwayFromZeroOnDecimalText)
{
    const auto &c = GetParam();
    EXPECT_EQ(Numbers::fixed(c.value, c.decimals).toStdString(), c.text);
}

// As doubles, 2.675 and 1.005 lie just below their ties, yet they round up, so rounding follows
// the decimal text and not the binary value. -0.004 and -0.0 show that a result rounding to zero
// prints without a minus.
INSTANTIATE_TEST_SUITE_P(Table, FixedTest,
    ::testing::Values(FixedCase { 0.125, 2, "0.13" }, FixedCase { 2.675, 2, "2.68" },
        FixedCase { 1.005, 2, "1.01" }, FixedCase { -0.004, 2, "0.00" }, FixedCase { -0.005, 2, "-0.01" },
        FixedCase { 7.25, 1, "7.3" }, FixedCase { -7.25, 1, "-7.3" }, FixedCase { -0.0, 2, "0.00" },
        FixedCase { -0.0, 0, "0" }, FixedCase { 1e-7, 2, "0.00" },
        FixedCase { 123456789.123, 2, "123456789.12" }, FixedCase { 9.995, 2, "10.00" },
        FixedCase { 99.5, 0, "100" }, FixedCase { 0.5, 0, "1" }, FixedCase { 0.05, 1, "0.1" },
        FixedCase { 0.004, 1, "0.0" }, FixedCase { -12.5, 0, "-13" }, FixedCase { 8, 2, "8.00" },
        FixedCase { 1e20, 1, "100000000000000000000.0" }));

// A value shown with a field's decimals never reads as another value.
TEST(Numbers, FixedAtLeastNeverRoundsTheValue)
{
    struct Case
    {
        const char *name;
        double value;
        int decimals;
        const char *text;
        int decimalsOf;
    };
    // fixedAtLeast pads to the given decimals but never cuts digits, so 1.005 keeps all three.
    // decimalsOf counts the digits of the shortest decimal form, which is why 0.1 + 0.2 counts 1
    // and prints as 0.30, and 1e20 counts 0.
    const Case cases[] = {
        { "finer than the decimals", -3.125, 2, "-3.125", 3 },
        { "padded to the decimals", -3.5, 2, "-3.50", 1 },
        { "whole", 45, 0, "45", 0 },
        { "a tie fixed() would round", 1.005, 2, "1.005", 3 },
        { "binary noise beyond 15 digits", 0.1 + 0.2, 2, "0.30", 1 },
        { "tiny", 1e-7, 2, "0.0000001", 7 },
        { "large", 1e20, 1, "100000000000000000000.0", 0 },
        { "negative zero", -0.0, 2, "0.00", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Numbers::fixedAtLeast(c.value, c.decimals).toStdString(), c.text);
        EXPECT_EQ(Numbers::decimalsOf(c.value), c.decimalsOf);
    }
}

TEST(Numbers, RoundHalfAwayGivesTheNumberOfFixed)
{
    EXPECT_DOUBLE_EQ(Numbers::roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(Numbers::roundHalfAway(-0.004, 2), 0.0);
    // A negative value that rounds to zero must come back as a positive zero, the number behind
    // the 0.00 that fixed prints.
    EXPECT_FALSE(std::signbit(Numbers::roundHalfAway(-0.004, 2)));
}

TEST(Numbers, DecimalsOfStep)
{
    struct Case
    {
        const char *name;
        double step;
        int decimals;
    };
    // A step just below a limit (0.0095, 0.095, 0.95) takes the decimals of the finer side.
    const Case cases[] = {
        { "negative", -0.5, 3 },
        { "zero", 0.0, 3 },
        { "0.001", 0.001, 3 },
        { "0.005", 0.005, 3 },
        { "0.009", 0.009, 3 },
        { "0.0095", 0.0095, 3 },
        { "0.01", 0.01, 2 },
        { "0.05", 0.05, 2 },
        { "0.09", 0.09, 2 },
        { "0.095", 0.095, 2 },
        { "0.1", 0.1, 1 },
        { "0.25", 0.25, 1 },
        { "0.5", 0.5, 1 },
        { "0.9", 0.9, 1 },
        { "0.95", 0.95, 1 },
        { "1", 1.0, 0 },
        { "2.5", 2.5, 0 },
    };
    // The rows form bands. Zero or negative steps expect 3 decimals, steps from 0.01 to below 0.1
    // expect 2, steps from 0.1 to below 1 expect 1, and steps from 1 up expect 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Numbers::decimalsOfStep(c.step), c.decimals);
    }
}

TEST(Numbers, ShortestForm)
{
    // Zero of either sign prints as 0. 1e-7, 2.5e-6 and 1e15 take an uppercase E with no plus sign
    // and no padding, while 0.00001 and 123456789.123 stay plain.
    const std::pair<double, const char *> cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 0.25, "0.25" },
        { 7.5, "7.5" },
        { -7.5, "-7.5" },
        { 100, "100" },
        { 0.1 + 0.2, "0.3" },
        { 1e-7, "1E-7" },
        { 0.00001, "0.00001" },
        { 123456789.123, "123456789.123" },
        { 1e15, "1E15" },
        { 2.5e-6, "2.5E-6" },
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(Numbers::shortest(value).toStdString(), text) << value;
}

TEST(Numbers, FormatPlaceholders)
{
    EXPECT_EQ(Numbers::format(QStringLiteral("%s: %d"), { QStringLiteral("Radius"), 7 }),
        QStringLiteral("Radius: 7"));
    // Plain %f rounds like fixed with two decimals, and placeholders in the %1.1f style take the
    // digit after the point as the number of decimals. %% gives a literal percent, and a
    // placeholder with no argument left becomes empty.
    EXPECT_EQ(Numbers::format(QStringLiteral("%f|%1.1f|%1.2f"), { 2.675, 7.25, -0.004 }),
        QStringLiteral("2.68|7.3|0.00"));
    EXPECT_EQ(
        Numbers::format(QStringLiteral("100%% %s"), { QStringLiteral("ok") }), QStringLiteral("100% ok"));
    EXPECT_EQ(Numbers::format(QStringLiteral("Wert %s fehlt"), {}), QStringLiteral("Wert  fehlt"));
}

TEST(Numbers, ParseAcceptsStrictForms)
{
    const std::pair<const char *, double> cases[] = {
        { "7.5", 7.5 },
        { " -7.5 ", -7.5 },
        { "+3", 3 },
        { "1e3", 1000 },
        { "1.5E-2", 0.015 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "\t12\n", 12 },
    };
    for (const auto &[text, value] : cases) {
        const auto parsed = Numbers::parse(QString::fromUtf8(text), QLatin1Char('.'));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_DOUBLE_EQ(*parsed, value) << text;
    }
}

TEST(Numbers, ParseRoundsLikeFromCharsOnEitherSideOfFifteenDigits)
{
    // Short plain numbers take a shortcut; long ones, exponents and signs
    // must come out bit for bit as from_chars reads them. The 16-digit
    // "92558249330276.75" and "9696164.728587971" are where the shortcut
    // would round wrongly.
    for (const char *text : { "0.1", "0.3", "-12.25", "0.05", "-0", "123456789012345", "12345678901234.5",
             "0.00000000000001", "99999999999999.9", "1234567890123456", "0.000000000000001",
             "92558249330276.75", "9696164.728587971", "9007199254740993", "1.7976931348623157",
             "+1234567890123456.5", "0.1e0", "-4.35e-3" }) {
        // std::from_chars does not accept a leading plus, so the reference value is read from the
        // text without it.
        const std::string plain = text[0] == '+' ? text + 1 : text;
        double expected = 0;
        ASSERT_EQ(std::from_chars(plain.data(), plain.data() + plain.size(), expected).ec, std::errc())
            << text;
        const auto parsed = Numbers::parse(QString::fromUtf8(text), QLatin1Char('.'));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
        // EXPECT_EQ holds -0 and 0 equal, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(*parsed), std::signbit(expected)) << text;

        QString comma = QString::fromUtf8(text);
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(Numbers::parse(comma, QLatin1Char(',')), expected) << text;
    }
}

TEST(Numbers, ParseRefusesEverythingElse)
{
    // Grouping, a second point or sign, an inner blank, a dangling exponent, hex, overflow, and
    // the words nan and inf are all refused.
    for (const char *text : { "1,2,3", "7,5", "", "+", "1e", "abc", "1.2.3", "--1", "1 2", "e5", ".", "1e+",
             "0x10", "1e999", "nan", "inf" })
        EXPECT_FALSE(Numbers::parse(QString::fromUtf8(text), QLatin1Char('.')).has_value()) << text;
}

TEST(Numbers, ParseUsesTheProcessWideSeparator)
{
    // The separator is process-wide, so the test checks the '.' default first and sets it back at
    // the end for tests that run later in the same process.
    ASSERT_EQ(Numbers::decimalSeparator(), QLatin1Char('.'));
    EXPECT_FALSE(Numbers::parse(u"7,5").has_value());
    Numbers::setDecimalSeparator(QLatin1Char(','));
    EXPECT_DOUBLE_EQ(Numbers::parse(u"7,5").value(), 7.5);
    EXPECT_FALSE(Numbers::parse(u"7.5").has_value());
    Numbers::setDecimalSeparator(QLatin1Char('.'));
    // Formatting never follows the separator setting.
    EXPECT_EQ(Numbers::fixed(7.5, 1), QStringLiteral("7.5"));
}

TEST(Numbers, ParseEitherTakesBothSeparators)
{
    EXPECT_DOUBLE_EQ(Numbers::parseEither(u"7,5").value(), 7.5);
    EXPECT_DOUBLE_EQ(Numbers::parseEither(u"-7.25").value(), -7.25);
    EXPECT_FALSE(Numbers::parseEither(u"1,2,3").has_value());
}

} // namespace
