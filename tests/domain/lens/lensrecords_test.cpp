/*
 * Checks that lensKindName names kinds 0 to 7 and gives "-" for any other value, and that default
 * records are all zero with kind RT and compare by value.
 */
#include "lens/lensrecords.h"

#include <gtest/gtest.h>

TEST(LensRecords, KindNames)
{
    const struct
    {
        int value;
        const char *name;
    } cases[] = { { 0, "RT" }, { 1, "BT" }, { 2, "BTX" }, { 3, "VPT" }, { 4, "SPH" }, { 5, "BTC" },
        { 6, "VPT in BT" }, { 7, "MAC" }, { 8, "-" }, { 9, "-" }, { 255, "-" } };
    for (const auto &c : cases)
        EXPECT_EQ(lensKindName(static_cast<LensKind>(c.value)).toStdString(), c.name) << c.value;
}

TEST(LensRecords, NewRecordsAreZeroAndCopyWhole)
{
    LensRecord lens;
    EXPECT_EQ(lens.Kind, LensKind::RT);
    // A default-built record must equal a value-initialised one field for field.
    EXPECT_EQ(lens, LensRecord {});
    lens.CylK = -1.25;
    const LensRecord copy = lens;
    EXPECT_EQ(copy, lens);
    EXPECT_EQ(RefractionRecord {}, (RefractionRecord { 0, 0, 0, 0, 0 }));
}
