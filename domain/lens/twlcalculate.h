#pragma once

// Computes a soft contact lens from the cornea and the spectacle refraction:
// total diameter from the visible iris, base curve from the corneal radii,
// sphere and cylinder from the spectacle refraction carried to the cornea with
// an empirical soft-lens term, and the permissible axis tolerance.
//
// The intermediates are computed in x87 extended precision and rounded to
// double where a property is stored; the results at decimal halves of 0.1
// depend on that (12.65 mm rounds to 12.6). Never build with -ffast-math.
class TWLCalculate
{
public:
    // Result codes of Calculate().
    enum Result : int
    {
        Completed = 0,
        ArithmeticFault = -1, // a zero divisor or a non-finite value ended the run
    };

    // Inputs (setters only store). Radii and diameters in mm, powers in
    // dioptres, axes in degrees, visus decimal (1.0 = full).
    double Iris() const { return m_iris; }
    void setIris(double value) { m_iris = value; }
    double HHRfl() const { return m_hhrFl; }
    void setHHRfl(double value) { m_hhrFl = value; }
    double HHRst() const { return m_hhrSt; }
    void setHHRst(double value) { m_hhrSt = value; }
    double visus() const { return m_visus; }
    void setVisus(double value) { m_visus = value; }
    double BRSph() const { return m_brSph; }
    void setBRSph(double value) { m_brSph = value; }
    double BRCyl() const { return m_brCyl; }
    void setBRCyl(double value) { m_brCyl = value; }
    // Stored for the caller; the calculation does not use it.
    double BRAxis() const { return m_brAxis; }
    void setBRAxis(double value) { m_brAxis = value; }
    double BRHSA() const { return m_brHsa; }
    void setBRHSA(double value) { m_brHsa = value; }
    // Stored for the caller; the calculation does not use it.
    double BRInkl() const { return m_brInkl; }
    void setBRInkl(double value) { m_brInkl = value; }

    // Results. R0 and dg are writable, but Calculate() overwrites them; R0
    // keeps the last base curve between calculations.
    double R0() const { return m_r0; }
    void setR0(double value) { m_r0 = value; }
    double dg() const { return m_dg; }
    void setDg(double value) { m_dg = value; }
    // Vertex-corrected reciprocal powers of the two meridians; a meridian
    // within 0.1 dpt of plano is not corrected and keeps the earlier value.
    double HS1() const { return m_hs1; }
    double HS2() const { return m_hs2; }
    double sph() const { return m_sph; }
    double cyl() const { return m_cyl; } // minus notation
    double axis() const { return 0; } // a soft lens's axis is not computed
    double toleranz() const { return m_toleranz; } // permissible axis tolerance in degrees

    // Completed or ArithmeticFault. Properties written before a fault keep
    // their new values, later ones their old values.
    int Calculate();

    // Rounds to a multiple of step, halves away from zero as decided by the
    // base-2 values (8.15 -> 8.1, 8.05 -> 8.1). A step of 1 or more, and a
    // value that cannot be rounded (zero or negative step, not finite), come
    // back unchanged. Never returns -0.
    static double RoundToStep(double value, double step);

    // Axis tolerance in degrees for a lens cylinder (minus notation, as
    // computed) and the visus with spectacles: below 0.99 the low-acuity
    // value, above 1.01 the high-acuity one. A cylinder on a band limit
    // belongs to the band that ends there (-1.25 gives 10, not 14).
    static double axisTolerance(long double cylinder, double visus);

private:
    double m_iris = 0;
    double m_hhrFl = 0;
    double m_hhrSt = 0;
    double m_r0 = 0;
    double m_dg = 0;
    double m_hs1 = 0;
    double m_hs2 = 0;
    double m_sph = 0;
    double m_cyl = 0;
    double m_visus = 0;
    double m_toleranz = 0;
    double m_brSph = 0;
    double m_brCyl = 0;
    double m_brAxis = 0;
    double m_brHsa = 0;
    double m_brInkl = 0;
};
