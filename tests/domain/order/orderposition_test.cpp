/*
 * Checks OrderPosition's name=value lines: insertion order is kept, names are looked up without
 * regard to case with the first match winning, and values split at the first equals sign.
 */
#include "order/orderposition.h"

#include <gtest/gtest.h>

TEST(OrderPosition, LinesKeepTheirOrderAndSplitAtTheFirstEquals)
{
    OrderPosition position;
    position.append(u"TYP"_qs, u"Kerafit"_qs);
    position.append(u"NOTICE"_qs, u"a=b"_qs);
    position.append(u"typ"_qs, u"second"_qs);

    EXPECT_EQ(position.lines(), QStringList({ u"TYP=Kerafit"_qs, u"NOTICE=a=b"_qs, u"typ=second"_qs }));
    // Two lines are named TYP in different case; the lookup returns the first one, Kerafit.
    EXPECT_EQ(position.value(u"Typ"_qs), u"Kerafit"_qs);
    EXPECT_EQ(position.value(u"notice"_qs), u"a=b"_qs);
    EXPECT_TRUE(position.contains(u"NOTICE"_qs));
    EXPECT_FALSE(position.contains(u"SIDE"_qs));
    EXPECT_EQ(position.value(u"SIDE"_qs), QString());
}

TEST(OrderPosition, ALineWithoutEqualsIsAllName)
{
    const OrderPosition position(QStringList { u"SIDE"_qs, u"=x"_qs });
    EXPECT_TRUE(position.contains(u"side"_qs));
    EXPECT_EQ(position.value(u"SIDE"_qs), QString());
    EXPECT_EQ(OrderPosition::split(u"=x"_qs), std::make_pair(QString(), u"x"_qs));
}
