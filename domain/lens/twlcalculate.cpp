#include "lens/twlcalculate.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>

namespace {

// The extended type of the x87 unit; the original intermediates were carried in it.
using Extended = long double;
static_assert(sizeof(Extended) >= 10 && std::numeric_limits<Extended>::digits == 64,
    "long double must be the x87 80-bit type");

// Stores an intermediate into its double property; false (property unchanged)
// when the value does not fit a finite double.
bool store(double &property, Extended value)
{
    const double rounded = static_cast<double>(value);
    if (!std::isfinite(rounded))
        return false;
    property = rounded;
    return true;
}

// Addition to the mean corneal radius, chosen by the unclamped total diameter.
Extended baseCurveStep(double dg)
{
    if (dg < 13.5)
        return 0.4L;
    if (dg < 14.0)
        return 0.5L;
    if (dg < 14.5)
        return 0.6L;
    if (dg < 15.0)
        return 0.7L;
    return 0.75L;
}

// Axis tolerance by band of the cylinder (each band ends at and includes its
// limit) and by the acuity with spectacles.
struct ToleranceBand
{
    Extended upTo;
    double middle;
    double lowAcuity;
    double highAcuity;
};

constexpr ToleranceBand toleranceBands[] = {
    { -5.75L, 2, 3, 1 },
    { -4.75L, 2, 3, 2 },
    { -3.75L, 3, 4, 3 },
    { -2.75L, 5, 6, 4 },
    { -1.75L, 7, 9, 6 },
    { -1.25L, 10, 11, 9 },
    { std::numeric_limits<Extended>::infinity(), 14, 18, 12 },
};

// The empirical soft-lens term added to a meridian's power at the cornea.
Extended softLensPower(double power)
{
    return power + 0.295L * std::exp(0.077L * power);
}

} // namespace

int TWLCalculate::Calculate()
{
    // An infinite or undefined measurement would pass through as a plausible power.
    for (double input : { m_iris, m_hhrFl, m_hhrSt, m_brSph, m_brCyl, m_brHsa, m_visus }) {
        if (!std::isfinite(input))
            return ArithmeticFault;
    }
    if (!store(m_dg, 1.15L * m_iris))
        return ArithmeticFault;
    if (!store(m_r0, (2 * Extended(m_hhrFl) + m_hhrSt) / 3 + baseCurveStep(m_dg)))
        return ArithmeticFault;

    // Each meridian carried from the spectacle plane to the cornea; one within
    // 0.1 dpt of plano stays as it is.
    m_sph = m_brSph;
    if (std::fabs(Extended(m_brSph)) > 0.1L) {
        if (!store(m_hs1, 1 / Extended(m_brSph) - Extended(m_brHsa) / 1000) || m_hs1 == 0)
            return ArithmeticFault;
        if (!store(m_sph, 1 / Extended(m_hs1)))
            return ArithmeticFault;
    }
    const Extended second = Extended(m_brSph) + m_brCyl;
    if (std::fabs(second) > 0.1L) {
        if (!store(m_hs2, 1 / second - Extended(m_brHsa) / 1000) || m_hs2 == 0)
            return ArithmeticFault;
        if (!store(m_cyl, 1 / Extended(m_hs2)))
            return ArithmeticFault;
    } else if (!store(m_cyl, second)) {
        return ArithmeticFault;
    }

    // Until the cylinder is formed below, m_cyl holds the second meridian's power.
    if (!store(m_sph, softLensPower(m_sph)))
        return ArithmeticFault;
    if (!store(m_cyl, softLensPower(m_cyl) + 0.0625L))
        return ArithmeticFault;

    m_toleranz = axisTolerance(Extended(m_cyl) - m_sph, m_visus);

    if (m_dg < 12.0)
        m_dg = 12.0;
    if (m_dg > 15.5)
        m_dg = 15.5;
    if (m_r0 < 7.5)
        m_r0 = 7.5;
    if (m_r0 > 9.4L)
        m_r0 = static_cast<double>(9.4L);

    if (!store(m_cyl, Extended(m_cyl) - m_sph))
        return ArithmeticFault;

    m_dg = RoundToStep(m_dg, 0.1);
    m_sph = RoundToStep(m_sph, 0.25);
    m_cyl = RoundToStep(m_cyl, 0.25);
    m_r0 = RoundToStep(m_r0, 0.1);
    return Completed;
}

double TWLCalculate::RoundToStep(double value, double step)
{
    if (step >= 1)
        return value;
    const double magnitude = std::fabs(value);
    const Extended quotient = Extended(magnitude) / step;
    // Zero or negative steps and values beyond the integer range cannot be rounded.
    if (!(step > 0) || !std::isfinite(quotient) || quotient >= 0x1p63L)
        return value;
    const Extended n = std::trunc(quotient);
    const double remainder = static_cast<double>(magnitude - n * step);
    const Extended steps = Extended(step) / 2 > remainder ? n * step : n * step + step;
    const double rounded = static_cast<double>(steps);
    if (rounded == 0)
        return 0.0;
    return value < 0 ? -rounded : rounded;
}

double TWLCalculate::axisTolerance(long double cylinder, double visus)
{
    const ToleranceBand *band = std::begin(toleranceBands);
    while (!(cylinder <= band->upTo) && band + 1 != std::end(toleranceBands))
        ++band;
    if (visus < 0.99L)
        return band->lowAcuity;
    if (visus > 1.01L)
        return band->highAcuity;
    return band->middle;
}
