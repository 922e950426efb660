/*
 * Checks the radii and zone diameters of a rigid lens and reports each problem as a message.
 * setGeometryValue and wizardGeometryValues map parameter inputs into GeometryValues.
 * geometryProblems always checks the central radius difference. For a type listed in
 * CatalogConfig's reverse-geometry designs, it also runs that design's rule set through Rules.
 * geometryReport joins the messages for display, and the remaining functions answer per-type and
 * per-field questions from the same design table.
 */
#include "lensorder/rigidlensgeometry.h"

#include "catalog/catalogconfig.h"
#include "numbers.h"
#include "text.h"

#include <array>
#include <cmath>

namespace {

// Inputs carry two decimals and differences of them carry binary noise:
// a geometry exactly on a limit must pass.
constexpr double kTolerance = 1e-6;

const QString kSteepAboveFlat = QStringLiteral("Radius R0 st. muss kleiner sein als R0 fl.");
const QString kDifferenceTooSmall
    = QStringLiteral("Zentrale Radiendifferenz [%1.2f] zu gering für torische Linse");
const QString kDifferenceTooLarge
    = QStringLiteral("Zentrale Radiendifferenz [%1.2f] zu groß für die Herstellung");
const QString kDiameterTooLarge
    = QStringLiteral("Durchmesser [%s=%1.1f] muss kleiner oder gleich sein als [%s=%1.1f]");
const QString kNoReverseGeometry = QStringLiteral("Keine reverse Geometrie möglich [%s < %s]");

// Names carry the "C_" prefix, so callers test "C_" plus the parameter id.
const std::array<const char16_t *, 9> kRequiredFields { u"C_RADIUSBASECURVE", u"C_RADIUSBASECURVE2",
    u"C_RADIUS1FLAT", u"C_RADIUS2FLAT", u"C_RADIUS3FLAT", u"C_BACKOPTICDIAMETER", u"C_BACKOPTICDIAMETER1",
    u"C_BACKOPTICDIAMETER2", u"C_BACKOPTICDIAMETER3" };

const CatalogConfig::ReverseGeometryDesign *designOf(const QString &upperName)
{
    // The name comparison is exact, so callers pass an upper-cased, trimmed name.
    for (const auto &design : CatalogConfig::reverseGeometryDesigns())
        if (design.Name == upperName)
            return &design;
    return nullptr;
}

struct Rules
{
    // Rules holds references only and lives for a single apply call inside geometryProblems,
    // appending each message to out.
    const GeometryValues &v;
    QStringList &out;

    // zone <= limit - margin
    void zone(const char *zoneLabel, double zoneValue, const char *limitLabel, double limit) const
    {
        // With the tolerance, a zone equal to its limit passes; for example diameter 9.6 gives the
        // limit 9.2, and D0 = 9.2 is accepted.
        if (zoneValue > limit + kTolerance)
            out << Numbers::format(kDiameterTooLarge,
                { QString::fromLatin1(zoneLabel), zoneValue, QString::fromLatin1(limitLabel), limit });
    }
    // outer >= inner
    void radius(const char *outerLabel, double outer, const char *innerLabel, double inner) const
    {
        if (outer < inner - kTolerance)
            out << Numbers::format(
                kNoReverseGeometry, { QString::fromLatin1(outerLabel), QString::fromLatin1(innerLabel) });
    }
    void d0BelowDiameter() const { zone("D0", v.d0, "Gesamtdurchmesser-0.4", v.diameter - 0.4); }
    void d0BelowD1() const { zone("D0", v.d0, "D1-0.2", v.d1 - 0.2); }
    void d1BelowDiameter() const { zone("D1", v.d1, "Gesamtdurchmesser-0.4", v.diameter - 0.4); }
    void d1BelowD2() const { zone("D1", v.d1, "D2-0.2", v.d2 - 0.2); }
    void d2BelowDiameter() const { zone("D2", v.d2, "Gesamtdurchmesser-0.4", v.diameter - 0.4); }
    void r1AboveR0() const { radius("R1 fl.", v.r1Flat, "R0", v.r0Flat); }
    void r2AboveR1() const { radius("R2 fl.", v.r2Flat, "R1 fl.", v.r1Flat); }
    void r3AboveR2() const { radius("R3 fl.", v.r3Flat, "R2 fl.", v.r2Flat); }

    // Each letter selects a fixed list of checks that runs in full, so one lens can get several
    // messages. An unknown letter checks nothing.
    void apply(char set) const
    {
        switch (set) {
        case 'A':
            d0BelowDiameter();
            r1AboveR0();
            break;
        case 'B':
            d0BelowD1();
            d1BelowDiameter();
            r1AboveR0();
            r2AboveR1();
            break;
        case 'C':
            d0BelowD1();
            d1BelowD2();
            d2BelowDiameter();
            r1AboveR0();
            r2AboveR1();
            r3AboveR2();
            break;
        case 'D':
            d0BelowD1();
            d1BelowD2();
            break;
        case 'E':
            d0BelowD1();
            d1BelowD2();
            d2BelowDiameter();
            break;
        default:
            break;
        }
    }
};

} // namespace

bool setGeometryValue(GeometryValues &values, QStringView parameterId, double value)
{
    // Ids are trimmed and upper-cased first; an id outside the nine known ones returns false and
    // changes nothing.
    const QString id = Text::upperAscii(Text::trimmed(parameterId));
    double *target = nullptr;
    if (id == u"DIAMETER")
        target = &values.diameter;
    else if (id == u"RADIUSBASECURVE")
        target = &values.r0Flat;
    else if (id == u"RADIUSBASECURVE2")
        target = &values.r0Steep;
    else if (id == u"BACKOPTICDIAMETER")
        target = &values.d0;
    else if (id == u"BACKOPTICDIAMETER1")
        target = &values.d1;
    else if (id == u"BACKOPTICDIAMETER2")
        target = &values.d2;
    else if (id == u"RADIUS1FLAT")
        target = &values.r1Flat;
    else if (id == u"RADIUS2FLAT")
        target = &values.r2Flat;
    else if (id == u"RADIUS3FLAT")
        target = &values.r3Flat;
    if (!target)
        return false;
    *target = value;
    return true;
}

GeometryValues wizardGeometryValues(const ParameterInputs &inputs)
{
    GeometryValues values;
    // Hidden inputs are left out, so their members keep whatever GeometryValues starts with.
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
        if (it->visible)
            setGeometryValue(values, it.key(), it->value);
    return values;
}

QStringList geometryProblems(const GeometryValues &given, const QString &typeName, GeometryCheck check)
{
    GeometryValues v = given;
    // A variant without a second radius describes a lens with equal radii.
    if (std::fabs(v.r0Steep) < kTolerance)
        v.r0Steep = v.r0Flat;

    QStringList out;
    if (v.r0Steep > v.r0Flat + kTolerance)
        out << kSteepAboveFlat;

    const double difference = v.r0Flat - v.r0Steep;
    // The two checks use different windows. With R0 fl. 7.8 and R0 st. 7.6, the difference 0.2 is
    // flagged by both. A difference of exactly 0.3 is flagged only outside the wizard, and the
    // wizard ignores negative differences.
    const bool tooSmall = check == GeometryCheck::Wizard
        ? difference > 0.01 + kTolerance && difference < 0.299 - kTolerance
        : std::fabs(difference) > 0.05 + kTolerance && std::fabs(difference) <= 0.3 + kTolerance;
    if (tooSmall)
        out << Numbers::format(kDifferenceTooSmall, { difference });
    if (std::fabs(difference) > 2.5 + kTolerance)
        out << Numbers::format(kDifferenceTooLarge, { difference });

    const CatalogConfig::ReverseGeometryDesign *design = designOf(Text::upperAscii(Text::trimmed(typeName)));
    // A D0 of 0.01 or less means no back optic zone is given, and the design rules are skipped.
    if (design && v.d0 > 0.01 + kTolerance)
        Rules { v, out }.apply(design->RuleSet);
    return out;
}

QString geometryReport(const QStringList &problems)
{
    QString report;
    for (const QString &message : problems)
        report += (report.isEmpty() && message == kSteepAboveFlat ? QString() : QStringLiteral("\n\r"))
            + message;
    return report;
}

bool isRequiredWizardField(QStringView inputName)
{
    // The comparison is exact and case-sensitive, so the caller upper-cases the id first.
    for (const char16_t *name : kRequiredFields)
        if (inputName == QStringView(name))
            return true;
    return false;
}

QString firstEmptyRequiredField(const TDataArray &dataFields, const ParameterInputs &inputs)
{
    // Checks fields in data-field order and stops at the first one whose visible, required input
    // is blank; for example "radius1flat" is looked up as RADIUS1FLAT and tested as C_RADIUS1FLAT.
    for (const TDataFields &field : dataFields) {
        const QString id = Text::upperAscii(field.Id);
        const ParameterInput *input = findParameterInput(inputs, id);
        if (input && input->visible && isRequiredWizardField(QStringLiteral("C_") + id)
            && Text::trimmed(input->text).isEmpty())
            return id;
    }
    return {};
}

bool isReverseGeometryType(const QString &typeName)
{
    // typeName is looked up as given, without the trimming and upper-casing that
    // offersVariantChoice applies.
    return designOf(typeName) != nullptr;
}

bool offersVariantChoice(const QString &typeText)
{
    const auto *design = designOf(Text::upperAscii(Text::trimmed(typeText)));
    return design && design->OffersVariantChoice;
}
