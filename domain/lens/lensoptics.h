#pragma once

#include "lens/lensrecords.h"

#include <optional>
#include <stdexcept>

// An arithmetic fault inside a lens calculation: a division by zero, an
// overflow or an invalid operation that would otherwise yield an infinity or
// a not-a-number silently. The calculations catch it and report failure.
class LensArithmeticError : public std::domain_error
{
public:
    using std::domain_error::domain_error;
};

// The optics of rigid lenses as pure functions: transposition, vertex
// correction, toric powers, the compensated-bitoric tests, quarter rounding
// and the crossed-cylinder combination in the double-angle plane.
// Radii in mm, powers in dioptres, axes in degrees, vertex distances in mm.
class LensOptics
{
public:
    // Result of ClassifyBitoric.
    enum class BitoricClass
    {
        None = 0,
        BTC = 1,
        MAC = 2
    };

    // A plus-cylinder refraction in minus-cylinder form, in place. A zero or
    // negative cylinder leaves all three unchanged; an axis that reaches 180
    // or more is turned back by 180, any other axis is left as it is.
    static void TransposeToMinusCyl(double &sph, double &cyl, double &axis);

    // Carries a refraction from its vertex distance to the cornea, meridian by
    // meridian: P / (1 - P * HSA / 1000) for |P| >= 3, weaker meridians stay.
    // Axis, inclination and HSA are copied. Nothing changes for HSA <= 0.
    // False (and result = input) when a meridian's denominator is 0 or the
    // outcome is not finite.
    [[nodiscard]] static bool VertexCorrect(const RefractionRecord &input, RefractionRecord &result);

    // Cylinder of the lens's back surface against a medium of the given index
    // (1.336 tear film, 1.0 air). 0 when it cannot be computed (a zero radius).
    static double ToricPower(const LensRecord &lens, double index);

    // The tear-lens cylinder of a toric back surface, -0.336 * (1/R0st - 1/R0fl) * 1000;
    // empty for a zero radius.
    static std::optional<double> tearLensCylinder(double r0fl, double r0st);

    // Whether the power difference FvSt - FvFl lies within 0.125 (open) of the
    // tear-lens cylinder, i.e. the lens compensates its tear lens.
    static bool compensatesTearLens(double tearLensCylinder, double fvFl, double fvSt);

    // Compensated-bitoric class of a "BT" lens: MAC when the radii differ by
    // at most 0.3 mm, else BTC; None for other kinds, a power difference that
    // does not compensate, and a zero radius.
    static BitoricClass ClassifyBitoric(LensKind kind, double r0fl, double r0st, double fvFl, double fvSt);

    // Nearest multiple of 0.25, halves away from zero; never -0.
    static double RoundQuarter(double value);

    // Twice an axis in radians, and back: half a double angle in degrees,
    // turned by 90 for minus-cylinder form.
    static double DoubleAngleRad(double axis);
    static double AxisFromDoubleAngle(double theta);

    enum class AngleUnit
    {
        Radians,
        Degrees
    };
    // atan(y / x) brought into [0, 2pi) (or [0, 360)): minus a half turn for
    // x < 0, plus a full turn when still negative. x must already be guarded
    // against 0; throws LensArithmeticError when y / x overflows.
    static double doubleAngle(double x, double y, AngleUnit unit = AngleUnit::Radians);

    // A sphero-cylinder as it enters a crossed-cylinder combination: its
    // cylinder as a vector in the double-angle plane. at0/at90 place the
    // cylinder exactly on a principal meridian, without cosine or sine.
    struct SpheroCyl
    {
        double sph = 0;
        double cyl = 0;
        double x = 0;
        double y = 0;

        static SpheroCyl at(double sph, double cyl, double axis);
        static SpheroCyl at0(double sph, double cyl) { return { sph, cyl, cyl, 0 }; }
        static SpheroCyl at90(double sph, double cyl) { return { sph, cyl, -cyl, 0 }; }
    };

    // Protects the arctangent: |x| below `below` is replaced by `replacement`.
    struct Guard
    {
        double below;
        double replacement;
    };
    static constexpr Guard G6 { 1e-6, 1e-6 };
    static constexpr Guard G7 { 1e-7, 1e-6 };

    // The combined minus-cylinder (Sph, Cyl, Axis in [0, 180)) and the
    // magnitude R of the summed cylinder vector (taken before the guard).
    struct Combined
    {
        double Sph = 0;
        double Cyl = 0;
        double Axis = 0;
        double R = 0;
    };
    // Throws LensArithmeticError when a value overflows.
    static Combined combine(const SpheroCyl &first, const SpheroCyl &second, Guard guard);

    // Checked arithmetic for the calculations: both throw LensArithmeticError.
    static double divide(double numerator, double denominator);
    static double finite(double value);
};
