#include "text.h"

#include <gtest/gtest.h>

TEST(Text, UpperAsciiTouchesOnlyAToZ)
{
    EXPECT_EQ(Text::upperAscii(u"grün radius_1 ß é"), QStringLiteral("GRüN RADIUS_1 ß é"));
}

TEST(Text, TrimRemovesControlAndBlankAtBothEnds)
{
    EXPECT_EQ(Text::trim(u"\t\r\n  Wert \x01"), QStringLiteral("Wert"));
    EXPECT_EQ(Text::trim(u"\u00a0Wert\u00a0"), QStringLiteral("\u00a0Wert\u00a0"));
    EXPECT_EQ(Text::trim(u"   "), QString());
}

TEST(Text, SameAsciiIgnoresOnlyAsciiCase)
{
    EXPECT_TRUE(Text::sameAscii(u"Diameter", u"DIAMETER"));
    EXPECT_FALSE(Text::sameAscii(u"grün", u"GRÜN"));
    EXPECT_FALSE(Text::sameAscii(u"Dia", u"Diameter"));
}

TEST(Text, ListLookupIgnoresCaseTheUnicodeWay)
{
    const QStringList list { QStringLiteral("Flach"), QStringLiteral("Grün"), QStringLiteral("Weich") };
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"GRÜN"), 1);
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"weich"), 2);
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"hart"), -1);
}
