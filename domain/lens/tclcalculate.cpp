/*
 * Computes a final rigid lens from a measuring lens, an over-refraction and the final radii.
 * Calculate records the fields a run may write and then calls run. It returns Failed when anything
 * throws, including a bound OnBTC or OnHSA0 handler, or when a changed field is not finite. run
 * converts the over-refraction into CornealRefraction. It then takes backSurface for RT, BT, BTX
 * and SPH, or frontToric for VPT, and then complete rounds the lens and classifies it. A
 * SphereRestore carries the unrounded sphere from backSurface to complete.
 */
#include "lens/tclcalculate.h"

#include "lens/lensoptics.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

using Optics = LensOptics;
using SpheroCyl = LensOptics::SpheroCyl;

// Passed to ToricPower: the tear-film index gives the tear-lens cylinder and the air index gives
// the back-surface cylinder.
constexpr double tearFilmIndex = 1.336;
constexpr double airIndex = 1.0;

// Brings an axis that an inclination has moved back into [0, 180]: one half
// turn up when below 0, one half turn down when above 180.
double wrapAxis(double axis)
{
    // Only one half turn is applied, so the result lies in [0, 180] only for inputs between -180
    // and 360.
    if (axis < 0)
        return axis + 180;
    if (axis > 180)
        return axis - 180;
    return axis;
}

bool nearMeridian(double axis, double tolerance)
{
    // Measures the distance to 0 and to 90 only, so for example 179.95 does not count as near a
    // meridian.
    return std::fabs(axis) < tolerance || std::fabs(axis - 90) < tolerance;
}

bool nearVertical(double axis)
{
    // The interval is open: axes of exactly 45 or 135 count as horizontal.
    return 45 < axis && axis < 135;
}

} // namespace

void TCLCalculate::StoreCornealRefraction(const RefractionRecord &rec)
{
    CornealRefraction = rec;
}

void TCLCalculate::Reset()
{
    // Only Kind and the first nine fields are cleared; SphK, CylK, AxisK, AxisCK, RefractiveIndex
    // and Stab keep their values.
    FinalLens.Kind = LensKind::None;
    FinalLens.R0fl = 0;
    FinalLens.R0st = 0;
    FinalLens.Sph = 0;
    FinalLens.Cyl = 0;
    FinalLens.Axis = 0;
    FinalLens.Ag = 0;
    FinalLens.FvFl = 0;
    FinalLens.FvSt = 0;
}

bool TCLCalculate::IsCompensatedBitoric(const LensRecord &lens, double &tearLensCylinder)
{
    // A BTX lens qualifies only when its axis is exactly 0 or 90.
    const bool applies
        = lens.Kind == LensKind::BT || (lens.Kind == LensKind::BTX && (lens.Axis == 0 || lens.Axis == 90));
    if (!applies)
        return false;
    const std::optional<double> tear = Optics::tearLensCylinder(lens.R0fl, lens.R0st);
    // Calculate catches this throw and returns Failed.
    if (!tear)
        throw LensArithmeticError("zero back radius");
    // Written even when the lens does not compensate.
    tearLensCylinder = *tear;
    if (!Optics::compensatesTearLens(*tear, lens.FvFl, lens.FvSt))
        return false;
    if (OnBTC)
        OnBTC(*this);
    return true;
}

bool TCLCalculate::VertexCorrect(const RefractionRecord &input, RefractionRecord &result)
{
    const double hsa = input.HSA;
    if (!Optics::VertexCorrect(input, result))
        return false;
    // Fires for any positive HSA, even when both meridians are below 3 D and nothing changed.
    if (hsa > 0 && OnHSA0)
        OnHSA0(*this);
    return true;
}

int TCLCalculate::Calculate()
{
    std::array<double, writtenCount> before;
    const std::array<double *, writtenCount> written = writtenFields();
    // The records are compared bit for bit after the run.
    for (size_t i = 0; i < written.size(); ++i)
        before[i] = *written[i];
    try {
        run();
    } catch (...) {
        // An arithmetic fault or whatever a bound handler raised ends the run.
        return Failed;
    }
    // Additions of finite values can still overflow: a run that leaves a
    // field it changed without a finite value has failed.
    for (size_t i = 0; i < written.size(); ++i) {
        // Only fields whose bits changed are checked, so a non-finite value already present before
        // the run does not fail it.
        const bool changed = std::memcmp(written[i], &before[i], sizeof(double)) != 0;
        if (changed && !std::isfinite(*written[i]))
            return Failed;
    }
    return Completed;
}

std::array<double *, TCLCalculate::writtenCount> TCLCalculate::writtenFields()
{
    LensRecord &f = FinalLens;
    LensRecord &m = MeasuringLens;
    RefractionRecord &o = OverRefraction;
    RefractionRecord &c = CornealRefraction;
    // These 24 fields are the only ones the finiteness check in Calculate covers.
    return { &f.Sph, &f.Cyl, &f.Axis, &f.Ag, &f.FvFl, &f.FvSt, &f.SphK, &f.CylK, &f.AxisK, &f.AxisCK, &m.FvSt,
        &m.Axis, &o.Sph, &o.Cyl, &o.Axis, &c.Sph, &c.Cyl, &c.Axis, &c.Inkl, &c.HSA, &TearCylMeasuring,
        &TearCylFinal, &BackCylMeasuring, &BackCylFinal };
}

void TCLCalculate::run()
{
    double unusedTear = 0;
    // A compensated bitoric measuring lens is treated as spherical with FvSt = FvFl. This call may
    // also fire OnBTC.
    if (IsCompensatedBitoric(MeasuringLens, unusedTear)) {
        MeasuringLens.Kind = LensKind::SPH;
        MeasuringLens.FvSt = MeasuringLens.FvFl;
    }
    FinalLens.Kind = MeasuringLens.Kind;
    // A spherical final back surface with a cylinder to correct becomes front-toric.
    if (FinalLens.Kind == LensKind::SPH && std::fabs(FinalLens.R0fl - FinalLens.R0st) < 0.01
        && std::fabs(OverRefraction.Cyl) > 0.01)
        FinalLens.Kind = LensKind::VPT;
    // Modifies OverRefraction in place, so it stays in minus-cylinder form after the run.
    Optics::TransposeToMinusCyl(OverRefraction.Sph, OverRefraction.Cyl, OverRefraction.Axis);
    RefractionRecord corneal;
    if (!VertexCorrect(OverRefraction, corneal))
        throw LensArithmeticError("vertex correction");
    StoreCornealRefraction(corneal);

    SphereRestore restore;
    switch (FinalLens.Kind) {
    case LensKind::RT:
    case LensKind::BT:
    case LensKind::BTX:
    case LensKind::SPH:
        backSurface(restore);
        break;
    case LensKind::VPT:
        frontToric();
        break;
    default:
        // For other kinds, complete is skipped. FinalLens changes only in Kind, and
        // CornealRefraction has already been stored.
        return; // no computation for the other kinds
    }
    complete(restore);
}

// The change of the tear lens between the measuring and the final lens, from
// their flat radii.
double TCLCalculate::tearLensChange() const
{
    // Example: a final R0fl of 7.9 against 8.0 gives 1.582 · -0.336 = -0.53. A zero radius throws.
    return (Optics::divide(1, FinalLens.R0fl) - Optics::divide(1, MeasuringLens.R0fl)) * (-0.336) * 1000;
}

void TCLCalculate::backSurface(SphereRestore &restore)
{
    LensRecord &lens = FinalLens;
    const LensRecord &measuring = MeasuringLens;
    RefractionRecord &cr = CornealRefraction;

    // For an SPH final kind, the measuring lens's tear cylinder is ignored.
    TearCylMeasuring = lens.Kind == LensKind::SPH ? 0 : Optics::ToricPower(measuring, tearFilmIndex);
    TearCylFinal = Optics::ToricPower(lens, tearFilmIndex);
    const double deltaT = TearCylMeasuring - TearCylFinal;
    BackCylMeasuring = Optics::ToricPower(measuring, airIndex);
    BackCylFinal = Optics::ToricPower(lens, airIndex);
    const double deltaR = tearLensChange();

    // The measuring lens's effect on the final lens, as a minus-cylinder sphero-cylinder.
    double sm = 0;
    double cm = 0;
    double am = 0;
    if (lens.Kind == LensKind::BTX) {
        // The measuring lens's front is its vertex powers less its back cylinder at 90. The
        // changes in radius and tear lens are then added at 90.
        const auto front
            = Optics::combine(SpheroCyl::at(measuring.FvFl, measuring.FvSt - measuring.FvFl, measuring.Axis),
                SpheroCyl::at90(-BackCylMeasuring, BackCylMeasuring), Optics::G6);
        const auto carried = Optics::combine(SpheroCyl::at(front.Sph, front.Cyl, front.Axis),
            SpheroCyl::at90(deltaR + deltaT, -deltaT), Optics::G6);
        sm = carried.Sph;
        cm = carried.Cyl;
        am = carried.Axis;
    } else {
        const double residual
            = measuring.Kind == LensKind::BT ? measuring.FvSt - measuring.FvFl - BackCylMeasuring : 0;
        cm = residual + deltaT;
        sm = measuring.FvFl + deltaR;
        // A plus cylinder lying at 0 is transposed to axis 90. Example: 0.5 with sm 2 gives sm
        // 2.5, cm -0.5, am 90.
        if (cm > 0) {
            sm += cm;
            cm = -cm;
            am = 90;
        }
    }

    // The inclination is subtracted before transposing.
    cr.Axis = wrapAxis(cr.Axis - cr.Inkl);
    Optics::TransposeToMinusCyl(cr.Sph, cr.Cyl, cr.Axis);

    bool checkAxis = true;
    if (std::fabs(cm) < 1e-7) {
        lens.Sph = cr.Sph + sm;
        lens.Cyl = cr.Cyl;
        lens.Axis = cr.Axis;
    } else {
        const auto combined
            = Optics::combine(SpheroCyl::at(cr.Sph, cr.Cyl, cr.Axis), SpheroCyl::at(sm, cm, am), Optics::G7);
        lens.Sph = combined.Sph;
        lens.Cyl = combined.Cyl;
        lens.Axis = combined.Axis;
        // Saved before a small cylinder is dropped, so complete can put this sphere back.
        restore.sphere = lens.Sph;
        if (lens.Axis > 179.5)
            lens.Axis = 0;
        // Example: a cylinder of -0.3 at 80 is dropped, Sph gains -0.15 and the axis becomes 90.
        // The vertex powers set below include that half, but complete restores the sphere from
        // before it.
        if (lens.Cyl > -0.399) {
            // Too small to order: dropped, near 90 degrees half of it into the sphere.
            checkAxis = false;
            const double dropped = lens.Cyl;
            lens.Cyl = 0;
            if (nearVertical(lens.Axis)) {
                lens.Sph += dropped / 2;
                lens.Axis = 90;
                restore.active = true;
            } else {
                lens.Axis = 0;
            }
        }
    }

    // A zero cylinder or one already at 90 is never snapped.
    if (std::fabs(lens.Cyl) < 1e-6 || std::fabs(lens.Axis - 90) < 1e-5)
        checkAxis = false;
    if (lens.Axis < 1)
        lens.Axis = 0;

    // The axis snaps to the nearer principal meridian while the rotation error
    // stays below 0.37 dioptres.
    if (checkAxis) {
        const double meridian = nearVertical(lens.Axis) ? 90 : 0;
        // The error is the length of the difference between the cylinder at its axis and at the
        // meridian. Example: -1 at 10 against 0 gives 0.347, so the axis snaps to 0.
        const double error = Optics::combine(
            SpheroCyl::at(0, lens.Cyl, lens.Axis), SpheroCyl::at(0, -lens.Cyl, meridian), Optics::G6)
                                 .R;
        if (error < 0.37)
            lens.Axis = meridian;
    }

    // Near 0 the sphere is the flat vertex power; near 90 the flat meridian takes Sph + Cyl.
    if (nearMeridian(lens.Axis, 0.1)) {
        lens.Kind = LensKind::BT;
        if (std::fabs(lens.Axis) < 1e-5) {
            lens.FvFl = lens.Sph;
            lens.FvSt = lens.Sph + lens.Cyl + BackCylFinal;
        } else {
            lens.FvFl = lens.Sph + lens.Cyl;
            lens.FvSt = lens.Sph + BackCylFinal;
        }
    }
    // This overrides the BT choice above: a weak cylinder gives RT with FvFl = Sph, while FvSt
    // keeps whatever was set before.
    if (lens.Cyl > -0.374) {
        lens.FvFl = lens.Sph;
        lens.Kind = LensKind::RT;
    }
    if (!nearMeridian(lens.Axis, 0.1)) {
        lens.Kind = LensKind::BTX;
        // For an oblique axis, the back cylinder at 0 is added to give the resulting axis Ag and
        // both vertex powers.
        const auto oblique = Optics::combine(
            SpheroCyl::at(lens.Sph, lens.Cyl, lens.Axis), SpheroCyl::at0(0, BackCylFinal), Optics::G7);
        lens.Ag = oblique.Axis;
        lens.FvFl = oblique.Sph;
        lens.FvSt = oblique.Sph + oblique.Cyl;
    }
    // Nearly equal radii override every earlier choice.
    if (std::fabs(lens.R0fl - lens.R0st) < 0.01)
        lens.Kind = LensKind::SPH;
}

void TCLCalculate::frontToric()
{
    LensRecord &lens = FinalLens;
    LensRecord &measuring = MeasuringLens;
    const RefractionRecord &cr = CornealRefraction;
    const double deltaR = tearLensChange();

    // Stab is subtracted for axes above 90 and added otherwise, changing MeasuringLens itself.
    measuring.Axis = measuring.Axis > 90 ? measuring.Axis - measuring.Stab : measuring.Axis + measuring.Stab;
    // The inclination is added only when the measuring lens has a cylinder.
    if (std::fabs(measuring.FvSt) >= 1e-5)
        measuring.Axis += cr.Inkl;
    measuring.Axis = wrapAxis(measuring.Axis);

    lens.Sph = measuring.FvFl + cr.Sph + deltaR;
    lens.FvFl = lens.Sph;

    if (std::fabs(measuring.FvSt) < 0.01) {
        lens.Cyl = cr.Cyl;
        lens.Axis = wrapAxis(cr.Axis - cr.Inkl);
    } else {
        // The measuring lens's cylinder crossed with the corneal one; this
        // branch guards x before taking the magnitude.
        const auto measured = SpheroCyl::at(0, measuring.FvSt, measuring.Axis);
        const auto corneal = SpheroCyl::at(0, cr.Cyl, cr.Axis);
        double x = measured.x + corneal.x;
        const double y = measured.y + corneal.y;
        // Unlike combine, this guard runs before the magnitude, so r includes the replacement
        // 1e-5.
        if (std::fabs(x) < 1e-6)
            x = 1e-5;
        double r = Optics::finite(std::sqrt(x * x + y * y));
        // Within the last bits: a typed quarter cylinder computes to 0.25
        // give or take rounding, and must not vanish for some axes.
        if (r < 0.25 - 1e-9) {
            // In this case lens.Axis is not set and keeps its earlier value.
            r = 0;
        } else {
            const double theta = Optics::doubleAngle(x, y, Optics::AngleUnit::Degrees);
            // Half the double angle plus 90 gives the minus-cylinder axis; the inclination is then
            // removed.
            lens.Axis = wrapAxis(theta / 2 + 90 - cr.Inkl);
        }
        lens.Sph = (measuring.FvSt + cr.Cyl + r) / 2 + measuring.FvFl + cr.Sph + deltaR;
        lens.FvFl = lens.Sph;
        lens.Cyl = -r;
    }
    lens.Kind = LensKind::VPT;
}

void TCLCalculate::complete(const SphereRestore &restore)
{
    LensRecord &lens = FinalLens;

    double tear = 0;
    // Here FvSt is set to exactly FvFl plus the tear cylinder.
    if (IsCompensatedBitoric(lens, tear)) {
        lens.Kind = LensKind::BTC;
        lens.FvSt = lens.FvFl + tear;
    }

    if (lens.Kind == LensKind::RT || lens.Kind == LensKind::BTX) {
        // The front surface: the rounded vertex powers without the back cylinder.
        const double f1 = Optics::RoundQuarter(lens.FvFl);
        const double f2 = Optics::RoundQuarter(lens.FvSt);
        // The front is the rounded powers f1 and f2 - f1 at Ag, with the back cylinder removed at
        // 90.
        const auto front = Optics::combine(
            SpheroCyl::at(f1, f2 - f1, lens.Ag), SpheroCyl::at90(-BackCylFinal, BackCylFinal), Optics::G6);
        lens.SphK = front.Sph;
        lens.CylK = front.Cyl;
        lens.AxisK = front.Axis;
        lens.AxisCK = Optics::combine(
            SpheroCyl::at(0, lens.CylK, lens.AxisK), SpheroCyl::at0(0, BackCylFinal), Optics::G6)
                          .Axis;
    }

    if (restore.active)
        lens.Sph = restore.sphere;

    // The unrounded vertex powers are kept for ClassifyBitoric, so quarter rounding cannot move a
    // lens across the 0.125 window.
    const double fvFl = lens.FvFl;
    const double fvSt = lens.FvSt;
    lens.FvFl = Optics::RoundQuarter(lens.FvFl);
    lens.FvSt = Optics::RoundQuarter(lens.FvSt);
    lens.Sph = Optics::RoundQuarter(lens.Sph);
    lens.Cyl = Optics::RoundQuarter(lens.Cyl);

    // For VPT, FvFl and FvSt hold the sphere and cylinder and Ag holds the axis. A cylinder that
    // rounds to 0 gives SPH.
    if (lens.Kind == LensKind::VPT) {
        lens.FvFl = lens.Sph;
        lens.FvSt = lens.Cyl;
        lens.Ag = lens.Axis;
        if (std::fabs(lens.Cyl) < 0.01)
            lens.Kind = LensKind::SPH;
    }

    // ClassifyBitoric returns None for every kind but BT, so only BT lenses can change here.
    switch (Optics::ClassifyBitoric(lens.Kind, lens.R0fl, lens.R0st, fvFl, fvSt)) {
    case Optics::BitoricClass::BTC:
        lens.Kind = LensKind::BTC;
        break;
    case Optics::BitoricClass::MAC:
        lens.Kind = LensKind::MAC;
        break;
    case Optics::BitoricClass::None:
        break;
    }
}
