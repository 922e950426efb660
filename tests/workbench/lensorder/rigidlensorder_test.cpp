/*
 * Tests buildRigidLensOrder, which turns a RigidLensSnapshot of the calculated lens and its inputs
 * into an order position of NAME=value lines, looked up in the shipped catalog. bitoricKerafit
 * builds a full snapshot that the later tests alter field by field. Other tests cover the messages
 * when article or variant is missing, how formattedParameter rounds, how the colour choice follows
 * the material, how the refractive index is read from the Materialien table, and the summary of
 * further parameters.
 */
#include "lensorder/rigidlensorder.h"

#include "data/orbadatabase.h"
#include "order/torbadataobj.h"
#include "wizardcatalog.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A bitoric Kerafit as page 4 holds it after the calculation.
RigidLensSnapshot bitoricKerafit()
{
    RigidLensSnapshot s;
    s.typeText = QStringLiteral("Kerafit");
    // The surrounding blanks are gone in the VARIANTE line.
    s.variantText = QStringLiteral(" BASIS ");
    s.material = QStringLiteral("Fluorat 60");
    s.colour = QStringLiteral("blau");
    s.colourShown = true;
    s.finalLens.Kind = LensKind::BT;
    s.finalLens.FvFl = -3.0;
    // Worked rounding: -4.245 becomes DioptreSteap=-4.25 and an Ag of 89.5 becomes
    // AxisComplete=90.
    s.finalLens.FvSt = -4.245;
    s.finalLens.Sph = 9.99; // only a front-toric lens orders its sphere
    s.finalLens.Ag = 89.5;
    s.inputs.insert(QStringLiteral("RADIUSBASECURVE"), { QStringLiteral("7.80"), true, 7.8 });
    s.inputs.insert(QStringLiteral("RADIUSBASECURVE2"), { QStringLiteral("7.50"), true, 7.5 });
    s.inputs.insert(QStringLiteral("DIAMETER"), { QStringLiteral("9.6"), true, 9.6 });
    // These inputs are hidden and empty, yet their lines appear with -3.00, -4.25 and 90, so for a
    // bitoric lens those values come from finalLens and not from the inputs.
    s.inputs.insert(QStringLiteral("SPHERE"), { QString(), false, 0 });
    s.inputs.insert(QStringLiteral("DIOPTRESTEAP"), { QString(), false, 0 });
    s.inputs.insert(QStringLiteral("AXISCOMPLETE"), { QString(), false, 0 });
    // Lines from the missing-value dialog appear as they are, after the input lines.
    s.missingValueLines = { QStringLiteral("Excentricity=0.40") };
    s.rightEye = false;
    s.withoutReturn = true;
    s.reference = QStringLiteral("MUELLER");
    s.fitter = QStringLiteral("Anna");
    s.options = { parseOptionString(u"IA_MTR|MTR=2#PRS=1.5#") };
    return s;
}

TEST(RigidLensOrder, BitoricLensGivesTheLinesInOrder)
{
    ShippedCatalog shipped;
    const RigidLensOrder order = buildRigidLensOrder(shipped.catalog, bitoricKerafit());
    EXPECT_TRUE(order.complete());
    EXPECT_TRUE(order.message.isEmpty());
    // The expected order is type, kind, variant, material, colour, inputs, missing values, side,
    // exchange, reference, fitter, then option lines; rightEye false gives SIDE=Links and
    // withoutReturn true gives EXCHANGE=0.
    EXPECT_EQ(order.position.lines(),
        QStringList({ "TYP=Kerafit", "UTYP=BT", "VARIANTE=BASIS", "MAT=Fluorat 60", "COLOR=blau",
            "RadiusBasecurve=7.80", "Diameter=9.6", "Sphere=-3.00", "RadiusBaseCurve2=7.50",
            "DioptreSteap=-4.25", "AxisComplete=90", "Excentricity=0.40", "SIDE=Links", "EXCHANGE=0",
            "REFERENCENAME=MUELLER", "FITTER=Anna", "JunctionDesign=2", "Prism=1.5" }));
}

TEST(RigidLensOrder, SphericalLensIsOrderedUnderTheBareTypeWithoutColourAndOptions)
{
    ShippedCatalog shipped;
    RigidLensSnapshot s = bitoricKerafit();
    // A spherical lens has an empty UTYP and no steep lines; with colourShown false there is no
    // COLOR, an empty reference and fitter leave out their lines, and a notice adds NOTICE at the
    // end.
    s.finalLens.Kind = LensKind::SPH;
    s.colourShown = false;
    s.missingValueLines.clear();
    s.rightEye = true;
    s.withoutReturn = false;
    s.reference.clear();
    s.fitter.clear();
    s.notice = QStringLiteral("eilt");
    s.options.clear();
    const RigidLensOrder order = buildRigidLensOrder(shipped.catalog, s);
    ASSERT_TRUE(order.complete());
    EXPECT_EQ(order.position.lines(),
        QStringList({ "TYP=Kerafit", "UTYP=", "VARIANTE=BASIS", "MAT=Fluorat 60", "RadiusBasecurve=7.80",
            "Diameter=9.6", "Sphere=-3.00", "SIDE=Rechts", "EXCHANGE=1", "NOTICE=eilt" }));
}

TEST(RigidLensOrder, FrontToricLensOrdersItsSphereCylinderAndAxis)
{
    ShippedCatalog shipped;
    RigidLensSnapshot s = bitoricKerafit();
    // finalLens is reset so that only the front-toric values set below reach the lines.
    s.finalLens = {};
    s.finalLens.Kind = LensKind::VPT;
    s.finalLens.Sph = -2.5;
    s.finalLens.Cyl = -1.25;
    s.finalLens.Axis = 179.6;
    s.inputs.insert(QStringLiteral("CYLINDER"), { QString(), false, 0 });
    s.inputs.insert(QStringLiteral("AXISCYLINDER"), { QString(), false, 0 });
    s.inputs.insert(QStringLiteral("PRISM"), { QStringLiteral("1.00"), true, 1.0 });
    const QStringList lines = buildRigidLensOrder(shipped.catalog, s).position.lines();
    // The six lines after the five header lines: sphere, cylinder and axis come from finalLens,
    // 179.6 rounding to 180, while the visible PRISM input keeps its own text 1.00.
    EXPECT_EQ(lines.mid(5, 6),
        QStringList({ "RadiusBasecurve=7.80", "Diameter=9.6", "Sphere=-2.50", "Cylinder=-1.25",
            "AxisCylinder=180", "Prism=1.00" }));
}

TEST(RigidLensOrder, MissingArticleOrVariantGivesNoPosition)
{
    ShippedCatalog shipped;
    struct Case
    {
        const char *name;
        const char *type;
        LensKind kind;
        const char *variant;
        bool articleFound;
        QString message;
    };
    // Type and kind together form the name in brackets, as in Kerafit Austausch-BT; variantFound
    // is false in both cases, and the second case shows the article was found but the variant was
    // not.
    const Case cases[] = {
        { "type without a bitoric article", "Kerafit Austausch", LensKind::BT, "BASIS", false,
            QStringLiteral(
                "Der Linsentyp [Kerafit Austausch-BT] konnte im Katalog nicht gefunden werden !...") },
        { "variant the article does not deliver", "Kerafit", LensKind::VPT, "SONDER", true,
            QStringLiteral(
                "Für den Linsentyp [Kerafit-VPT] konnte die Variante SONDER nicht gefunden werden !...") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RigidLensSnapshot s = bitoricKerafit();
        s.typeText = QString::fromUtf8(c.type);
        s.finalLens.Kind = c.kind;
        s.variantText = QString::fromUtf8(c.variant);
        const RigidLensOrder order = buildRigidLensOrder(shipped.catalog, s);
        EXPECT_FALSE(order.complete());
        EXPECT_EQ(order.articleFound, c.articleFound);
        EXPECT_FALSE(order.variantFound);
        EXPECT_TRUE(order.position.isEmpty());
        EXPECT_EQ(order.message, c.message);
    }
}

TEST(RigidLensOrder, FormattedParameterRoundsHalvesAwayFromZero)
{
    // Worked cases: 89.5 with 0 gives 90, -0.25 with 1 gives -0.3 away from zero, 1.005 with 2
    // gives 1.01 although its double lies just below, and 1.5 with 3 as the second argument gives
    // the whole number 2.
    EXPECT_EQ(formattedParameter(QStringLiteral("A"), 0, 89.5), QStringLiteral("A=90"));
    EXPECT_EQ(formattedParameter(QStringLiteral("A"), 1, -0.25), QStringLiteral("A=-0.3"));
    EXPECT_EQ(formattedParameter(QStringLiteral("A"), 2, 1.005), QStringLiteral("A=1.01"));
    EXPECT_EQ(formattedParameter(QStringLiteral("A"), 3, 1.5), QStringLiteral("A=2"));
}

TEST(RigidLensOrder, ColourListFollowsTheMaterialsColours)
{
    CatalogFiles files;
    // Eins is followed by a Color list holding only grau, while Ohne has no Color list after it.
    const QByteArray materials
        = "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem "
          "value=\"Eins\"/></FeatureEnum>"
          "<FeatureEnum templateID=\"Color\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem "
          "value=\"grau\"/></FeatureEnum>"
          "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem "
          "value=\"Ohne\"/></FeatureEnum>";
    RecordingCatalog inline_;
    inline_.catalog.setCatalogFile(
        files.write(QStringLiteral("Catalog.XML"), catalogXml(lensArticle("1", "Probe-RT", {}, materials))));
    ShippedCatalog shipped;

    struct Case
    {
        const char *name;
        const TXMLCatalog &catalog;
        const char *type;
        const char *material;
        QStringList colours;
        bool enabled;
        const char *text;
    };
    // shown follows whether any colour exists; a single colour is shown but not enabled, no colour
    // leaves the text empty, and for Kerafit in Fluorat 60 the text is the standard colour blau.
    const Case cases[] = {
        { "several with a standard", shipped.catalog, "Kerafit", "Fluorat 60", { "klar", "blau", "grau" },
            true, "blau" },
        { "one colour without standard", inline_.catalog, "Probe", "Eins", { "grau" }, false, "grau" },
        { "no colour", inline_.catalog, "Probe", "Ohne", {}, false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ColourChoice choice
            = colourChoice(c.catalog, QString::fromUtf8(c.type), QString::fromUtf8(c.material));
        EXPECT_EQ(choice.colours, c.colours);
        EXPECT_EQ(choice.shown, !c.colours.isEmpty());
        EXPECT_EQ(choice.enabled, c.enabled);
        EXPECT_EQ(choice.text, QString::fromUtf8(c.text));
    }
}

TEST(RigidLensOrder, RefractiveIndexComesFromTheMaterialTableOrFallsBack)
{
    QTemporaryDir dir;
    OrbaDatabase db(QStringLiteral("refractive-index"));
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("OrbA.db")))) << db.errorText().toStdString();
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("DELETE FROM Materialien"));
    // Fluorat 60 appears twice and the expected 1.458 is the first row's; the lookup below also
    // ignores case.
    for (const auto &[name, nh] :
        { std::pair { "Fluorat 60", QVariant(1.458) }, { "Fluorat 60", QVariant(1.5) },
            { "Null", QVariant(0.0) }, { "Leer", QVariant() }, { "Negativ", QVariant(-1.4) } }) {
        q.prepare(QStringLiteral("INSERT INTO Materialien (Name, Typ, nh) VALUES (?, 1, ?)"));
        q.addBindValue(QString::fromUtf8(name));
        q.addBindValue(nh);
        ASSERT_TRUE(q.exec());
    }
    EXPECT_DOUBLE_EQ(refractiveIndex(db.materials(), QStringLiteral("fluorat 60")), 1.458);
    // A zero, empty or negative nh, an unknown or empty name, a wildcard and a quoted SQL fragment
    // all fall back to kDefaultRefractiveIndex, so names are matched literally.
    for (const char *name : { "Null", "Leer", "Negativ", "Unbekannt", "", "Fluorat%", "' OR 1=1 --" }) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(refractiveIndex(db.materials(), QString::fromUtf8(name)), kDefaultRefractiveIndex);
    }
    // A database that was never opened also yields the default.
    EXPECT_DOUBLE_EQ(
        refractiveIndex(OrbaDatabase(QStringLiteral("closed")).materials(), QStringLiteral("Fluorat 60")),
        kDefaultRefractiveIndex);
}

TEST(RigidLensOrder, FieldSummaryListsTheFurtherParameters)
{
    TVariation variation;
    // Diameter and RadiusBaseCurve2 are visible and filled yet left out of the summary,
    // Radius1Flat has no input, and Excentricity appears although hidden.
    for (const auto &[id, caption] : { std::pair { "Diameter", "Gesamtdurchmesser" },
             { "Excentricity", "Exzentrizität" }, { "RadiusBaseCurve2", "Basiskurve steil" },
             { "BackOpticDiameter", "Rückoptikzone D0" }, { "Radius1Flat", "Radius R1 fl." } }) {
        TDataFields field;
        field.Id = QString::fromUtf8(id);
        field.Caption = QString::fromUtf8(caption);
        variation.Fields.append(field);
    }
    ParameterInputs inputs;
    inputs.insert(QStringLiteral("DIAMETER"), { QStringLiteral("9.6"), true, 9.6 });
    inputs.insert(QStringLiteral("EXCENTRICITY"), { QStringLiteral("0.40"), false, 0.4 });
    inputs.insert(QStringLiteral("RADIUSBASECURVE2"), { QStringLiteral("7.50"), true, 7.5 });
    inputs.insert(QStringLiteral("BACKOPTICDIAMETER"), { QStringLiteral("6.0"), true, 6.0 });
    // Each entry is caption, blank and input text followed by two blanks, the trailing ones
    // included.
    EXPECT_EQ(fieldSummary(variation, inputs), QStringLiteral("Exzentrizität 0.40  Rückoptikzone D0 6.0  "));
}

} // namespace
