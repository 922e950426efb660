/*
 * Checks TWLCalculate's soft-lens results against worked examples, then its edge behaviour:
 * near-plano meridians left uncorrected, repeat runs, faults on a zero reciprocal, an overflow or
 * non-finite input, and the static helpers axisTolerance and RoundToStep. Each case goes through
 * calculator(), which sets every input plus a fixed axis of 90. Each test then calls Calculate()
 * and reads the result properties. Expected values are the rounded outputs, so EXPECT_DOUBLE_EQ
 * only absorbs a few ulps of difference.
 */
#include "lens/twlcalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct SoftInput
{
    // Inputs in setter order; brHsa enters the reciprocals divided by 1000, so 12 shows up as the
    // 0.012 in the HS1 and HS2 checks.
    double iris, hhrFl, hhrSt, brSph, brCyl, brHsa, visus;
};

TWLCalculate calculator(const SoftInput &in)
{
    TWLCalculate calc;
    calc.setIris(in.iris);
    calc.setHHRfl(in.hhrFl);
    calc.setHHRst(in.hhrSt);
    calc.setBRSph(in.brSph);
    calc.setBRCyl(in.brCyl);
    calc.setBRHSA(in.brHsa);
    // The axis is not part of SoftInput: every case uses 90, and the tests expect axis() to come
    // out as 0.
    calc.setBRAxis(90);
    calc.setVisus(in.visus);
    return calc;
}

// One worked example: its inputs, then the expected diameter, base curve, sphere, cylinder and
// axis tolerance.
struct SoftCase
{
    const char *name;
    SoftInput in;
    double dg, r0, sph, cyl, toleranz;
};

// The worked examples, to the precision the results are rounded to.
const SoftCase softCases[] = {
    { "astigmatic myope", { 11.8, 7.8, 7.6, -3.00, -1.00, 12, 1.0 }, 13.6, 8.2, -2.75, -0.75, 14 },
    { "plano, no vertex correction", { 11.8, 7.8, 7.6, 0, 0, 12, 1.0 }, 13.6, 8.2, 0.25, 0.00, 14 },
    { "second meridian plano", { 11.8, 7.8, 7.6, 2.00, -2.00, 12, 1.0 }, 13.6, 8.2, 2.50, -2.00, 7 },
    { "second meridian plano, low visus", { 11.8, 7.8, 7.6, 2.00, -2.00, 12, 0.9 }, 13.6, 8.2, 2.50, -2.00,
        9 },
    { "small iris clamped, step from 11.5", { 10.0, 7.8, 7.6, 0, 0, 12, 1.0 }, 12.0, 8.1, 0.25, 0.00, 14 },
    { "large iris clamped, step 0.75", { 14.0, 7.8, 7.6, 0, 0, 12, 1.0 }, 15.5, 8.5, 0.25, 0.00, 14 },
    { "steep cornea clamped", { 11.8, 6.5, 6.5, 0, 0, 12, 1.0 }, 13.6, 7.5, 0.25, 0.00, 14 },
    { "halves 12.65 and 8.05", { 11.0, 7.65, 7.65, 0, 0, 12, 1.0 }, 12.6, 8.1, 0.25, 0.00, 14 },
    { "half 14.95, step 0.7", { 13.0, 7.65, 7.65, 0, 0, 12, 1.0 }, 14.9, 8.3, 0.25, 0.00, 14 },
    // Intermediates carried in double would give 7.8 and 8.2 here.
    { "base curve 7.85 in extended", { 8.0, 7.45, 7.45, 0, 0, 12, 1.0 }, 12.0, 7.9, 0.25, 0.00, 14 },
    { "base curve 8.15 in extended", { 8.0, 7.75, 7.75, 0, 0, 12, 1.0 }, 12.0, 8.1, 0.25, 0.00, 14 },
};

TEST(TWLCalculate, WorkedExamples)
{
    for (const SoftCase &c : softCases) {
        SCOPED_TRACE(c.name);
        TWLCalculate calc = calculator(c.in);
        // ASSERT returns from the whole test body, so one faulting case skips all cases after it.
        ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
        EXPECT_DOUBLE_EQ(calc.dg(), c.dg);
        EXPECT_DOUBLE_EQ(calc.R0(), c.r0);
        EXPECT_DOUBLE_EQ(calc.sph(), c.sph);
        EXPECT_DOUBLE_EQ(calc.cyl(), c.cyl);
        EXPECT_EQ(calc.toleranz(), c.toleranz);
        EXPECT_EQ(calc.axis(), 0);
        // cyl() == 0 also holds for -0.0, so signbit is what singles out a negative zero.
        EXPECT_FALSE(calc.cyl() == 0 && std::signbit(calc.cyl())) << "-0 prints as -0.00";
    }
}

TEST(TWLCalculate, MeridiansWithinATenthOfPlanoAreNotVertexCorrected)
{
    // HS1 is 1/sphere and HS2 is 1/(sphere + cylinder), each less HSA/1000: here 1/-3 and 1/-4,
    // minus 0.012.
    TWLCalculate calc = calculator({ 11.8, 7.8, 7.6, -3.00, -1.00, 12, 1.0 });
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
    const double hs1 = calc.HS1();
    const double hs2 = calc.HS2();
    EXPECT_DOUBLE_EQ(hs1, 1 / -3.0 - 0.012);
    EXPECT_DOUBLE_EQ(hs2, 1 / -4.0 - 0.012);

    // Sphere 0 and second meridian 0 pass uncorrected: both reciprocals keep the earlier values.
    calc.setBRSph(0);
    calc.setBRCyl(0);
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
    // EXPECT_EQ against the earlier values proves this run wrote nothing to either reciprocal.
    EXPECT_EQ(calc.HS1(), hs1);
    EXPECT_EQ(calc.HS2(), hs2);

    // A quarter dioptre is corrected in both meridians.
    calc.setBRSph(0.25);
    // The second meridian is 0.25 - 0.50 = -0.25, so HS1 = 4 - 0.012 = 3.988 and HS2 = -4 - 0.012
    // = -4.012.
    calc.setBRCyl(-0.50);
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
    EXPECT_DOUBLE_EQ(calc.HS1(), 4 - 0.012);
    EXPECT_DOUBLE_EQ(calc.HS2(), -4 - 0.012);
}

TEST(TWLCalculate, RunsAgainWithTheSameResultAndLeavesTheInputs)
{
    // A second Calculate() on the same object must give bit-identical outputs, hence EXPECT_EQ
    // rather than a tolerance.
    TWLCalculate calc = calculator({ 12.3, 7.9, 7.5, -4.75, -2.25, 14, 1.1 });
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
    const double first[]
        = { calc.dg(), calc.R0(), calc.sph(), calc.cyl(), calc.toleranz(), calc.HS1(), calc.HS2() };
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);
    const double second[]
        = { calc.dg(), calc.R0(), calc.sph(), calc.cyl(), calc.toleranz(), calc.HS1(), calc.HS2() };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(first[i], second[i]) << i;
    // The inputs read back unchanged after two runs, and BRAxis stays 90 while axis() reports 0.
    EXPECT_EQ(calc.Iris(), 12.3);
    EXPECT_EQ(calc.BRSph(), -4.75);
    EXPECT_EQ(calc.BRCyl(), -2.25);
    EXPECT_EQ(calc.BRAxis(), 90);
    EXPECT_EQ(calc.axis(), 0);
}

// A corrected reciprocal of exactly 0 (spectacle power 1000 / HSA) is a
// division by zero: the run ends, earlier properties keep their new values.
TEST(TWLCalculate, ZeroReciprocalEndsTheRun)
{
    // A good first run leaves results behind, which the faulting run must keep wherever it stops
    // before them.
    TWLCalculate calc = calculator({ 11.8, 7.8, 7.6, -3.00, -1.00, 12, 1.0 });
    ASSERT_EQ(calc.Calculate(), TWLCalculate::Completed);

    // With HSA 20 the reciprocal is 1/50 - 20/1000 = 0.02 - 0.02 = 0, and taking its inverse is
    // what faults.
    calc.setBRSph(50);
    calc.setBRCyl(0);
    calc.setBRHSA(20);
    EXPECT_EQ(calc.Calculate(), TWLCalculate::ArithmeticFault);
    // dg is set to 1.15 times the iris before the fault and is left unfinished, so it reads 13.57,
    // not the 13.6 of a complete run.
    EXPECT_DOUBLE_EQ(calc.dg(), 1.15 * 11.8); // written, not clamped or rounded
    EXPECT_EQ(calc.HS1(), 0);
    EXPECT_EQ(calc.sph(), 50); // the uncorrected first step
    EXPECT_EQ(calc.cyl(), -0.75); // earlier results stay
    EXPECT_EQ(calc.toleranz(), 14);

    // The same in the second meridian.
    calc.setBRSph(0);
    // Sphere 0 is plano and passes uncorrected; the second meridian, 0 + 50, hits the same zero
    // reciprocal, and sph() now holds the plano 0.
    calc.setBRCyl(50);
    EXPECT_EQ(calc.Calculate(), TWLCalculate::ArithmeticFault);
    EXPECT_EQ(calc.HS2(), 0);
    EXPECT_EQ(calc.sph(), 0);
}

TEST(TWLCalculate, OverflowIsAFaultNotAnInfinity)
{
    // A reciprocal just off zero gives a corneal power whose soft-lens term overflows.
    TWLCalculate calc = calculator({ 11.8, 7.8, 7.6, std::nextafter(100.0, 0.0), 0, 10, 1.0 });
    // A sphere just under 100 with HSA 10 leaves 1/sph - 0.01 as a tiny positive number; the run
    // must fault and leave sph() finite.
    EXPECT_EQ(calc.Calculate(), TWLCalculate::ArithmeticFault);
    EXPECT_TRUE(std::isfinite(calc.sph()));

    // Non-finite measurements are refused before anything is written.
    calc.setBRSph(std::numeric_limits<double>::infinity());
    // dg is marked with 1 so that the last check can show refused runs write nothing.
    calc.setDg(1);
    EXPECT_EQ(calc.Calculate(), TWLCalculate::ArithmeticFault);
    // The sphere is made finite again, so that only the NaN iris is refused.
    calc.setBRSph(-1);
    calc.setIris(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(calc.Calculate(), TWLCalculate::ArithmeticFault);
    EXPECT_EQ(calc.dg(), 1);
}

// The cylinder is held as long double, so the nextafter cases step one long double ulp from each
// edge.
struct ToleranceCase
{
    long double cylinder;
    double visus;
    double toleranz;
};

// Each edge value belongs to the band on its more negative side: at visus 1.1, -5.75 gives 1 but
// one ulp toward zero gives 2. Within a band, visus 0.9 raises the tolerance and 1.1 lowers it, as
// -5.75 gives 3, 2 and 1.
TEST(TWLCalculate, ToleranceBandsAtTheirEdges)
{
    const double low = 0.9, mid = 1.0, high = 1.1;
    const ToleranceCase cases[] = {
        { -8.00L, mid, 2 },
        { -5.75L, mid, 2 },
        { -5.75L, low, 3 },
        { -5.75L, high, 1 },
        { std::nextafter(-5.75L, 0.0L), high, 2 },
        { -4.75L, low, 3 },
        { -4.75L, high, 2 },
        { std::nextafter(-4.75L, 0.0L), mid, 3 },
        { -3.75L, low, 4 },
        { -3.75L, high, 3 },
        { std::nextafter(-3.75L, 0.0L), mid, 5 },
        { -2.75L, low, 6 },
        { -2.75L, high, 4 },
        { std::nextafter(-2.75L, 0.0L), mid, 7 },
        { -1.75L, low, 9 },
        { -1.75L, high, 6 },
        { std::nextafter(-1.75L, 0.0L), mid, 10 },
        { -1.25L, low, 11 },
        { -1.25L, high, 9 },
        { std::nextafter(-1.25L, 0.0L), mid, 14 },
        { 0.0L, low, 18 },
        { 0.5L, high, 12 },
        // The acuity limits are extended constants: a double 0.99 lies below
        // them, a double 1.01 above.
        { -1.5L, 0.99, 11 },
        { -1.5L, 1.01, 9 },
        { -1.5L, std::nextafter(0.99, 1.0), 10 },
        { -1.5L, std::nextafter(1.01, 1.0), 10 },
    };
    // axisTolerance is static, so the bands are tested without running Calculate().
    for (const ToleranceCase &c : cases)
        EXPECT_EQ(TWLCalculate::axisTolerance(c.cylinder, c.visus), c.toleranz)
            << static_cast<double>(c.cylinder) << " visus " << c.visus;
}

struct StepCase
{
    double value, step, rounded;
};

TEST(TWLCalculate, RoundToStep)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Exact half-steps go away from zero: -0.625 and 0.375 in quarter steps give -0.75 and 0.5.
    // Tenths such as 8.05 and 8.15 are not exact in binary, so they follow no single half rule:
    // 8.05 goes up, 8.15 down. A step of zero or below, and the value 1e300, come back unchanged.
    const StepCase cases[] = {
        { -0.625, 0.25, -0.75 },
        { 0.375, 0.25, 0.5 },
        { 0.374, 0.25, 0.25 },
        { 0.125, 0.25, 0.25 },
        { -0.124, 0.25, 0.0 },
        { 13.55, 0.1, 13.5 },
        { 12.65, 0.1, 12.6 },
        { 14.95, 0.1, 14.9 },
        { 8.15, 0.1, 8.1 },
        { 8.25, 0.1, 8.2 },
        { 8.05, 0.1, 8.1 },
        { -8.05, 0.1, -8.1 },
        { 7.5, 0.1, 7.5 },
        { 1.05, 0.1, 1.0 },
        { 1.55, 0.1,
            1.5 }, // 1.1 and 1.6 in double arithmetic {3.7, 1, 3.7}, {-3.7, 2.5, -3.7}, {-0.01, 0.25, 0.0},
        { -2.5, 0, -2.5 },
        { -2.5, -0.25, -2.5 },
        { 1e300, 0.1, 1e300 },
    };
    for (const StepCase &c : cases) {
        const double rounded = TWLCalculate::RoundToStep(c.value, c.step);
        EXPECT_DOUBLE_EQ(rounded, c.rounded) << c.value << " step " << c.step;
        // A negative value that rounds to zero, such as -0.124, must give +0.0.
        EXPECT_FALSE(rounded == 0 && std::signbit(rounded)) << c.value << " gives -0";
    }
    // NaN is kept out of the table because EXPECT_DOUBLE_EQ never matches NaN; here it must simply
    // come back as NaN.
    EXPECT_TRUE(std::isnan(TWLCalculate::RoundToStep(nan, 0.25)));
}

} // namespace
