/*
 * Checks the LensOptics refraction arithmetic with tables of inputs and expected results. Cases
 * cover minus-cylinder transposition, vertex correction and the inputs that make it fail, toric
 * power, the tear-lens cylinder and its compensation window, and bitoric classification. Further
 * cases check quarter-dioptre rounding, the double-angle conversions with their quadrant handling,
 * and the combining of two sphero-cylinders. Values that come out exactly are compared with
 * EXPECT_EQ; values built from divisions are compared within stated tolerances.
 */
#include "lens/lensoptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

// A plus cylinder moves into the sphere, changes sign and turns its axis by 90. An axis below 90
// gains 90 and any other axis loses 90. For example -1.00 +0.50 x 120 becomes -0.50 -0.50 x 30,
// and 0 becomes 90.
TEST(LensOptics, TransposeToMinusCyl)
{
    const struct
    {
        double sph, cyl, axis, toSph, toCyl, toAxis;
    } cases[] = {
        { -1.00, +0.50, 120, -0.50, -0.50, 30 }, { -1.00, +0.50, 90, -0.50, -0.50, 0 },
        { +1.00, +0.25, 0, +1.25, -0.25, 90 },
        { -1.00, -0.50, 10, -1.00, -0.50, 10 }, // minus cylinder: unchanged
        { +2.00, 0.00, 45, +2.00, 0.00, 45 },
        { +2.00, +1.00, 200, +3.00, -1.00, 110 }, // not otherwise normalised
    };
    for (const auto &c : cases) {
        // The function changes its three arguments in place, so each case works on copies.
        double sph = c.sph, cyl = c.cyl, axis = c.axis;
        LensOptics::TransposeToMinusCyl(sph, cyl, axis);
        EXPECT_EQ(sph, c.toSph) << c.sph << "/" << c.cyl << "x" << c.axis;
        EXPECT_EQ(cyl, c.toCyl) << c.sph << "/" << c.cyl << "x" << c.axis;
        EXPECT_EQ(axis, c.toAxis) << c.sph << "/" << c.cyl << "x" << c.axis;
    }
}

TEST(LensOptics, VertexCorrect)
{
    const struct
    {
        RefractionRecord in;
        double sph, cyl;
    } cases[] = {
        { { -4.00, -1.00, 20, 5, 12 }, -4 / 1.048, -5 / 1.06 + 4 / 1.048 },
        { { -2.50, -1.00, 20, 5, 12 }, -2.50, -3.5 / 1.042 + 2.5 }, // only the second meridian reaches 3
        { { +2.99, -5.98, 0, 0, 12 }, +2.99, -2.99 - 2.99 }, // both below 3
        { { -4.00, -1.00, 20, 5, 0 }, -4.00, -1.00 }, // HSA 0
        { { -4.00, -1.00, 20, 5, -12 }, -4.00, -1.00 },
    };
    for (const auto &c : cases) {
        RefractionRecord out;
        ASSERT_TRUE(LensOptics::VertexCorrect(c.in, out));
        EXPECT_NEAR(out.Sph, c.sph, 1e-12) << c.in.Sph << "/" << c.in.Cyl << " HSA " << c.in.HSA;
        EXPECT_NEAR(out.Cyl, c.cyl, 1e-12) << c.in.Sph << "/" << c.in.Cyl << " HSA " << c.in.HSA;
        EXPECT_EQ(out.Axis, c.in.Axis);
        EXPECT_EQ(out.Inkl, c.in.Inkl);
        EXPECT_EQ(out.HSA, c.in.HSA);
    }
    RefractionRecord out;
    ASSERT_TRUE(LensOptics::VertexCorrect({ -4, -1, 0, 0, 12 }, out));
    // At 12 mm, -4 / 1.048 = -3.8168 and -5 / 1.06 = -4.7170, so the cylinder is -4.7170 + 3.8168
    // = -0.9002.
    EXPECT_NEAR(out.Sph, -3.8168, 5e-5);
    EXPECT_NEAR(out.Cyl, -0.9002, 5e-5);

    // In place: the record may be its own result.
    RefractionRecord same { -4.00, -1.00, 20, 5, 12 };
    // Input and output may be the same object; the result must match the separate-output run
    // above.
    ASSERT_TRUE(LensOptics::VertexCorrect(same, same));
    EXPECT_EQ(same.Sph, out.Sph);
    EXPECT_EQ(same.Cyl, out.Cyl);
}

// Against spectacle-to-cornea values as found in vertex tables, F / (1 - d F)
// with d in metres, meridian by meridian.
TEST(LensOptics, VertexCorrectAgreesWithTheTextbookFormula)
{
    const struct
    {
        double sph, cyl, hsa, meridian1, meridian2;
    } cases[] = {
        { -10.00, 0.00, 12, -8.9286, -8.9286 },
        { +10.00, 0.00, 12, +11.3636, +11.3636 },
        { -5.00, -2.00, 12, -4.7170, -6.4576 },
        { +8.00, -4.00, 14, +9.0090, +4.2373 },
        { -6.00, +2.50, 10, -5.6604, -3.3816 },
        { +4.50, -1.00, 13, +4.7796, +3.6668 },
    };
    for (const auto &c : cases) {
        RefractionRecord out;
        ASSERT_TRUE(LensOptics::VertexCorrect({ c.sph, c.cyl, 0, 0, c.hsa }, out));
        EXPECT_NEAR(out.Sph, c.meridian1, 5e-5) << c.sph << "/" << c.cyl;
        // The second meridian is the sphere plus the cylinder, so the table checks each principal
        // meridian against the formula on its own.
        EXPECT_NEAR(out.Sph + out.Cyl, c.meridian2, 5e-5) << c.sph << "/" << c.cyl;
    }
}

TEST(LensOptics, VertexCorrectFailsOnADenominatorOfZeroOrBeyondDoubles)
{
    const struct
    {
        const char *name;
        RefractionRecord in;
    } cases[] = {
        // Second meridian +50 at 20 mm: 1 - 50 * 0.02 = 0.
        { "zero", { +25.00, +25.00, 90, 3, 20 } },
        // -4 * 1e308 overflows: the corrected powers would be 0.
        { "vertex distance 1e308", { -4.00, -1.00, 90, 3, 1e308 } },
        { "infinite vertex distance", { -4.00, -1.00, 90, 3, HUGE_VAL } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RefractionRecord out { 1, 2, 3, 4, 5 };
        EXPECT_FALSE(LensOptics::VertexCorrect(c.in, out));
        // On failure the output holds the uncorrected input, not the values it held before the
        // call.
        EXPECT_EQ(out, c.in);
    }
}

TEST(LensOptics, ToricPower)
{
    LensRecord lens;
    lens.R0fl = 7.80;
    lens.R0st = 7.40;
    lens.RefractiveIndex = 1.439;
    const double curvature = 1000 / 7.40 - 1000 / 7.80; // about 6.9300
    // The power is -(index - medium) times (1000 / steep - 1000 / flat). In tear fluid that is
    // -(1.439 - 1.336) = -0.103 times 6.9300, which gives -0.7138.
    EXPECT_NEAR(LensOptics::ToricPower(lens, 1.336), -0.103 * curvature, 1e-12);
    EXPECT_NEAR(LensOptics::ToricPower(lens, 1.336), -0.7138, 5e-5);
    EXPECT_NEAR(LensOptics::ToricPower(lens, 1.0), -0.439 * curvature, 1e-12);
    lens.R0st = 7.80;
    EXPECT_EQ(LensOptics::ToricPower(lens, 1.336), 0);
    // A zero radius on either side gives a power of 0 instead of a division by zero.
    lens.R0st = 0;
    EXPECT_EQ(LensOptics::ToricPower(lens, 1.336), 0);
    lens.R0st = 7.40;
    lens.R0fl = 0;
    EXPECT_EQ(LensOptics::ToricPower(lens, 1.0), 0);
}

TEST(LensOptics, TearLensCylinderAndCompensation)
{
    const auto tear = LensOptics::tearLensCylinder(7.80, 7.40);
    ASSERT_TRUE(tear);
    // -0.336 times the curvature difference of 6.9300 gives -2.3285. A zero radius gives an empty
    // result.
    EXPECT_NEAR(*tear, -2.3285, 5e-5);
    EXPECT_FALSE(LensOptics::tearLensCylinder(0, 7.40));
    EXPECT_FALSE(LensOptics::tearLensCylinder(7.80, 0));

    const struct
    {
        double difference;
        bool compensates;
    } cases[] = { { -2.25, true }, { -2.40, true }, { -2.50, false }, { -2.00, false }, { -2.20, false },
        { -2.21, true }, { -2.45, true }, { -2.46, false } };
    // The power difference compensates when it lies close to the tear cylinder of -2.33.
    // Differences from -2.21 to -2.45 pass, while -2.20 and -2.46 fail, so the window reaches just
    // over 0.12 on each side.
    for (const auto &c : cases)
        EXPECT_EQ(LensOptics::compensatesTearLens(*tear, -3.00, -3.00 + c.difference), c.compensates)
            << c.difference;
}

TEST(LensOptics, ClassifyBitoric)
{
    using Class = LensOptics::BitoricClass;
    // Matching power differences: the tear-lens cylinder of the radii.
    const auto matching = [](double fl, double st) { return -0.336 * (1000 / st - 1000 / fl); };
    // Only the BT kind is classified. With matching powers, radii 0.40 apart give BTC and radii
    // 0.25 apart give MAC. Powers 0.2 away from matching, or a zero radius, give None.
    EXPECT_EQ(
        LensOptics::ClassifyBitoric(LensKind::BT, 7.80, 7.40, -3, -3 + matching(7.80, 7.40)), Class::BTC);
    EXPECT_EQ(
        LensOptics::ClassifyBitoric(LensKind::BT, 7.70, 7.45, -3, -3 + matching(7.70, 7.45)), Class::MAC);
    EXPECT_EQ(LensOptics::ClassifyBitoric(LensKind::BT, 7.80, 7.40, -3, -3 + matching(7.80, 7.40) - 0.2),
        Class::None);
    for (LensKind kind : { LensKind::RT, LensKind::BTX, LensKind::SPH, LensKind::BTC, LensKind::None })
        EXPECT_EQ(LensOptics::ClassifyBitoric(kind, 7.70, 7.45, -3, -3 + matching(7.70, 7.45)), Class::None);
    EXPECT_EQ(LensOptics::ClassifyBitoric(LensKind::BT, 7.80, 0, -3, -5), Class::None);

    // Radii typed 0.30 apart classify as MAC whatever their values; 0.31 apart as BTC.
    for (int hundredths = 650; hundredths <= 900; hundredths += 5) {
        const double fl = hundredths / 100.0;
        const double st = (hundredths - 30) / 100.0;
        const double wider = (hundredths - 31) / 100.0;
        EXPECT_EQ(LensOptics::ClassifyBitoric(LensKind::BT, fl, st, -3, -3 + matching(fl, st)), Class::MAC)
            << fl;
        EXPECT_EQ(
            LensOptics::ClassifyBitoric(LensKind::BT, fl, wider, -3, -3 + matching(fl, wider)), Class::BTC)
            << fl;
    }
}

TEST(LensOptics, RoundQuarter)
{
    const struct
    {
        double value, rounded;
    } cases[] = { { 1.374, 1.25 }, { 1.375, 1.50 }, { -0.13, -0.25 }, { 0, 0 }, { 0.125, 0.25 },
        { -0.125, -0.25 }, { 0.124, 0 }, { -0.124, 0 }, { -5.33, -5.25 }, { -7.875, -8.00 } };
    for (const auto &c : cases) {
        const double rounded = LensOptics::RoundQuarter(c.value);
        EXPECT_EQ(rounded, c.rounded) << c.value;
        // -0 compares equal to 0, so only std::signbit can show a negative zero.
        EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << c.value << " gives -0";
    }
}

TEST(LensOptics, AngleConversions)
{
    EXPECT_DOUBLE_EQ(LensOptics::DoubleAngleRad(90), pi);
    EXPECT_DOUBLE_EQ(LensOptics::DoubleAngleRad(45), pi / 2);
    EXPECT_EQ(LensOptics::DoubleAngleRad(180), 2 * pi);
    // The axis is half the angle in degrees plus 90: 0 gives 90, pi / 3 gives 30 + 90 = 120, and
    // pi gives 180.
    EXPECT_EQ(LensOptics::AxisFromDoubleAngle(0), 90);
    EXPECT_DOUBLE_EQ(LensOptics::AxisFromDoubleAngle(pi), 180);
    EXPECT_DOUBLE_EQ(LensOptics::AxisFromDoubleAngle(pi / 3), 120);
}

// The arctangent of y / x with its quadrant fixes, not atan2: the two differ
// for a negative x that a guard has replaced by a small positive one.
TEST(LensOptics, DoubleAngleQuadrants)
{
    const struct
    {
        // Results lie in [0, 2 pi). An angle in the fourth quadrant, such as (1, -1), comes out as
        // 7 pi / 4 rather than a negative angle.
        double x, y, radians;
    } cases[] = {
        { 1, 0, 0 },
        { 1, 1, pi / 4 },
        { -1, 1, 3 * pi / 4 },
        { -1, 0, pi },
        { -1, -1, 5 * pi / 4 },
        { 1, -1, 7 * pi / 4 },
        { 1e-6, 1, std::atan(1e6) },
        { 1e-6, -1, std::atan(-1e6) + 2 * pi },
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(LensOptics::doubleAngle(c.x, c.y), c.radians) << c.x << "," << c.y;
        EXPECT_NEAR(
            LensOptics::doubleAngle(c.x, c.y, LensOptics::AngleUnit::Degrees), c.radians * 180 / pi, 1e-12)
            << c.x << "," << c.y;
    }
    // An x of exactly 0 throws instead of returning an angle.
    EXPECT_THROW(LensOptics::doubleAngle(0, 1), LensArithmeticError);
}

TEST(LensOptics, CombineCrossedCylinders)
{
    using S = LensOptics::SpheroCyl;
    const struct
    {
        const char *name;
        S first, second;
        double sph, cyl, axis;
    } cases[] = {
        { "same axis adds", S::at(0, -1, 30), S::at(0, -1, 30), 0, -2, 30 },
        { "0 and 45 meet at 22.5", S::at(0, -1, 0), S::at(0, -1, 45), (-2 + std::sqrt(2.0)) / 2,
            -std::sqrt(2.0), 22.5 },
        { "crossed equal cylinders are a sphere", S::at(-1, -1, 0), S::at90(-1, -1), -3, 0, 90 },
        { "fixed 0 enters exactly", S::at(-0.5, -1, 90), S::at0(0, -1), -1.5, 0, 90 },
    };
    for (const auto &c : cases) {
        const auto r = LensOptics::combine(c.first, c.second, LensOptics::G6);
        EXPECT_NEAR(r.Sph, c.sph, 1e-12) << c.name;
        EXPECT_NEAR(r.Cyl, c.cyl, 1e-12) << c.name;
        EXPECT_NEAR(r.Axis, c.axis, 1e-6) << c.name;
        EXPECT_EQ(r.R, -r.Cyl) << c.name;
        // Each result's axis must fall in [0, 180).
        EXPECT_TRUE(r.Axis >= 0 && r.Axis < 180) << c.name;
    }
}

// The guard replaces a small x, whatever its sign, before the arctangent; an
// atan2 of the unguarded values would put these axes on the other side of 45.
TEST(LensOptics, CombineGuardsASmallX)
{
    const LensOptics::SpheroCyl none { 0, 0, 0, 0 };
    // The expected axis takes the replaced x of 1e-6 with y -1, so the angle lies in the fourth
    // quadrant. Halving it gives an axis above 45.
    const double guardedAxis = LensOptics::AxisFromDoubleAngle(std::atan(-1 / 1e-6) + 2 * pi) - 180;
    EXPECT_GT(guardedAxis, 45);

    const LensOptics::SpheroCyl tiny { 0, -1, -5e-8, -1 };
    for (const auto guard : { LensOptics::G6, LensOptics::G7 }) {
        const auto r = LensOptics::combine(tiny, none, guard);
        // The magnitude uses the unchanged -5e-8, while the axis uses the replaced value under
        // both guard settings.
        EXPECT_DOUBLE_EQ(r.R, std::sqrt(5e-8 * 5e-8 + 1)); // from x before the guard
        EXPECT_EQ(r.Axis, guardedAxis);
    }
    // Between 1e-7 and 1e-6: G6 replaces x, G7 keeps it.
    const LensOptics::SpheroCyl small { 0, -1, -5e-7, -1 };
    EXPECT_EQ(LensOptics::combine(small, none, LensOptics::G6).Axis, guardedAxis);
    // With x kept at -5e-7, the axis falls below 45.
    EXPECT_LT(LensOptics::combine(small, none, LensOptics::G7).Axis, 45);
}

} // namespace
