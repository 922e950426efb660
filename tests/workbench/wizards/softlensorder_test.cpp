/*
 * Tests the soft-lens order functions against a fixed spherical snapshot. Each test copies the
 * snapshot from aquamed(), changes a few inputs and checks one result: the key=value lines of
 * softLensPosition, the summary text of softLensSummary, the set index and misfit list of
 * chooseSoftParameterSet, or softFieldInRange. Set choice is checked against real catalog types
 * that ShippedCatalog provides and shippedType looks up by name.
 */
#include "wizardcatalog.h"
#include "wizards/softlensorder.h"

#include <gtest/gtest.h>

namespace {

using Number = SoftLensSnapshot::Number;
using Choice = SoftLensSnapshot::Choice;

// The text is what the lines and summaries print, so "8.40" appears as written even though the
// value is 8.4; the value is what the range checks compare.
Number number(const char *text, double value)
{
    return { QString::fromLatin1(text), true, value };
}

// The spherical Aquamed the calculation of 11.8 / 7.8 / 7.6 / -3.00 / -1.00 gives.
SoftLensSnapshot aquamed()
{
    // Only the sphere is given, and the radius class is hidden, so the base curve rather than a
    // class describes the lens unless a test changes that.
    SoftLensSnapshot lens;
    lens.type = QStringLiteral("AQUAMED");
    lens.material = QStringLiteral("Hydrogel 55");
    lens.baseCurve = number("8.40", 8.4);
    lens.radiusClass = { QStringLiteral("N"), false };
    lens.diameter = number("14.00", 14.0);
    lens.sphere = number("-2.75", -2.75);
    return lens;
}

// The reference points into shipped.catalog, so the ShippedCatalog must outlive it; callers pass
// only type names the shipped catalog holds.
const TContactLensType &shippedType(ShippedCatalog &shipped, const char *name)
{
    return shipped.catalog.lensTypes()[shipped.catalog.IndexOfType(QString::fromLatin1(name))];
}

TEST(SoftLensOrder, SphericalLensLines)
{
    SoftLensSnapshot lens = aquamed();
    lens.reference = QStringLiteral("MUELLER");
    // A non-empty variant adds the VARIANTE line after TYP; the shown base curve gives
    // RADIUSBASECURVE, and the hidden class gives no BASECURVETYPE line.
    EXPECT_EQ(softLensPosition(lens, QStringLiteral("BASIS")).lines(),
        QStringList({ "TYP=AQUAMED", "VARIANTE=BASIS", "MAT=Hydrogel 55", "DIAMETER=14.00", "SPHERE=-2.75",
            "RADIUSBASECURVE=8.40", "SIDE=Rechts", "EXCHANGE=1", "REFERENCENAME=MUELLER" }));
}

TEST(SoftLensOrder, LinesOfEveryOptionalInputInTheirOrder)
{
    SoftLensSnapshot lens = aquamed();
    lens.type = QStringLiteral("AQUAMED VARIO MULT-TO");
    lens.baseCurve.shown = false;
    lens.radiusClass = { QStringLiteral("S"), true };
    lens.cylinder = number("-0.75", -0.75);
    lens.axis = number("10", 10);
    lens.profile = { QStringLiteral("B"), true };
    lens.nearZone = { QStringLiteral("A"), true };
    lens.addition = { QStringLiteral("M"), true };
    lens.rightEye = false;
    lens.withoutReturn = true;
    lens.notice = QStringLiteral("eilt");
    lens.fitter = QStringLiteral("Anna");
    // An empty variant drops the VARIANTE line, and the profile line comes before TYP; a hidden
    // base curve with a shown class gives BASECURVETYPE, the left eye gives SIDE=Links, and
    // withoutReturn gives EXCHANGE=0.
    EXPECT_EQ(softLensPosition(lens, QString()).lines(),
        QStringList(
            { "CorneoSkleralProfils=B", "TYP=AQUAMED VARIO MULT-TO", "MAT=Hydrogel 55", "DIAMETER=14.00",
                "SPHERE=-2.75", "BASECURVETYPE=S", "CYLINDER=-0.75", "AXISCYLINDER=10", "NahWirkungszone=A",
                "NEARPROFILE=M", "SIDE=Links", "EXCHANGE=0", "NOTICE=eilt", "FITTER=Anna" }));
}

TEST(SoftLensOrder, SummaryLines)
{
    struct Case
    {
        const char *name;
        std::function<void(SoftLensSnapshot &)> change;
        const char *parameters;
        const char *nearParameters;
    };
    // A sphere with an axis prints as sph/cyl/A, while a cylinder without a shown axis keeps the
    // spherical F´v form; near parameters appear only when the addition and the near zone are
    // shown, and a plano text gets a plus sign.
    const Case cases[] = {
        { "spherical", [](SoftLensSnapshot &) {}, "Ro 8.40  Dg 14.00  F´v -2.75dpt  ", "" },
        { "plano gets a plus sign", [](SoftLensSnapshot &l) { l.sphere.text = QStringLiteral("0.00"); },
            "Ro 8.40  Dg 14.00  F´v +0.00dpt  ", "" },
        { "toric with profile",
            [](SoftLensSnapshot &l) {
                l.sphere.text = QStringLiteral("1.25");
                l.cylinder = number("-0.75", -0.75);
                l.axis = number("170", 170);
                l.profile = { QStringLiteral("A"), true };
            },
            "Ro 8.40  CSP A  Dg 14.00  sph +1.25dpt / cyl -0.75dpt  A 170°  ", "" },
        { "cylinder without axis stays spherical",
            [](SoftLensSnapshot &l) { l.cylinder = number("-0.75", -0.75); },
            "Ro 8.40  Dg 14.00  F´v -2.75dpt  ", "" },
        { "radius class and near zone",
            [](SoftLensSnapshot &l) {
                l.baseCurve.shown = false;
                l.radiusClass = { QStringLiteral("N"), true };
                l.nearZone = { QStringLiteral("B"), true };
                l.addition = { QStringLiteral("L"), true };
            },
            "Ro N  Dg 14.00  F´v -2.75dpt  ", "Add L  Nwz B  " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh snapshot for each case keeps one case's changes out of the next.
        SoftLensSnapshot lens = aquamed();
        c.change(lens);
        const SoftLensSummary summary = softLensSummary(lens);
        EXPECT_EQ(summary.parameters.toStdString(), c.parameters);
        EXPECT_EQ(summary.nearParameters.toStdString(), c.nearParameters);
    }
}

TEST(SoftLensOrder, TheFirstFittingSetIsChosenAndOnlyTheLastSetsMisfitsAreListed)
{
    struct Case
    {
        const char *name;
        double baseCurve;
        double diameter;
        double sphere;
        int setIndex;
        QStringList violations;
    };
    // Sets are tried in order and the first that fits wins; the limits themselves count as inside,
    // so 7.2 and 16.0 fit SONDER. When no set fits, the index falls back to 0 and only the failing
    // fields of the last set are listed, so the fitting sphere is not named.
    const Case cases[] = {
        { "inside BASIS", 8.4, 14.0, -2.75, 0, {} },
        { "outside BASIS, inside INDIV", 8.1, 13.5, -2.75, 1, {} },
        { "outside BASIS and INDIV, inside SONDER", 7.5, 13.0, -25.0, 2, {} },
        { "bounds belong to the range", 7.2, 16.0, 30.0, 2, {} },
        { "outside every set", 7.0, 16.5, -2.75, 0,
            { "[r0] ist nicht im zulässigen Bereich von 7.20 bis 10.20",
                "[dg] ist nicht im zulässigen Bereich von 13.00 bis 16.00" } },
    };
    ShippedCatalog shipped;
    const TContactLensType &type = shippedType(shipped, "AQUAMED");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SoftLensSnapshot lens = aquamed();
        lens.baseCurve.value = c.baseCurve;
        lens.diameter.value = c.diameter;
        lens.sphere.value = c.sphere;
        // Only the base curve, diameter and sphere values change here; their texts stay those of
        // aquamed().
        const SoftSetChoice choice = chooseSoftParameterSet(type, lens);
        EXPECT_EQ(choice.setIndex, c.setIndex);
        EXPECT_EQ(choice.violations, c.violations);
    }
}

TEST(SoftLensOrder, ListMisfitsNameEveryItemOfTheLastSet)
{
    ShippedCatalog shipped;
    SoftLensSnapshot lens = aquamed();
    lens.type = QStringLiteral("AQUAMED VARIO");
    lens.baseCurve.shown = false;
    lens.radiusClass = { QStringLiteral(" xs "), true };
    const SoftSetChoice choice = chooseSoftParameterSet(shippedType(shipped, "AQUAMED VARIO"), lens);
    EXPECT_EQ(choice.setIndex, 0);
    // A list field names its allowed items; the trailing empty item shows up as ", ]".
    EXPECT_EQ(choice.violations,
        QStringList { "[BASECURVETYPE] ist nicht im zulässigen Bereich [ES, S, N, F, EF, ]" });
    // The message ends the violation with "\n\r".
    EXPECT_EQ(softViolationsMessage(choice.violations),
        QStringLiteral("[BASECURVETYPE] ist nicht im zulässigen Bereich [ES, S, N, F, EF, ]\n\r"));

    // The class is compared upper case and trimmed.
    lens.radiusClass.text = QStringLiteral(" ef");
    // " ef" is trimmed and upper-cased to EF, which fits the set at index 1.
    EXPECT_EQ(chooseSoftParameterSet(shippedType(shipped, "AQUAMED VARIO"), lens).setIndex, 1);
}

TEST(SoftLensOrder, ATypeWithOneSetIsOrderedWithItWhateverTheValues)
{
    ShippedCatalog shipped;
    SoftLensSnapshot lens = aquamed();
    lens.diameter.value = 13.6; // below SILOXA's 14.0
    // With only one set, the choice is that set, and no misfits are listed even though the
    // diameter is out of range.
    const SoftSetChoice choice = chooseSoftParameterSet(shippedType(shipped, "SILOXA"), lens);
    EXPECT_EQ(choice.setIndex, 0);
    EXPECT_TRUE(choice.violations.isEmpty());
}

TEST(SoftLensOrder, FieldsWithoutAnInputAlwaysFit)
{
    TDataFields field;
    field.Id = QStringLiteral(" CorneoSkleralProfils ");
    // The id is matched despite the surrounding spaces, and a field with no input in the snapshot
    // counts as fitting.
    EXPECT_TRUE(softFieldInRange(field, aquamed()));
    field.Id = QStringLiteral("NearProfile"); // a list field without items never fits
    EXPECT_FALSE(softFieldInRange(field, aquamed()));
}

} // namespace
