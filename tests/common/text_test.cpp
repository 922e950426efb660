/*
 * Sets the program's text rules beside Qt's Unicode ones. upperAscii and sameAscii touch only A to
 * Z, and trim and trimmed strip only ASCII controls and blanks. indexOfIgnoreCase and
 * upperReadable follow full Unicode case. The table tests keep both results for each input where
 * the two sets of rules differ, so a change on either side shows.
 */
#include "text.h"

#include <gtest/gtest.h>

TEST(Text, UpperAsciiTouchesOnlyAToZ)
{
    EXPECT_EQ(Text::upperAscii(u"grün radius_1 ß é"), QStringLiteral("GRüN RADIUS_1 ß é"));
}

TEST(Text, TrimRemovesControlAndBlankAtBothEnds)
{
    // ASCII controls and spaces are stripped, here tab, CR, LF and U+0001. The no-break space
    // stays, and a string of blanks only becomes empty.
    EXPECT_EQ(Text::trim(u"\t\r\n  Wert \x01"), QStringLiteral("Wert"));
    EXPECT_EQ(Text::trim(u"\u00a0Wert\u00a0"), QStringLiteral("\u00a0Wert\u00a0"));
    EXPECT_EQ(Text::trim(u"   "), QString());
}

TEST(Text, SameAsciiIgnoresOnlyAsciiCase)
{
    EXPECT_TRUE(Text::sameAscii(u"Diameter", u"DIAMETER"));
    // Only A to Z are folded, so ü against Ü differs, and a mere prefix is not a match.
    EXPECT_FALSE(Text::sameAscii(u"grün", u"GRÜN"));
    EXPECT_FALSE(Text::sameAscii(u"Dia", u"Diameter"));
}

TEST(Text, ListLookupIgnoresCaseTheUnicodeWay)
{
    const QStringList list { QStringLiteral("Flach"), QStringLiteral("Grün"), QStringLiteral("Weich") };
    // Unlike sameAscii, the list lookup matches GRÜN to Grün, and a miss gives -1.
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"GRÜN"), 1);
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"weich"), 2);
    EXPECT_EQ(Text::indexOfIgnoreCase(list, u"hart"), -1);
}

TEST(Text, UpperReadableTakesUmlautsToo)
{
    EXPECT_EQ(Text::upperReadable(u"Müller"), QStringLiteral("MÜLLER"));
    EXPECT_EQ(Text::upperReadable(u"Minuslentikulär"), QStringLiteral("MINUSLENTIKULÄR"));
    EXPECT_EQ(Text::upperAscii(u"Müller"), QStringLiteral("MüLLER"));
}

// The inputs on which the program's rules part from Qt's Unicode ones (toUpper,
// trimmed): each row holds what the program makes of it and what Qt would, which is
// also what texts people read get.
TEST(Text, UpperAsciiLeavesEveryLetterBeyondAToZ)
{
    struct Case
    {
        const char *name;
        QString text;
        QString upper;
        QString unicodeUpper;
    };
    const Case cases[] = {
        { "umlaut", u"grün"_qs, u"GRüN"_qs, u"GRÜN"_qs },
        { "sharp s", u"maß"_qs, u"MAß"_qs, u"MASS"_qs },
        { "accent", u"café"_qs, u"CAFé"_qs, u"CAFÉ"_qs },
        { "micro sign", u"\u00b5m"_qs, u"\u00b5M"_qs, u"\u039cM"_qs },
        { "dotless i", u"\u0131"_qs, u"\u0131"_qs, u"I"_qs },
        { "ligature", u"\ufb01t"_qs, u"\ufb01T"_qs, u"FIT"_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text::upperAscii(c.text), c.upper);
        // The middle check pins Qt's own toUpper, which upperReadable must match. With sharp s and
        // the ligature, the result is even longer than the input.
        EXPECT_EQ(c.text.toUpper(), c.unicodeUpper);
        EXPECT_EQ(Text::upperReadable(c.text), c.unicodeUpper);
    }
}

TEST(Text, TrimTakesControlsAndBlanksOnly)
{
    struct Case
    {
        const char *name;
        QString text;
        QString trimmed;
        QString unicodeTrimmed;
    };
    const Case cases[] = {
        { "no-break space", u"\u00a0Wert\u00a0"_qs, u"\u00a0Wert\u00a0"_qs, u"Wert"_qs },
        { "ideographic space", u"\u3000Wert\u3000"_qs, u"\u3000Wert\u3000"_qs, u"Wert"_qs },
        { "narrow no-break space", u"Wert\u202f"_qs, u"Wert\u202f"_qs, u"Wert"_qs },
        { "next line", u"\u0085Wert"_qs, u"\u0085Wert"_qs, u"Wert"_qs },
        { "line separator", u"Wert\u2028"_qs, u"Wert\u2028"_qs, u"Wert"_qs },
        { "control character", u"\u0001Wert\u001f"_qs, u"Wert"_qs, u"\u0001Wert\u001f"_qs },
        { "escape", u"\u001bWert"_qs, u"Wert"_qs, u"\u001bWert"_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // trim and trimmed agree on every row. Qt's trimmed does the reverse of both: it removes
        // the Unicode spaces and separators and keeps the ASCII controls.
        EXPECT_EQ(Text::trim(c.text), c.trimmed);
        EXPECT_EQ(Text::trimmed(c.text), c.trimmed);
        EXPECT_EQ(c.text.trimmed(), c.unicodeTrimmed);
    }
}
