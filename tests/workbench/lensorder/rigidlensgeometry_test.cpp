/*
 * Tests the rigid lens geometry checks: geometryProblems returns the German messages for a set of
 * values, a design name and a check kind, and geometryReport joins them into one text. The helpers
 * at the top rebuild each expected message from its figures, so the tables compare exact texts.
 * Further tests cover how wizard inputs become GeometryValues, which visible required fields stop
 * the wizard, and which design names offer a variant choice or count as reverse geometry.
 */
#include "lensorder/rigidlensgeometry.h"

#include <gtest/gtest.h>

namespace {

const QString kSteep = QStringLiteral("Radius R0 st. muss kleiner sein als R0 fl.");
QString small(const char *value)
{
    return QStringLiteral("Zentrale Radiendifferenz [%1] zu gering für torische Linse")
        .arg(QLatin1String(value));
}
QString large(const char *value)
{
    return QStringLiteral("Zentrale Radiendifferenz [%1] zu groß für die Herstellung")
        .arg(QLatin1String(value));
}
QString zone(const char *label, const char *value, const char *limitLabel, const char *limit)
{
    return QStringLiteral("Durchmesser [%1=%2] muss kleiner oder gleich sein als [%3=%4]")
        .arg(QLatin1String(label), QLatin1String(value), QLatin1String(limitLabel), QLatin1String(limit));
}
QString reverse(const char *outer, const char *inner)
{
    return QStringLiteral("Keine reverse Geometrie möglich [%1 < %2]")
        .arg(QLatin1String(outer), QLatin1String(inner));
}

// Only the two central radii are set; every other value keeps its default.
GeometryValues radii(double flat, double steep)
{
    GeometryValues v;
    v.r0Flat = flat;
    v.r0Steep = steep;
    return v;
}

struct RadiusCase
{
    const char *name;
    double flat;
    double steep;
    QStringList wizard;
    QStringList orderPage;
};

TEST(RigidLensGeometry, CentralRadiiAreJudgedByEachChecksOwnBand)
{
    // The difference is flat minus steep with two decimals: 7.80 and 7.77 give 0.03, which only
    // the wizard reports; 7.80 and 7.50 give 0.30, which only the order page reports; 7.49 gives
    // 0.31, outside both bands. Steep above flat gives -0.10, which the order page reports after
    // the radius order message while the wizard gives that message alone. A difference of 2.60 is
    // too large for both checks, 2.50 is not.
    const RadiusCase cases[] = {
        { "equal radii", 7.80, 7.80, {}, {} },
        { "small difference only the wizard sees", 7.80, 7.77, { small("0.03") }, {} },
        { "small difference both see", 7.80, 7.60, { small("0.20") }, { small("0.20") } },
        { "wizard band ends below 0.299", 7.80, 7.50, {}, { small("0.30") } },
        { "order band ends at 0.3", 7.80, 7.49, {}, {} },
        { "steep above flat", 7.80, 7.90, { kSteep }, { kSteep, small("-0.10") } },
        { "too large", 10.40, 7.80, { large("2.60") }, { large("2.60") } },
        { "2.5 exactly is still made", 10.30, 7.80, {}, {} },
        { "no second radius counts as equal radii", 7.80, 0.0, {}, {} },
    };
    for (const RadiusCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometryProblems(radii(c.flat, c.steep), QString(), GeometryCheck::Wizard), c.wizard);
        EXPECT_EQ(geometryProblems(radii(c.flat, c.steep), QString(), GeometryCheck::OrderPage), c.orderPage);
    }
}

struct DesignCase
{
    const char *name;
    const char *type;
    GeometryValues values;
    QStringList problems;
};

// R0 flat and steep are fixed at 7.80, so only the diameters and the radii R1 to R3 vary; the
// first value is the total diameter, as the Gesamtdurchmesser-0.4 limits below show.
GeometryValues design(double dt, double d0, double d1, double d2, double r1, double r2, double r3)
{
    return { dt, 7.80, 7.80, d0, d1, d2, r1, r2, r3 };
}

TEST(RigidLensGeometry, ReverseGeometryDesignsApplyTheirRuleSets)
{
    // Worked limits: in set C, D0 7.0 must not exceed D1 7.1 - 0.2 = 6.9, and D2 9.7 must not
    // exceed 10.0 - 0.4 = 9.6; in set A, D0 9.3 exceeds 9.6 - 0.4 = 9.2 and R1 7.5 below R0 7.80
    // is reported as no reverse geometry. Design names are matched regardless of case and
    // surrounding blanks; a D0 of 0.01 skips the design rules, and an unknown design gets none.
    const DesignCase cases[] = {
        { "set C, D0 too close to D1", "Reverso 4", design(10.0, 7.0, 7.1, 9.0, 8.0, 8.5, 9.0),
            { zone("D0", "7.0", "D1-0.2", "6.9") } },
        { "set C, D2 too close to Dt as well", "REVERSO 4", design(10.0, 7.0, 7.1, 9.7, 8.0, 8.5, 9.0),
            { zone("D0", "7.0", "D1-0.2", "6.9"), zone("D2", "9.7", "Gesamtdurchmesser-0.4", "9.6") } },
        { "set C exactly on every limit passes", "Reverso 4", design(7.5, 6.7, 6.9, 7.1, 7.8, 7.8, 7.8), {} },
        { "set E, D1 6.9 with D2 7.1 passes", "Keratoflex", design(10.0, 6.0, 6.9, 7.1, 0, 0, 0), {} },
        { "set A, D0 and R1 both wrong", "reverso 2", design(9.6, 9.3, 0, 0, 7.5, 0, 0),
            { zone("D0", "9.3", "Gesamtdurchmesser-0.4", "9.2"), reverse("R1 fl.", "R0") } },
        { "set B compares R1 and R2", " Reverso 3 ", design(10.5, 6.0, 8.0, 0, 7.5, 7.4, 0),
            { reverse("R1 fl.", "R0"), reverse("R2 fl.", "R1 fl.") } },
        { "set D never compares radii", "Myostop", design(10.5, 6.0, 7.0, 8.0, 7.5, 7.4, 7.3), {} },
        { "set E never compares radii", "Keratoflex", design(10.5, 6.0, 7.0, 8.0, 7.5, 7.4, 7.3), {} },
        { "D0 up to 0.01 leaves the design rules out", "Reverso 2", design(9.6, 0.01, 0, 0, 7.5, 0, 0), {} },
        { "a design not in the table", "Kerafit", design(9.6, 9.3, 0, 0, 7.5, 0, 0), {} },
    };
    for (const DesignCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both check kinds give the same design messages, unlike the radius bands above.
        for (GeometryCheck check : { GeometryCheck::Wizard, GeometryCheck::OrderPage })
            EXPECT_EQ(geometryProblems(c.values, QString::fromUtf8(c.type), check), c.problems);
    }
}

TEST(RigidLensGeometry, ReportStartsWithALineBreakUnlessItOpensWithTheRadiusOrder)
{
    // The break is \n\r in that order; an empty list gives an empty report, and the report opens
    // with a break unless its first message is the radius order message.
    EXPECT_EQ(geometryReport({}), QString());
    EXPECT_EQ(geometryReport({ kSteep, small("-0.10") }), kSteep + QStringLiteral("\n\r") + small("-0.10"));
    EXPECT_EQ(geometryReport({ large("2.60") }), QStringLiteral("\n\r") + large("2.60"));
}

TEST(RigidLensGeometry, WizardTakesTheVisibleInputsOnly)
{
    ParameterInputs inputs;
    inputs.insert(QStringLiteral("RADIUSBASECURVE"), { QStringLiteral("7.80"), true, 7.80 });
    inputs.insert(QStringLiteral("RADIUSBASECURVE2"), { QStringLiteral("7.20"), false, 7.20 });
    inputs.insert(QStringLiteral("DIAMETER"), { QStringLiteral("9.6"), true, 9.6 });
    inputs.insert(QStringLiteral("SPHERE"), { QStringLiteral("-3.00"), true, -3.0 });
    // The hidden RADIUSBASECURVE2 is not taken, so r0Steep stays 0.0, which the radius check
    // treats as equal radii.
    const GeometryValues v = wizardGeometryValues(inputs);
    EXPECT_DOUBLE_EQ(v.r0Flat, 7.80);
    EXPECT_DOUBLE_EQ(v.r0Steep, 0.0);
    EXPECT_DOUBLE_EQ(v.diameter, 9.6);
    // A hidden second radius is no toric lens with a huge difference.
    EXPECT_TRUE(geometryProblems(v, QStringLiteral("Kerafit"), GeometryCheck::Wizard).isEmpty());

    GeometryValues byId;
    // The id is matched regardless of case; an id that names no geometry value, such as Sphere,
    // returns false.
    EXPECT_TRUE(setGeometryValue(byId, u"radius3flat", 9.0));
    EXPECT_FALSE(setGeometryValue(byId, u"Sphere", 1.0));
    EXPECT_DOUBLE_EQ(byId.r3Flat, 9.0);
}

TEST(RigidLensGeometry, RequiredInputsStopOnlyWhenVisibleAndEmpty)
{
    TDataArray fields;
    // Diameter is visible and empty yet never named, so it is not among the required fields;
    // RadiusBaseCurve2 holding a single blank counts as empty.
    for (const char *id : { "Diameter", "RadiusBasecurve", "Radius1Flat", "RadiusBaseCurve2" }) {
        TDataFields field;
        field.Id = QString::fromLatin1(id);
        fields.append(field);
    }
    ParameterInputs inputs;
    inputs.insert(QStringLiteral("DIAMETER"), { QString(), true, 0 });
    inputs.insert(QStringLiteral("RADIUSBASECURVE"), { QStringLiteral("7.80"), true, 7.8 });
    inputs.insert(QStringLiteral("RADIUS1FLAT"), { QString(), false, 0 });
    inputs.insert(QStringLiteral("RADIUSBASECURVE2"), { QStringLiteral(" "), true, 0 });
    EXPECT_EQ(firstEmptyRequiredField(fields, inputs), QStringLiteral("RADIUSBASECURVE2"));

    inputs[QStringLiteral("RADIUS1FLAT")].visible = true;
    // Once visible, RADIUS1FLAT is named before RADIUSBASECURVE2, following the order of the
    // fields.
    EXPECT_EQ(firstEmptyRequiredField(fields, inputs), QStringLiteral("RADIUS1FLAT"));

    inputs[QStringLiteral("RADIUS1FLAT")].text = QStringLiteral("8.00");
    inputs[QStringLiteral("RADIUSBASECURVE2")].visible = false;
    EXPECT_EQ(firstEmptyRequiredField(fields, inputs), QString());

    // The wizard's control names carry a C_ prefix; of these three only the back optic diameter is
    // required.
    EXPECT_TRUE(isRequiredWizardField(u"C_BACKOPTICDIAMETER3"));
    EXPECT_FALSE(isRequiredWizardField(u"C_DIAMETER"));
    EXPECT_FALSE(isRequiredWizardField(u"c_radius1flat"));
}

TEST(RigidLensGeometry, VariantChoiceBelongsToFourOfTheSixDesigns)
{
    // offersVariantChoice ignores case and surrounding blanks, whereas isReverseGeometryType
    // accepts MYOSTOP but not Myostop.
    EXPECT_TRUE(offersVariantChoice(QStringLiteral("Reverso 3")));
    EXPECT_TRUE(offersVariantChoice(QStringLiteral("keratoflex ")));
    EXPECT_FALSE(offersVariantChoice(QStringLiteral("Reverso 4 Nacht")));
    EXPECT_FALSE(offersVariantChoice(QStringLiteral("Myostop")));
    EXPECT_FALSE(offersVariantChoice(QStringLiteral("Kerafit")));
    EXPECT_TRUE(isReverseGeometryType(QStringLiteral("MYOSTOP")));
    EXPECT_FALSE(isReverseGeometryType(QStringLiteral("Myostop")));
}

} // namespace
