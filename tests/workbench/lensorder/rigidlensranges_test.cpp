/*
 * Checks the rigid-lens order rules: whether a value lies in a catalog range, how the order
 * summary reads for each lens kind, which delivery variant a lens is moved to and which
 * out-of-range messages go with it, which optional articles are offered, and which missing values
 * are still asked and how their input is set up. The variant tests write a two-article catalog as
 * XML into a temporary folder and load the shipped field definitions next to it. The other tests
 * build their records in place, so each case shows exactly which fields the rule reads.
 */
#include "lensorder/missingvalues.h"
#include "lensorder/rigidlensranges.h"

#include "wizardcatalog.h"

#include <gtest/gtest.h>

namespace {

// The limits count as inside, and so does 8.7 + 0.3, which in binary floating point need not equal
// 9.0 exactly, so the upper edge must tolerate rounding. 7.83 lies off the 0.05 grid yet counts as
// in, so the step is not checked as a grid. An empty range (7.0 to 7.0) or a zero step lets any
// value pass, here 99.0.
TEST(RigidLensRanges, ValueInRange)
{
    struct Case
    {
        const char *name;
        double value, minimum, maximum, step;
        bool in;
    };
    const Case cases[] = {
        { "lower limit", 7.0, 7.0, 9.0, 0.05, true },
        { "upper limit", 9.0, 7.0, 9.0, 0.05, true },
        { "upper limit from arithmetic", 8.7 + 0.3, 7.0, 9.0, 0.05, true },
        { "above", 9.05, 7.0, 9.0, 0.05, false },
        { "below", 6.95, 7.0, 9.0, 0.05, false },
        { "off the grid inside", 7.83, 7.0, 9.0, 0.05, true },
        { "no range", 99.0, 7.0, 7.0, 0.05, true },
        { "no step", 99.0, 7.0, 9.0, 0.0, true },
    };
    for (const Case &c : cases) {
        // Names the failing case in the gtest output, since all cases share one loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValueInRange(c.value, c.minimum, c.maximum, c.step), c.in);
    }
}

// The same lens values go to every kind, so only the kind changes the texts. The expected strings
// show the type text followed by a kind suffix and a space, except SPH, which adds no suffix. RT
// and MAC show one power, BT and BTC show flat and steep powers, and BTX also shows Ag 15°. VPT
// shows sph, cyl and Achse 180 instead of powers.
TEST(RigidLensRanges, SummaryShowsEachKindsValues)
{
    struct Case
    {
        const char *name;
        LensKind kind;
        const char *type;
        const char *parameters;
    };
    const Case cases[] = {
        { "RT", LensKind::RT, "Kerafit RT ", "R0 fl. 7.80 / R0 st. 7.40  F´v -3.00 dg 9.6" },
        { "BT", LensKind::BT, "Kerafit BT ",
            "R0 fl. 7.80 / R0 st. 7.40  F´v fl. -3.00 / F´v st. -4.25   dg 9.6" },
        { "BTC", LensKind::BTC, "Kerafit BTC ",
            "R0 fl. 7.80 / R0 st. 7.40  F´v fl. -3.00 / F´v st. -4.25   dg 9.6" },
        { "BTX", LensKind::BTX, "Kerafit BTX ",
            "R0 fl. 7.80 / R0 st. 7.40  F´v fl. -3.00 / F´v st. -4.25 Ag 15°  dg 9.6" },
        { "VPT", LensKind::VPT, "Kerafit VPT ", "R0 7.80  sph -2.50  cyl -1.25  Achse 180  dg 9.6" },
        { "MAC", LensKind::MAC, "Kerafit MAC ", "R0 7.80   F´v -3.00dpt  dg 9.6" },
        { "SPH", LensKind::SPH, "Kerafit ", "R0 7.80   F´v -3.00dpt  dg 9.6" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RigidLensSnapshot s;
        s.typeText = QStringLiteral("Kerafit");
        s.material = QStringLiteral("Fluorat 60");
        s.colour = QStringLiteral("blau");
        // Aggregate initialisation fills the lens fields in their declared order. The expected
        // texts show 179.5 as Achse 180 and 14.5 as Ag 15°, whole degrees.
        s.finalLens = { c.kind, 7.8, 7.4, -2.5, -1.25, 179.5, 14.5, -3.0, -4.25 };
        // The diameter comes from the inputs, not from the final lens: its 9.6 is the "dg 9.6"
        // that ends every expected line.
        s.inputs.insert(QStringLiteral("DIAMETER"), { QString(), false, 9.6 });
        const SummaryLines lines = summaryLines(s);
        EXPECT_EQ(lines.type, QString::fromUtf8(c.type));
        // Material and colour share one line, joined by " - ".
        EXPECT_EQ(lines.material, QStringLiteral("Fluorat 60 - blau"));
        EXPECT_EQ(lines.parameters, QString::fromUtf8(c.parameters));
    }
}

// A design whose first two variants carry the same parameters, and one whose do not.
class VariantChoiceTest : public ::testing::Test
{
protected:
    // "same" gives BASIS and INDIV both radius and sphere ranges, with BASIS narrower. "differing"
    // gives BASIS only a sphere range, while INDIV adds cylinder and eccentricity.
    void SetUp() override
    {
        const QByteArray same = rangeFeature("RadiusBasecurve", "BASIS", "7.00", "8.60", "0.05")
            + rangeFeature("Sphere", "BASIS", "-10.00", "10.00", "0.25")
            + rangeFeature("RadiusBasecurve", "INDIV", "6.50", "9.00", "0.05")
            + rangeFeature("Sphere", "INDIV", "-25.00", "20.00", "0.25");
        const QByteArray differing = rangeFeature("Sphere", "BASIS", "-10.00", "10.00", "0.25")
            + rangeFeature("Sphere", "INDIV", "-25.00", "20.00", "0.25")
            + rangeFeature("Cylinder", "INDIV", "-6.00", "-0.25", "0.25")
            + rangeFeature("Excentricity", "INDIV", "0", "0", "0");
        // The catalog file is written and loaded before the definitions, and the size check stops
        // the tests if either article failed to parse, because article() indexes the list
        // directly.
        loaded.catalog.setCatalogFile(files.write(QStringLiteral("Catalog.XML"),
            catalogXml(lensArticle("1", "Gleich-RT", same) + lensArticle("2", "Anders-RT", differing))));
        loaded.catalog.setDefinitionFile(QStringLiteral(ORBA_DATA_DIR "/datafields.xml"));
        ASSERT_EQ(loaded.catalog.lensTypes().size(), 2);
    }
    const TContactLensType *article(int i) const { return &loaded.catalog.lensTypes().at(i); }

    // The lens always carries Cyl -7.0, outside the differing article's INDIV cylinder range of
    // -6.00 to -0.25. The radius reaches the rule only as the RADIUSBASECURVE input, not as a lens
    // field.
    RigidLensSnapshot lens(double radius, double sphere, const char *variant)
    {
        RigidLensSnapshot s;
        s.variantText = QString::fromLatin1(variant);
        s.finalLens.Kind = LensKind::RT;
        s.finalLens.FvFl = sphere;
        s.finalLens.Cyl = -7.0;
        s.inputs.insert(QStringLiteral("RADIUSBASECURVE"), { QString(), true, radius });
        return s;
    }

    CatalogFiles files;
    RecordingCatalog loaded;
};

// 7.80 lies in BASIS's 7.00 to 8.60 and -3.0 lies in -10.00 to 10.00, so an INDIV lens of the
// "same" article moves to BASIS. The message list is empty because "same" has no cylinder range
// for the -7.0 to break.
TEST_F(VariantChoiceTest, LensThatFitsBasisSwitchesSilently)
{
    const VariantChoice choice = chooseVariant(article(0), lens(7.80, -3.0, "INDIV"));
    EXPECT_EQ(choice.variant, QStringLiteral("BASIS"));
    EXPECT_TRUE(choice.rangeMessages.isEmpty());
}

TEST_F(VariantChoiceTest, LensOutsideBasisStaysInItsVariant)
{
    // The radius input decides as much as the calculated sphere.
    EXPECT_EQ(chooseVariant(article(0), lens(8.80, -3.0, "INDIV")).variant, QStringLiteral("INDIV"));
    // -12.0 is below BASIS's sphere minimum of -10.00, so the lens stays INDIV. It also fits
    // INDIV's -25.00 to 20.00, so there is no message.
    const VariantChoice choice = chooseVariant(article(0), lens(7.80, -12.0, "INDIV"));
    EXPECT_EQ(choice.variant, QStringLiteral("INDIV"));
    EXPECT_TRUE(choice.rangeMessages.isEmpty());
}

TEST_F(VariantChoiceTest, ChosenVariantReportsItsCalculatedValuesOutOfRange)
{
    // The differing article never switches, although -3.0 fits its BASIS sphere range. Its INDIV
    // cylinder range rejects -7.0, which gives the one German message with its "\n\r" line break.
    const VariantChoice choice = chooseVariant(article(1), lens(7.80, -3.0, "INDIV"));
    EXPECT_EQ(choice.variant, QStringLiteral("INDIV"));
    EXPECT_EQ(choice.rangeMessages,
        QStringList(
            { QStringLiteral("Berechneter Wert für [Zylinder] nicht im bestellbaren Bereich von [-6.00 bis "
                             "-0.25 / 0.25]\n\rBestellung nicht möglich!...") }));

    // A BASIS lens is checked only against BASIS ranges: the sphere -12.0 fails, and the cylinder
    // is not reported because BASIS has no cylinder range.
    const VariantChoice basis = chooseVariant(article(1), lens(7.80, -12.0, "BASIS"));
    EXPECT_EQ(basis.variant, QStringLiteral("BASIS"));
    EXPECT_EQ(basis.rangeMessages.size(), 1);
    EXPECT_TRUE(basis.rangeMessages.first().startsWith(QStringLiteral("Berechneter Wert für [Sphäre]")));

    // Without an article, the lens keeps its own variant, even with a sphere of -30.0.
    EXPECT_EQ(chooseVariant(nullptr, lens(7.80, -30.0, "INDIV")).variant, QStringLiteral("INDIV"));
}

// The shipped Kerafit-BT article lists its options by their display names from the catalog, in the
// expected order.
TEST(RigidLensRanges, OptionListOffersTheArticlesOptionsByName)
{
    ShippedCatalog shipped;
    const TContactLensType &kerafit
        = shipped.catalog.lensTypes().at(shipped.catalog.IndexOfArticle(u"Kerafit-BT"_qs));
    EXPECT_TRUE(showsOptionList(kerafit));
    QStringList names;
    for (const QString &code : offeredOptionCodes(kerafit))
        names << optionDisplayName(code, shipped.catalog.options());
    EXPECT_EQ(names,
        QStringList({ "Vorderoptikzone", "Prismenballast", "Übergangsgestaltung", "Stabilisierungskante",
            "Dickenreduktion", "Ventilationsbohrung", "Sondergravur" }));

    // "ia_hs" is left out of the offered codes, yet it is present while the list shows. After
    // "ia_unbekannt" is removed, "ia_hs" alone no longer shows the list.
    TContactLensType article;
    article.OptionalArticles = { QStringLiteral("ia_hs"), QStringLiteral("ia_unbekannt") };
    EXPECT_TRUE(showsOptionList(article));
    EXPECT_EQ(offeredOptionCodes(article), QStringList({ "ia_unbekannt" }));
    // A code missing from the catalog falls back to itself, with the leading space trimmed and
    // upper-cased.
    EXPECT_EQ(
        optionDisplayName(QStringLiteral(" ia_unbekannt"), shipped.catalog.options()), u"IA_UNBEKANNT"_qs);
    article.OptionalArticles.removeLast();
    EXPECT_FALSE(showsOptionList(article));
}

// Each variant gets the same four fields, captioned with the variant's name, so the test can tell
// which variant a returned field came from.
TEST(MissingValues, AskedFieldsAreTheHiddenOnesWithoutAnswer)
{
    TContactLensType article;
    for (const char *variant : { "BASIS", "INDIV" }) {
        TVariation v;
        v.DeliveryTypeID = QString::fromLatin1(variant);
        for (const char *id : { "RadiusBasecurve", "Sphere", "Excentricity", "Radius1Flat" }) {
            TDataFields field;
            field.Id = QString::fromLatin1(id);
            field.Caption = QString::fromLatin1(variant);
            v.Fields.append(field);
        }
        article.Variations.append(v);
    }
    // A definition with a step, used for the asked eccentricity.
    TDataFields definition;
    definition.Id = QStringLiteral("EXCENTRICITY");
    definition.RoundTo = 0.05;
    ParameterInputs inputs;
    inputs.insert(QStringLiteral("RADIUSBASECURVE"), { QString(), true, 0 });
    inputs.insert(QStringLiteral("SPHERE"), { QString(), false, 0 });
    inputs.insert(QStringLiteral("EXCENTRICITY"), { QString(), false, 0 });
    inputs.insert(QStringLiteral("RADIUS1FLAT"), { QString(), false, 0 });

    MissingValueAnswers answers;
    // Answers belong to an article and variant, and choose() sets that context before answers are
    // added or read.
    answers.choose(QStringLiteral("Kerafit"), QStringLiteral("INDIV"));
    // The lower-case "indiv" still finds INDIV, as the caption of the second asked field shows. Of
    // the four fields, only eccentricity and Radius1Flat are asked.
    TDataArray asked = fieldsNeedingValue(article, QStringLiteral("indiv"), inputs, { definition }, answers);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].Id, QStringLiteral("EXCENTRICITY")); // without range: the definition asks
    EXPECT_DOUBLE_EQ(asked[0].RoundTo, 0.05);
    EXPECT_EQ(asked[1].Caption, QStringLiteral("INDIV"));

    // An answer is not asked again, also after a cancelled dialog left others open.
    answers.add(QStringLiteral("Excentricity"), QStringLiteral("0.40"));
    // After the eccentricity answer, only Radius1Flat remains. The stored line keeps the spelling
    // given to add().
    asked = fieldsNeedingValue(article, QStringLiteral("INDIV"), inputs, { definition }, answers);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Id, QStringLiteral("Radius1Flat"));
    EXPECT_EQ(answers.lines(), QStringList({ "Excentricity=0.40" }));

    // Choosing the same article and variant again keeps the answers, and has() finds them whatever
    // the case. Another variant or another article clears them.
    answers.choose(QStringLiteral("Kerafit"), QStringLiteral("INDIV"));
    EXPECT_TRUE(answers.has(QStringLiteral("EXCENTRICITY")));
    answers.choose(QStringLiteral("Kerafit"), QStringLiteral("BASIS"));
    EXPECT_TRUE(answers.lines().isEmpty());
    answers.add(QStringLiteral("Radius1Flat"), QStringLiteral("8.00"));
    answers.choose(QStringLiteral("Reverso 3"), QStringLiteral("BASIS"));
    EXPECT_TRUE(answers.lines().isEmpty());
}

// The decimals follow the step: 0.05 gives 2, 0.25 gives 1, 1 gives 0 and 0.005 gives 3. A
// non-zero Digits overrides the step, so 1 gives 1. The label is DatField followed by " :".
TEST(MissingValues, InputSetUpFollowsTheStep)
{
    struct Case
    {
        const char *name;
        double step;
        int digits;
        int decimals;
    };
    const Case cases[] = {
        { "step 0.05", 0.05, 0, 2 },
        { "step 0.25", 0.25, 0, 1 },
        { "step 1", 1.0, 0, 0 },
        { "step 0.005", 0.005, 0, 3 },
        { "digits given", 0.05, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDataFields field;
        field.DatField = QStringLiteral("eps");
        field.RoundTo = c.step;
        field.Digits = c.digits;
        field.MinValue = 7.0;
        field.MaxValue = 9.0;
        const MissingValueInput input = missingValueInput(field);
        EXPECT_EQ(input.label, QStringLiteral("eps :"));
        EXPECT_EQ(input.decimals, c.decimals);
        EXPECT_DOUBLE_EQ(input.minimum, 7.0);
    }

    // Without a step, the field's 7 to 9 range is ignored: the input is bounded at -100 to 100 and
    // shows no hint.
    TDataFields noStep;
    noStep.MinValue = 7.0;
    noStep.MaxValue = 9.0;
    const MissingValueInput plain = missingValueInput(noStep);
    EXPECT_TRUE(plain.hint.isEmpty());
    EXPECT_DOUBLE_EQ(plain.minimum, -100.0);
    EXPECT_DOUBLE_EQ(plain.maximum, 100.0);

    TDataFields ranged;
    ranged.RoundTo = 0.05;
    ranged.MinValue = -2.0;
    ranged.MaxValue = 9.0;
    const MissingValueInput input = missingValueInput(ranged);
    // The hint prints maximum before minimum with two decimals, then the step.
    EXPECT_EQ(input.hint, QStringLiteral("Max.  9.00   Min. -2.00  Schrittweite 0.05..."));
    // Saving is inclusive at the maximum, 9.0, and refuses 10.0 and -2.05, just below the minimum.
    EXPECT_TRUE(canSaveMissingValue(input, 9.0));
    EXPECT_FALSE(canSaveMissingValue(input, 10.0));
    // An empty input reaches the rule as the input's default, -1: inside this range.
    EXPECT_TRUE(canSaveMissingValue(input, -1.0));
    EXPECT_FALSE(canSaveMissingValue(input, -2.05));
}

} // namespace
