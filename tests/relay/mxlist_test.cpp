/*
 * Tests the helpers behind MX host selection, address validation and recipient grouping.
 * MailExchangerList is fed answers as if from two servers and must yield one ordered host list
 * without duplicates or unusable names. MailAddress checks are table-driven, and groupByDomain
 * must split recipients by domain while keeping their spelling.
 */
#include "mailaddress.h"
#include "mxlist.h"

#include <gtest/gtest.h>

// A one-character preference gets a leading zero; longer ones are returned unchanged, and an empty
// one becomes "0".
TEST(PadPreference, PadsSingleCharactersOnly)
{
    EXPECT_EQ(PadPreference("5"), "05");
    EXPECT_EQ(PadPreference("10"), "10");
    EXPECT_EQ(PadPreference("100"), "100");
    EXPECT_EQ(PadPreference(""), "0");
}

// Hosts sort by preference, then by name. 99 must come before 100, so the order is numeric.
TEST(MailExchangerList, OrdersByPreferenceThenNameAndTriesEachHostOnce)
{
    MailExchangerList list;
    list.add(10, "b.example");
    list.add(5, "c.example");
    list.add(10, "a.example");
    EXPECT_EQ(list.hosts(), QStringList({ "c.example", "a.example", "b.example" }));

    // A second server's answer: the same host in other case, a numeric order that text
    // would get wrong, a null MX and a name no exchanger can have.
    list.add(5, "C.EXAMPLE");
    // The second answer adds a host differing only in case and one with a trailing dot, which must
    // be counted as known or have the dot stripped. The null MX ".", an empty name and a name with
    // a blank must be left out.
    list.add(100, "far.example");
    list.add(99, "near.example.");
    list.add(0, ".");
    list.add(0, "");
    list.add(1, "bad host");
    list.add(10, "B.example");
    EXPECT_EQ(
        list.hosts(), QStringList({ "c.example", "a.example", "b.example", "near.example", "far.example" }));

    // After clear, a list holding only a null MX counts as empty.
    list.clear();
    list.add(0, ".");
    EXPECT_TRUE(list.isEmpty());
}

// Only a bare local part and domain pass: no angle brackets, blanks or line breaks, and no dot at
// either end of the local part or doubled. Domain labels may not start with a hyphen, hold an
// underscore or non-ASCII letters, or end with a trailing dot.
TEST(MailAddress, AcceptsOnlyPlainAddressesWithAValidDomain)
{
    const struct
    {
        const char *address;
        bool valid;
    } cases[] = {
        { "orders@maker.example", true },
        { "first.last+tag@sub.maker-x.example", true },
        { "o'brien@x.example", true },
        { "localpart@localhost", true },
        { "no-at-sign", false },
        { "two@at@signs.example", false },
        { "@maker.example", false },
        { "orders@", false },
        { "has space@maker.example", false },
        { "<orders@maker.example>", false },
        { "orders@maker.example\r\nRCPT TO:<x@y.z>", false },
        { "orders@maker..example", false },
        { "orders@-maker.example", false },
        { "orders@maker.example.", false },
        { "orders@ma_ker.example", false },
        { ".dot@maker.example", false },
        { "a..b@maker.example", false },
        { "orders@m\xc3\xa4ker.example", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MailAddress::isValid(QString::fromUtf8(c.address)), c.valid) << c.address;
    // A 64-character domain label is refused, while a 63-character one passes.
    EXPECT_FALSE(MailAddress::isValidDomain(QString(64, u'a') + ".example"));
    EXPECT_TRUE(MailAddress::isValidDomain(QString(63, u'a') + ".example"));
}

// Domains are compared without case and lower-cased in the group. Each address keeps its own
// spelling, duplicates and invalid entries are dropped, and groups follow the order of first
// appearance. text() joins the addresses with a comma and a blank.
TEST(RecipientGroups, GroupByDomainInOrderOfFirstAppearance)
{
    const QList<RecipientGroup> groups = groupByDomain(
        { "a@Maker.example", "optician@practice.example", "b@maker.EXAMPLE", "a@Maker.example", "bad" });
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].domain, "maker.example");
    EXPECT_EQ(groups[0].recipients, QStringList({ "a@Maker.example", "b@maker.EXAMPLE" }));
    EXPECT_EQ(groups[0].text(), "a@Maker.example, b@maker.EXAMPLE");
    EXPECT_EQ(groups[1].domain, "practice.example");
    EXPECT_EQ(groups[1].recipients, QStringList { "optician@practice.example" });
}
