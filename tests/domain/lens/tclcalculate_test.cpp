#include "lens/lensoptics.h"
#include "lens/tclcalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr double index = 1.439;

LensRecord lens(LensKind kind, double r0fl, double r0st, double fvFl = 0, double fvSt = 0, double axis = 0)
{
    LensRecord l;
    l.Kind = kind;
    l.R0fl = r0fl;
    l.R0st = r0st;
    l.FvFl = fvFl;
    l.FvSt = fvSt;
    l.Axis = axis;
    l.RefractiveIndex = index;
    return l;
}

RefractionRecord refraction(double sph, double cyl = 0, double axis = 0, double inkl = 0, double hsa = 12)
{
    return { sph, cyl, axis, inkl, hsa };
}

// One fitting as the wizard writes it: reset, measuring lens whole, final
// radii and index, over-refraction.
struct Fitting
{
    LensRecord measuring;
    double finalFl, finalSt;
    RefractionRecord over;

    void writeInto(TCLCalculate &calc) const
    {
        calc.MeasuringLens = measuring;
        calc.FinalLens.R0fl = finalFl;
        calc.FinalLens.R0st = finalSt;
        calc.FinalLens.RefractiveIndex = index;
        calc.OverRefraction = over;
    }
};

TCLCalculate calculated(const Fitting &fitting, int expected = TCLCalculate::Completed)
{
    TCLCalculate calc;
    calc.Reset();
    fitting.writeInto(calc);
    EXPECT_EQ(calc.Calculate(), expected);
    return calc;
}

struct RigidCase
{
    const char *name;
    Fitting fitting;
    LensKind kind;
    double sph, cyl, axis, fvFl, fvSt, ag;
};

// The worked examples; powers are rounded to quarters, so compared exactly.
const RigidCase rigidCases[] = {
    { "spherical", { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(-0.50) }, LensKind::SPH,
        -4.00, 0, 0, -4.00, -4.00, 0 },
    { "front-toric from a spherical back",
        { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.80, 7.80, refraction(-0.50, -1.00, 20) }, LensKind::VPT,
        -3.50, -1.00, 20, -3.50, -1.00, 20 },
    { "back-toric, axis 180 snaps to 0",
        { lens(LensKind::RT, 7.80, 7.40, -3.00), 7.80, 7.40, refraction(-0.50, -0.50, 180) }, LensKind::BT,
        -3.50, -0.50, 0, -3.50, -7.00, 0 },
    { "toric final lens compensates", { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.80, 7.40, refraction(0) },
        LensKind::BTC, -2.25, -0.75, 90, -3.00, -5.25, 0 },
    // A carried cylinder of about -0.17 at 90 is dropped; half of it goes
    // into the vertex powers, not into the reported sphere.
    { "small cylinder at 90 dropped", { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.80, 7.70, refraction(0) },
        LensKind::RT, -2.75, 0, 90, -3.00, -3.75, 0 },
    // About -0.19 at 0, dropped without any sphere change.
    { "small cylinder at 0 dropped", { lens(LensKind::RT, 7.80, 7.40, -3.00), 7.80, 7.50, refraction(0) },
        LensKind::RT, -3.00, 0, 0, -3.00, -5.25, 0 },
};

TEST(TCLCalculate, WorkedExamples)
{
    for (const RigidCase &c : rigidCases) {
        SCOPED_TRACE(c.name);
        const TCLCalculate calc = calculated(c.fitting);
        const LensRecord &f = calc.FinalLens;
        EXPECT_EQ(lensKindName(f.Kind), lensKindName(c.kind));
        EXPECT_EQ(f.Sph, c.sph);
        EXPECT_EQ(f.Cyl, c.cyl);
        EXPECT_NEAR(f.Axis, c.axis, 1e-9);
        EXPECT_EQ(f.FvFl, c.fvFl);
        EXPECT_EQ(f.FvSt, c.fvSt);
        EXPECT_NEAR(f.Ag, c.ag, 1e-9);
    }
}

TEST(TCLCalculate, ObliqueCylinderGivesBTXWithFrontSurface)
{
    const TCLCalculate calc
        = calculated({ lens(LensKind::RT, 7.80, 7.40, -3.00), 7.80, 7.40, refraction(-0.50, -1.50, 30) });
    const LensRecord &f = calc.FinalLens;
    EXPECT_EQ(f.Kind, LensKind::BTX);
    EXPECT_EQ(f.Sph, -3.50);
    EXPECT_EQ(f.Cyl, -1.50);
    EXPECT_NEAR(f.Axis, 30, 1e-9);
    EXPECT_NEAR(f.Ag, 9.45, 0.005);
    EXPECT_EQ(f.FvFl, -3.75);
    EXPECT_EQ(f.FvSt, -7.75);
    EXPECT_NEAR(f.SphK, -3.48, 0.005);
    EXPECT_NEAR(f.CylK, -1.49, 0.005);
    EXPECT_NEAR(f.AxisK, 30.11, 0.005);
    EXPECT_NEAR(f.AxisCK, 9.45, 0.005);
}

const Fitting oblique { lens(LensKind::RT, 7.80, 7.40, -3.00), 7.80, 7.40, refraction(-0.50, -1.50, 30) };
// A front-toric measuring lens: sphere -3.00, cylinder -1.00 at 20, stabilised by 10.
const Fitting frontToric { [] {
                              LensRecord l = lens(LensKind::VPT, 7.80, 7.80, -3.00, -1.00, 20);
                              l.Stab = 10;
                              return l;
                          }(),
    7.80, 7.80, refraction(-0.50, +1.00, 120, 5) };
// A measuring lens whose power difference compensates its tear lens (-2.33).
const Fitting compensatedMeasuring { lens(LensKind::BT, 7.80, 7.40, -3.00, -5.25), 7.80, 7.40,
    refraction(-0.50, +0.75, 70, 0, 12) };

TEST(TCLCalculate, FrontToricMeasuringLensCrossesBothCylinders)
{
    const TCLCalculate calc = calculated(frontToric);
    const LensRecord &f = calc.FinalLens;
    // Over-refraction +1.00 x 120 is -1.00 x 30; the lens's cylinder sits at
    // 20 + 10 + 5; the two add to -2.00 at 32.5, turned back by the
    // inclination.
    EXPECT_EQ(f.Kind, LensKind::VPT);
    EXPECT_EQ(f.Sph, -2.50);
    EXPECT_EQ(f.Cyl, -2.00);
    EXPECT_NEAR(f.Axis, 27.5, 1e-9);
    EXPECT_EQ(f.FvFl, -2.50);
    EXPECT_EQ(f.FvSt, -2.00);
    EXPECT_EQ(f.Ag, f.Axis);
    EXPECT_EQ(calc.MeasuringLens.Axis, 35);
}

TEST(TCLCalculate, KindsWithoutComputationEndAfterThePreparation)
{
    for (int kind : { 5, 6, 7, 8, 9 }) {
        TCLCalculate calc = calculated({ lens(static_cast<LensKind>(kind), 7.80, 7.80, -3.00), 7.70, 7.70,
            refraction(-4.00, +1.00, 120, 0, 12) });
        EXPECT_EQ(static_cast<int>(calc.FinalLens.Kind), kind);
        EXPECT_EQ(calc.FinalLens.Sph, 0);
        EXPECT_EQ(calc.FinalLens.FvFl, 0);
        EXPECT_EQ(calc.OverRefraction, refraction(-3.00, -1.00, 30, 0, 12));
        EXPECT_NEAR(calc.CornealRefraction.Sph, -3 / 1.036, 1e-12);
        EXPECT_EQ(calc.BackCylFinal, 0);
    }
}

TEST(TCLCalculate, ArithmeticFaultsEndTheRunKeepingWhatWasWritten)
{
    // A final flat radius of 0.
    TCLCalculate zeroRadius = calculated(
        { lens(LensKind::SPH, 7.80, 7.80, -3.00), 0, 0, refraction(-0.50) }, TCLCalculate::Failed);
    EXPECT_EQ(zeroRadius.FinalLens.Kind, LensKind::SPH);
    EXPECT_EQ(zeroRadius.CornealRefraction, refraction(-0.50));
    EXPECT_EQ(zeroRadius.FinalLens.Sph, 0);

    // A zero vertex-correction denominator: the corneal refraction keeps its
    // old value, the over-refraction is already transposed.
    TCLCalculate vertex;
    vertex.Reset();
    vertex.CornealRefraction = refraction(1, 2, 3, 4, 5);
    Fitting { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(+50.00, +1.00, 45, 0, 20) }
        .writeInto(vertex);
    EXPECT_EQ(vertex.Calculate(), TCLCalculate::Failed);
    EXPECT_EQ(vertex.CornealRefraction, refraction(1, 2, 3, 4, 5));
    EXPECT_EQ(vertex.OverRefraction, refraction(+51.00, -1.00, 135, 0, 20));

    // A compensated-bitoric test on a zero steep radius.
    calculated(
        { lens(LensKind::BT, 7.80, 0, -3.00, -5.00), 7.70, 7.70, refraction(-0.50) }, TCLCalculate::Failed);
}

// Runs whose arithmetic stays inside doubles step by step but leaves a field
// it changed without a finite value have failed; a non-finite value the run
// did not touch fails nothing.
TEST(TCLCalculate, NonFiniteValuesInChangedFieldsFailTheRun)
{
    LensRecord stabilised = lens(LensKind::VPT, 7.80, 7.80, -3.00, 0, 1e308);
    stabilised.Stab = -1e308; // the axis turns by it to 2e308
    const struct
    {
        const char *name;
        Fitting fitting;
        int expected;
    } cases[] = {
        { "vertex distance 1e308",
            { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(-4.00, -1.00, 90, 0, 1e308) },
            TCLCalculate::Failed },
        { "infinite vertex distance",
            { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(-4.00, -1.00, 90, 0, HUGE_VAL) },
            TCLCalculate::Failed },
        { "measuring axis beyond doubles", { stabilised, 7.80, 7.80, refraction(-0.50, -1.00, 20) },
            TCLCalculate::Failed },
        { "sphere beyond doubles",
            { lens(LensKind::SPH, 7.80, 7.80, 1.7e308), 7.70, 7.70, refraction(1.7e308, 0, 0, 0, 0) },
            TCLCalculate::Failed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calculated(c.fitting, c.expected);
    }

    TCLCalculate untouched;
    untouched.Reset();
    untouched.FinalLens.SphK = std::nan(""); // a spherical result writes no front surface
    rigidCases[0].fitting.writeInto(untouched);
    EXPECT_EQ(untouched.Calculate(), TCLCalculate::Completed);
}

// A typed -0.25 cylinder over a plano over-refraction computes to 0.25 give or
// take the last bits, at whatever axis.
TEST(TCLCalculate, AQuarterCylinderKeepsItsCylinderAtEveryAxis)
{
    for (int axis = 0; axis <= 180; ++axis) {
        SCOPED_TRACE(axis);
        const TCLCalculate calc
            = calculated({ lens(LensKind::VPT, 7.80, 7.80, -3.00, -0.25, axis), 7.80, 7.80, refraction(0) });
        const LensRecord &f = calc.FinalLens;
        EXPECT_EQ(f.Kind, LensKind::VPT);
        EXPECT_EQ(f.Cyl, -0.25);
        EXPECT_EQ(f.Sph, -3.00);
        // At 45 and 135 degrees the guard on a vanishing x turns the axis by
        // about a thousandth of a degree.
        EXPECT_NEAR(std::fmod(f.Axis, 180), axis % 180, 0.002);
    }
}

TEST(TCLCalculate, EventsFireAndAThrowingHandlerEndsTheRun)
{
    int btc = 0;
    int hsa0 = 0;
    TCLCalculate calc;
    calc.OnBTC = [&](const TCLCalculate &sender) {
        EXPECT_EQ(&sender, &calc);
        ++btc;
    };
    calc.OnHSA0 = [&](const TCLCalculate &sender) {
        EXPECT_EQ(&sender, &calc);
        ++hsa0;
    };
    calc.Reset();
    Fitting { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.80, 7.40, refraction(0) }.writeInto(calc);
    EXPECT_EQ(calc.Calculate(), TCLCalculate::Completed);
    EXPECT_EQ(btc, 1); // the final lens
    EXPECT_EQ(hsa0, 1);

    compensatedMeasuring.writeInto(calc);
    EXPECT_EQ(calc.Calculate(), TCLCalculate::Completed);
    EXPECT_EQ(btc, 2); // the measuring lens; the final one is not
    EXPECT_EQ(hsa0, 2);

    Fitting { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(-0.50, 0, 0, 0, 0) }.writeInto(
        calc);
    EXPECT_EQ(calc.Calculate(), TCLCalculate::Completed);
    EXPECT_EQ(hsa0, 2); // no conversion at vertex distance 0

    calc.OnHSA0 = [](const TCLCalculate &) { throw std::runtime_error("handler"); };
    calc.CornealRefraction = {};
    Fitting { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.70, 7.70, refraction(-0.50, +0.50, 10) }.writeInto(
        calc);
    EXPECT_EQ(calc.Calculate(), TCLCalculate::Failed);
    EXPECT_EQ(calc.OverRefraction, refraction(0, -0.50, 100)); // transposed before the handler ran
    EXPECT_EQ(calc.CornealRefraction, RefractionRecord {}); // not stored

    calc.OnHSA0 = nullptr;
    calc.OnBTC = [](const TCLCalculate &) { throw 42; };
    compensatedMeasuring.writeInto(calc);
    EXPECT_EQ(calc.Calculate(), TCLCalculate::Failed);
    EXPECT_EQ(calc.MeasuringLens.Kind, LensKind::BT); // the handler ran before the change
}

TEST(TCLCalculate, RunsAgainIdenticallyWhenTheRecordsAreWrittenAgain)
{
    std::vector<Fitting> fittings { oblique, frontToric, compensatedMeasuring };
    for (const RigidCase &c : rigidCases)
        fittings.push_back(c.fitting);
    for (const Fitting &fitting : fittings) {
        TCLCalculate calc;
        calc.Reset();
        fitting.writeInto(calc);
        ASSERT_EQ(calc.Calculate(), TCLCalculate::Completed);
        const TCLCalculate first = calc;
        fitting.writeInto(calc);
        ASSERT_EQ(calc.Calculate(), TCLCalculate::Completed);
        EXPECT_EQ(calc.FinalLens, first.FinalLens);
        EXPECT_EQ(calc.MeasuringLens, first.MeasuringLens);
        EXPECT_EQ(calc.OverRefraction, first.OverRefraction);
        EXPECT_EQ(calc.CornealRefraction, first.CornealRefraction);
        EXPECT_EQ(calc.TearCylMeasuring, first.TearCylMeasuring);
        EXPECT_EQ(calc.TearCylFinal, first.TearCylFinal);
        EXPECT_EQ(calc.BackCylMeasuring, first.BackCylMeasuring);
        EXPECT_EQ(calc.BackCylFinal, first.BackCylFinal);
    }
}

TEST(TCLCalculate, ARunChangesItsInputsAsDocumented)
{
    // The over-refraction is transposed; the final lens's index and stabilisation stay.
    TCLCalculate calc;
    calc.Reset();
    oblique.writeInto(calc);
    calc.OverRefraction = refraction(-2.00, +1.50, 120, 0, 12);
    calc.FinalLens.Stab = 7;
    ASSERT_EQ(calc.Calculate(), TCLCalculate::Completed);
    EXPECT_EQ(calc.OverRefraction, refraction(-0.50, -1.50, 30, 0, 12));
    EXPECT_EQ(calc.MeasuringLens, oblique.measuring);
    EXPECT_EQ(calc.FinalLens.Stab, 7);
    EXPECT_EQ(calc.FinalLens.RefractiveIndex, index);

    // A compensated bitoric measuring lens becomes spherical.
    compensatedMeasuring.writeInto(calc);
    ASSERT_EQ(calc.Calculate(), TCLCalculate::Completed);
    LensRecord changed = compensatedMeasuring.measuring;
    changed.Kind = LensKind::SPH;
    changed.FvSt = changed.FvFl;
    EXPECT_EQ(calc.MeasuringLens, changed);

    // A front-toric one turns by its stabilisation and the inclination.
    frontToric.writeInto(calc);
    ASSERT_EQ(calc.Calculate(), TCLCalculate::Completed);
    changed = frontToric.measuring;
    changed.Axis = 20 + 10 + 5;
    EXPECT_EQ(calc.MeasuringLens, changed);
}

// With a negative inclination an axis can leave the range of degrees; it is
// brought back into [0, 180] wherever the inclination is applied.
TEST(TCLCalculate, NegativeInclinationKeepsAxesInRange)
{
    // Back surface: -1.50 x 170 with inclination -100 lies at 270, i.e. 90.
    const TCLCalculate back = calculated(
        { lens(LensKind::RT, 7.80, 7.40, -3.00), 7.80, 7.40, refraction(-0.50, -1.50, 170, -100) });
    EXPECT_EQ(back.FinalLens.Kind, LensKind::BT);
    EXPECT_EQ(back.FinalLens.Axis, 90);
    EXPECT_EQ(back.CornealRefraction.Axis, 90);

    // Front-toric from a spherical measuring lens.
    const TCLCalculate front = calculated(
        { lens(LensKind::SPH, 7.80, 7.80, -3.00), 7.80, 7.80, refraction(-0.50, -1.00, 170, -100) });
    EXPECT_EQ(front.FinalLens.Kind, LensKind::VPT);
    EXPECT_EQ(front.FinalLens.Axis, 90);
    EXPECT_EQ(front.FinalLens.Ag, 90);

    // A front-toric measuring lens turned below 0.
    const TCLCalculate turned = calculated(
        { lens(LensKind::VPT, 7.80, 7.80, -3.00, -1.00, 10), 7.80, 7.80, refraction(-0.50, -1.00, 10, -60) });
    EXPECT_EQ(turned.MeasuringLens.Axis, 130);
    EXPECT_GE(turned.FinalLens.Axis, 0);
    EXPECT_LE(turned.FinalLens.Axis, 180);
}

TEST(TCLCalculate, ResetClearsTheResultOnly)
{
    TCLCalculate calc = calculated(oblique);
    calc.FinalLens.Stab = 4;
    const LensRecord before = calc.FinalLens;
    calc.Reset();
    EXPECT_EQ(calc.FinalLens.Kind, LensKind::None);
    for (double v : { calc.FinalLens.R0fl, calc.FinalLens.R0st, calc.FinalLens.Sph, calc.FinalLens.Cyl,
             calc.FinalLens.Axis, calc.FinalLens.Ag, calc.FinalLens.FvFl, calc.FinalLens.FvSt })
        EXPECT_EQ(v, 0);
    EXPECT_EQ(calc.FinalLens.RefractiveIndex, index);
    EXPECT_EQ(calc.FinalLens.Stab, 4);
    EXPECT_EQ(calc.FinalLens.SphK, before.SphK);
    EXPECT_EQ(calc.FinalLens.AxisCK, before.AxisCK);
}

TEST(TCLCalculate, CompensatedBitoricTest)
{
    int fired = 0;
    TCLCalculate calc;
    calc.OnBTC = [&](const TCLCalculate &) { ++fired; };
    double tear = 99;
    EXPECT_TRUE(calc.IsCompensatedBitoric(lens(LensKind::BT, 7.80, 7.40, -3.00, -5.25), tear));
    EXPECT_NEAR(tear, -2.3285, 5e-5);
    EXPECT_FALSE(calc.IsCompensatedBitoric(lens(LensKind::BT, 7.80, 7.40, -3.00, -5.50), tear));
    EXPECT_EQ(fired, 1);

    // BTX only with its axis exactly on a principal meridian.
    for (double axis : { 0.0, 90.0 })
        EXPECT_TRUE(calc.IsCompensatedBitoric(lens(LensKind::BTX, 7.80, 7.40, -3.00, -5.40, axis), tear))
            << axis;
    tear = 99;
    EXPECT_FALSE(calc.IsCompensatedBitoric(lens(LensKind::BTX, 7.80, 7.40, -3.00, -5.40, 45), tear));
    EXPECT_FALSE(calc.IsCompensatedBitoric(lens(LensKind::RT, 7.80, 7.40, -3.00, -5.40), tear));
    EXPECT_EQ(tear, 99); // left unwritten where the test does not apply
    EXPECT_EQ(fired, 3);
    EXPECT_THROW(
        calc.IsCompensatedBitoric(lens(LensKind::BT, 0, 7.40, -3.00, -5.40), tear), LensArithmeticError);
}

TEST(TCLCalculate, VertexCorrectFiresOnlyAfterAConversion)
{
    int fired = 0;
    TCLCalculate calc;
    calc.OnHSA0 = [&](const TCLCalculate &) { ++fired; };
    RefractionRecord out;
    EXPECT_TRUE(calc.VertexCorrect(refraction(-4.00, -1.00, 0, 0, 12), out));
    EXPECT_TRUE(calc.VertexCorrect(refraction(-4.00, -1.00, 0, 0, 0), out));
    EXPECT_FALSE(calc.VertexCorrect(refraction(+25.00, +25.00, 0, 0, 20), out));
    EXPECT_EQ(out, refraction(+25.00, +25.00, 0, 0, 20));
    EXPECT_EQ(fired, 1);
}

} // namespace
