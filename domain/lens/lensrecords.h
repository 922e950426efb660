#pragma once

#include <QString>

#include <cstdint>

// The kind of a rigid lens. Stored as one byte; values outside the named
// ones can occur in a record and are treated as "no result".
enum class LensKind : std::uint8_t
{
    RT = 0, // back-toric lens: toric back surface, spherical front
    BT = 1, // bitoric lens, principal meridians at 0 and 90 degrees
    BTX = 2, // bitoric lens with a front cylinder oblique to the back meridians
    VPT = 3, // front-toric lens with prism stabilisation
    SPH = 4, // spherical lens
    BTC = 5, // compensated bitoric: power difference equals the tear-lens cylinder
    VPTinBT = 6, // reserved, never computed
    MAC = 7, // compensated bitoric with a small radius difference
    None = 8, // no result
};

// The name under which a kind is logged and ordered: "RT" ... "MAC", "-" for
// none and for any value outside the table.
QString lensKindName(LensKind kind);

// One rigid lens: measuring lens, final lens or calculation result.
// Units: radii in mm, powers in dioptres, axes in degrees.
struct LensRecord
{
    LensKind Kind = LensKind::RT;
    double R0fl = 0; // flat back radius
    double R0st = 0; // steep back radius
    double Sph = 0; // sphere of the resulting refraction
    double Cyl = 0; // cylinder of the resulting refraction, minus-cylinder form
    double Axis = 0; // axis of the result's cylinder; on a measuring lens its cylinder or total axis
    double Ag = 0; // resulting axis of a BTX or VPT lens
    double FvFl = 0; // back vertex power, flat meridian (sphere of a VPT measuring lens)
    double FvSt = 0; // back vertex power, steep meridian (cylinder of a VPT measuring lens)
    double RefractiveIndex = 0; // of the lens material
    double Stab = 0; // stabilisation rotation applied to a VPT measuring lens's axis
    double AxisK = 0; // axis of the front-surface sphero-cylinder
    double AxisCK = 0; // axis of the front cylinder combined with the back cylinder
    double SphK = 0; // sphere of the front-surface sphero-cylinder
    double CylK = 0; // cylinder of the front-surface sphero-cylinder

    friend bool operator==(const LensRecord &, const LensRecord &) = default;
};

// A sphero-cylindrical refraction with the lens's rotation on the eye and the
// vertex distance (mm) at which it was measured.
struct RefractionRecord
{
    double Sph = 0;
    double Cyl = 0;
    double Axis = 0;
    double Inkl = 0;
    double HSA = 0;

    friend bool operator==(const RefractionRecord &, const RefractionRecord &) = default;
};
