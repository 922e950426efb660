/*
 * Rigid-lens optics as stateless functions. A crossed-cylinder combination turns each
 * sphero-cylinder into a vector (cyl·cos 2·axis, cyl·sin 2·axis) through SpheroCyl::at, adds the
 * vectors, and reads the cylinder from their length and the axis from their angle. divide and
 * finite throw LensArithmeticError, and combine and doubleAngle call them, so their callers must
 * catch it. VertexCorrect and tearLensCylinder report failure through their return value instead.
 */
#include "lens/lensoptics.h"

#include <cmath>
#include <numbers>

namespace {

// The degree and radian conversions run in long double and are rounded to double only at the end.
constexpr long double piExtended = std::numbers::pi_v<long double>;

// The compensation window around the power difference (open on both sides).
constexpr double compensationWindow = 0.125;
// Radius difference up to which a compensated bitoric counts as "MAC"; the
// tolerance keeps radii typed 0.30 apart on the same side whatever their values.
constexpr double macRadiusDifference = 0.3 + 1e-9;

// -0.0 == 0 is true, so a negative zero comes back as +0.0; for example RoundQuarter(-0.1) yields
// 0, not -0.
double positiveZero(double value)
{
    return value == 0 ? 0.0 : value;
}

} // namespace

void LensOptics::TransposeToMinusCyl(double &sph, double &cyl, double &axis)
{
    // Written as !(cyl > 0) so that a NaN cylinder also returns unchanged.
    if (!(cyl > 0))
        return;
    // Example: sph +1, cyl +2, axis 100 gives sph +3, cyl -2, axis 190, which becomes 10.
    sph += cyl;
    cyl = -cyl;
    axis += 90;
    if (axis >= 180)
        axis -= 180;
}

bool LensOptics::VertexCorrect(const RefractionRecord &input, RefractionRecord &result)
{
    // The copy lets input and result be the same record.
    const RefractionRecord original = input;
    result = original;
    if (!(original.HSA > 0))
        return true;

    const auto atCornea = [&original](double power) -> std::optional<double> {
        if (std::fabs(power) < 3)
            return power;
        // Example: HSA 12 and power -5 give 1 + 0.06 = 1.06, so the corrected power is -4.717.
        const double denominator = 1 - power * original.HSA * 0.001;
        // An infinite denominator would give a corrected power of 0.
        if (denominator == 0 || !std::isfinite(denominator))
            return std::nullopt;
        const double corrected = power / denominator;
        if (!std::isfinite(corrected))
            return std::nullopt;
        return corrected;
    };
    const std::optional<double> p1 = atCornea(original.Sph);
    // The second meridian is Sph + Cyl, and the cylinder is recomputed as the difference of the
    // two corrected meridians.
    const std::optional<double> p2 = atCornea(original.Sph + original.Cyl);
    if (!p1 || !p2 || !std::isfinite(*p2 - *p1))
        return false;
    result.Sph = *p1;
    result.Cyl = *p2 - *p1;
    return true;
}

double LensOptics::ToricPower(const LensRecord &lens, double index)
{
    if (lens.R0st == 0 || lens.R0fl == 0)
        return 0;
    // Curvatures are in 1/mm, so the factor 1000 gives dioptres.
    const double power = (index - lens.RefractiveIndex) * (1 / lens.R0st - 1 / lens.R0fl) * 1000;
    return std::isfinite(power) ? power : 0;
}

std::optional<double> LensOptics::tearLensCylinder(double r0fl, double r0st)
{
    if (r0fl == 0 || r0st == 0)
        return std::nullopt;
    const double t = (1 / r0st - 1 / r0fl) * 1000;
    // Equals -0.336 · t. Example: R0fl 8.0 and R0st 7.5 give t = 8.333 and a cylinder of -2.80.
    const double cylinder = t - t * 1.336;
    if (!std::isfinite(cylinder))
        return std::nullopt;
    return cylinder;
}

bool LensOptics::compensatesTearLens(double tearLensCylinder, double fvFl, double fvSt)
{
    const double d = fvSt - fvFl;
    // Example: FvSt - FvFl = -2.75 and a tear cylinder of -2.80 lie inside the window (-2.875,
    // -2.625), so the lens compensates.
    return d - compensationWindow < tearLensCylinder && tearLensCylinder < d + compensationWindow;
}

LensOptics::BitoricClass LensOptics::ClassifyBitoric(
    LensKind kind, double r0fl, double r0st, double fvFl, double fvSt)
{
    if (kind != LensKind::BT)
        return BitoricClass::None;
    const std::optional<double> tear = tearLensCylinder(r0fl, r0st);
    if (!tear || !compensatesTearLens(*tear, fvFl, fvSt))
        return BitoricClass::None;
    // Radii of 7.8 and 7.5 differ in binary by slightly more than 0.3; the tolerance still classes
    // them MAC.
    return std::fabs(r0fl - r0st) <= macRadiusDifference ? BitoricClass::MAC : BitoricClass::BTC;
}

double LensOptics::RoundQuarter(double value)
{
    // Only the magnitude is rounded, so halves go away from zero: 0.125 gives trunc(1.0)/4 = 0.25,
    // and -0.125 gives -0.25.
    const double r = std::trunc(std::fabs(value) * 4 + 0.5) / 4;
    return positiveZero(value >= 0 ? r : -r);
}

double LensOptics::DoubleAngleRad(double axis)
{
    return static_cast<double>(axis * 2 * piExtended / 180);
}

double LensOptics::AxisFromDoubleAngle(double theta)
{
    return static_cast<double>(theta / 2 / piExtended * 180 + 90);
}

double LensOptics::doubleAngle(double x, double y, AngleUnit unit)
{
    // divide throws when x is 0. Example in degrees: x = -1, y = 1 gives atan = -45, minus 180 is
    // -225, plus 360 is 135.
    const double slope = std::atan(divide(y, x));
    const bool radians = unit == AngleUnit::Radians;
    const double halfTurn = radians ? std::numbers::pi : 180.0;
    double theta = radians ? slope : slope * 180 / std::numbers::pi;
    if (x < 0)
        theta -= halfTurn;
    if (theta < 0)
        theta += 2 * halfTurn;
    return theta;
}

LensOptics::SpheroCyl LensOptics::SpheroCyl::at(double sph, double cyl, double axis)
{
    const double angle = DoubleAngleRad(axis);
    return { sph, cyl, cyl * std::cos(angle), cyl * std::sin(angle) };
}

LensOptics::Combined LensOptics::combine(const SpheroCyl &first, const SpheroCyl &second, Guard guard)
{
    double x = first.x + second.x;
    const double y = first.y + second.y;
    Combined result;
    // R uses x before the guard replaces it, so the guard affects only the axis.
    result.R = finite(std::sqrt(x * x + y * y));
    if (std::fabs(x) < guard.below)
        x = guard.replacement;
    // Example: at0(0, -1) plus at90(0, -1) gives x = 0 and R = 0. G6 sets x to 1e-6, so Sph = -1,
    // Cyl = 0 and Axis = 90.
    result.Sph = finite((first.cyl + second.cyl + result.R) / 2 + first.sph + second.sph);
    result.Cyl = -result.R;
    result.Axis = AxisFromDoubleAngle(doubleAngle(x, y));
    // AxisFromDoubleAngle returns values in [90, 270), so one subtraction of 180 brings the axis
    // into [0, 180).
    if (result.Axis >= 180)
        result.Axis -= 180;
    return result;
}

double LensOptics::divide(double numerator, double denominator)
{
    if (denominator == 0)
        throw LensArithmeticError("division by zero");
    return finite(numerator / denominator);
}

double LensOptics::finite(double value)
{
    if (!std::isfinite(value))
        throw LensArithmeticError("overflow or invalid operation");
    return value;
}
