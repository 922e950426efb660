/*
 * Checks validResponseMail against a table of address texts: only a single plain ASCII address
 * with text on both sides of one at sign comes back unchanged, while line breaks, blanks, tabs,
 * angle brackets, commas, a second at sign, NUL or a non-ASCII letter make it come back as an
 * empty string.
 */
#include "dispatch/responsemail.h"

#include <gtest/gtest.h>

namespace {

TEST(ResponseMail, OnlyAPlainSingleAddressPasses)
{
    struct Case
    {
        const char *name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        { "plain", QStringLiteral("fitter@practice.example"), true },
        { "plus and dots", QStringLiteral("a.b+orders@mail.practice.example"), true },
        { "empty", QString(), false },
        { "no at", QStringLiteral("fitter.practice.example"), false },
        { "two ats", QStringLiteral("fitter@practice@example"), false },
        { "nothing before the at", QStringLiteral("@practice.example"), false },
        { "nothing after the at", QStringLiteral("fitter@"), false },
        { "CR LF with a header behind", QStringLiteral("a@b.example\r\nBcc: c@d.example"), false },
        { "LF alone", QStringLiteral("a@b.example\n"), false },
        { "CR alone", QStringLiteral("a@b.example\r"), false },
        { "blank inside", QStringLiteral("a b@c.example"), false },
        { "leading blank", QStringLiteral(" a@b.example"), false },
        { "trailing tab", QStringLiteral("a@b.example\t"), false },
        { "angle brackets", QStringLiteral("<a@b.example>"), false },
        { "SMTP parameter smuggled", QStringLiteral("a@b.example> SIZE=1"), false },
        { "display name", QStringLiteral("Fitter<a@b.example"), false },
        { "comma list", QStringLiteral("x,a@b.example"), false },
        { "NUL", QStringLiteral("a@b.example") + QChar(0), false },
        { "not ASCII", QStringLiteral("müller@b.example"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused text is expected as an empty QString rather than the input, so pass and fail
        // are told apart by the returned value alone; for the empty case both sides are empty.
        EXPECT_EQ(validResponseMail(c.text), c.valid ? c.text : QString());
    }
}

} // namespace
