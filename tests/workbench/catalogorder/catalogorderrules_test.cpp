// The checks and the value collection behind "Auf Bestellliste setzen".
#include "catalogorder/catalogorderrules.h"

#include "order/torbadataobj.h"

#include <gtest/gtest.h>

namespace {

// Builds a numeric field whose limits and rounding step the checks test values against; Kind is
// left at its default, so the field counts as a range rather than a list.
TDataFields rangeField(const char *id, double min, double max, double step)
{
    TDataFields f;
    f.Id = QString::fromUtf8(id);
    f.MinValue = min;
    f.MaxValue = max;
    f.RoundTo = step;
    return f;
}

// Builds a LIST field whose items use each name for both halves of the pair.
TDataFields listField(const char *id, QStringList names)
{
    TDataFields f;
    f.Id = QString::fromUtf8(id);
    f.Kind = QStringLiteral("LIST");
    for (const QString &name : names)
        f.ListItems.append({ name, name });
    return f;
}

// BASIS with narrower ranges and list than INDIV, as the shipped catalog has them.
TContactLensType article(const QStringList &variants)
{
    // One variation per id, each with the same three fields in the same order. BASIS gets radius
    // 7.0 to 9.0 and profiles S and M; every other variant gets 6.5 to 9.5 and XS, S, M, XL.
    TContactLensType a;
    a.Name = QStringLiteral("Test-RT");
    for (const QString &id : variants) {
        const bool basis = id == QLatin1String("BASIS");
        a.Variations.append({ id,
            { rangeField("RadiusBasecurve", basis ? 7.0 : 6.5, basis ? 9.0 : 9.5, 0.05),
                rangeField("Sphere", -20, 20, 0.25),
                listField("NEARPROFILE",
                    basis ? QStringList { "S", "M" } : QStringList { "XS", "S", "M", "XL" }) } });
    }
    return a;
}

// Each input carries a field id, a typed value and a caption. The profile input has an empty
// caption, so a report about it has to fall back to the id.
QList<ParamInput> inputs(const char *radius, const char *sphere, const char *profile)
{
    return { { QStringLiteral("RadiusBasecurve"), QString::fromUtf8(radius),
                 QStringLiteral("Basiskurve r0") },
        { QStringLiteral("Sphere"), QString::fromUtf8(sphere), QStringLiteral("Sphäre") },
        { QStringLiteral("NEARPROFILE"), QString::fromUtf8(profile), {}, false } };
}

TEST(BasisCheck, DecidesWhetherAndAsWhatThePositionIsAdded)
{
    // The rows below use these articles: three variants with BASIS, two without, one, and one
    // whose first two variations differ.
    const TContactLensType threeVariants = article({ "BASIS", "INDIV", "SONDER" });
    const TContactLensType noBasis = article({ "STANDARD", "INDIV" });
    TContactLensType unequal = article({ "BASIS", "INDIV" });
    // Removes NEARPROFILE from INDIV only, so BASIS and INDIV no longer share a field list. The
    // row using this article expects the check to pass without switching, even with an empty
    // sphere.
    unequal.Variations[1].Fields.removeLast();
    const TContactLensType one = article({ "BASIS" });

    struct Row
    {
        const char *name;
        const TContactLensType *article;
        int variants;
        QList<ParamInput> inputs;
        bool proceed;
        bool basis;
        const char *empty;
    } rows[] = {
        { "all values inside BASIS", &threeVariants, 3, inputs("7.80", "-2.00", "M"), true, true, nullptr },
        { "a radius outside BASIS", &threeVariants, 3, inputs("9.20", "-2.00", "M"), true, false, nullptr },
        { "a list value not among BASIS's", &threeVariants, 3, inputs("7.80", "-2.00", "XL"), true, false,
            nullptr },
        { "-9999.5 is not range-tested", &threeVariants, 3, inputs("7.80", "-9999.5", "S"), true, true,
            nullptr },
        { "an empty edit stops with its caption", &threeVariants, 3, inputs("7.80", "", "S"), false, false,
            "Sphäre" },
        { "no BASIS: the chosen variant goes on", &noBasis, 2, inputs("7.80", "-2.00", "S"), true, false,
            nullptr },
        { "no BASIS still refuses an empty edit", &noBasis, 2, inputs("", "-2.00", "S"), false, false,
            "Basiskurve r0" },
        { "first two variations differ", &unequal, 2, inputs("7.80", "", "S"), true, false, nullptr },
        { "one variation", &one, 1, inputs("", "", "S"), true, false, nullptr },
        { "an article the catalog does not know", nullptr, 3, inputs("7.80", "-2.00", "S"), true, false,
            nullptr },
    };
    // SCOPED_TRACE names the row in any failure message.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BasisCheck check = checkBasisVariant(row.article, row.variants, row.inputs);
        EXPECT_EQ(check.proceed, row.proceed);
        EXPECT_EQ(check.switchToBasis, row.basis);
        // A null `empty` means the check is expected to report a null QString, not just an empty
        // one.
        EXPECT_EQ(check.emptyInput, row.empty ? QString::fromUtf8(row.empty) : QString());
    }
}

TEST(BasisCheck, BasisFieldWithoutInputDoesNotFit)
{
    const TContactLensType a = article({ "BASIS", "INDIV" });
    // Dropping the NEARPROFILE input leaves a BASIS field with nothing to test. That field counts
    // as not fitting, so there is no switch, yet the position still proceeds.
    QList<ParamInput> partial = inputs("7.80", "-2.00", "S");
    partial.removeLast();
    const BasisCheck check = checkBasisVariant(&a, 2, partial);
    EXPECT_TRUE(check.proceed);
    EXPECT_FALSE(check.switchToBasis);
}

// The check before the pre-order dialog: a material of the article, then every list picked.
TEST(CompletenessCheck, RefusesAMaterialTheArticleLacksAsAnEmptyOne)
{
    const QStringList fluorat { QStringLiteral("Fluorat 30"), QStringLiteral("Fluorat 60") };
    // An unpicked profile with a caption, which should be reported by that caption.
    QList<ParamInput> unpicked = inputs("7.80", "-2.00", "");
    unpicked[2].caption = QStringLiteral("Nahprofil");
    struct Row
    {
        const char *name;
        QStringList materials;
        const char *material;
        QList<ParamInput> inputs;
        const char *missing; // nullptr: nothing missing
        const char *stored; // the material the position goes with
    } rows[] = {
        { "a material of the article", fluorat, "Fluorat 60", inputs("7.80", "-2.00", "S"), nullptr,
            "Fluorat 60" },
        { "typed in other case, with spaces", fluorat, " fluorat 60 ", inputs("7.80", "-2.00", "S"), nullptr,
            "Fluorat 60" },
        { "the box's prompt", fluorat, "Bitte wählen Sie das Material", inputs("7.80", "-2.00", "S"),
            "Material", "" },
        { "nothing", fluorat, "", inputs("7.80", "-2.00", "S"), "Material", "" },
        { "a name the article lacks", fluorat, "Fluorat 99", inputs("7.80", "-2.00", "S"), "Material", "" },
        { "part of a name", fluorat, "Fluorat", inputs("7.80", "-2.00", "S"), "Material", "" },
        { "the material named before a list", fluorat, "Fluorat 99", unpicked, "Material", "" },
        { "a list with nothing picked", fluorat, "Fluorat 30", unpicked, "Nahprofil", "Fluorat 30" },
        { "a list without caption: its id", fluorat, "Fluorat 30", inputs("7.80", "-2.00", ""), "NEARPROFILE",
            "Fluorat 30" },
        { "an article without materials asks for none", {}, "Keine Materialauswahl möglich!",
            inputs("7.80", "-2.00", "S"), nullptr, "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString material = QString::fromUtf8(row.material);
        const QString missing = firstIncompleteEntry(row.materials, material, row.inputs);
        // Tells "nothing missing" (null) apart from a missing entry, which QString equality alone
        // would not.
        EXPECT_EQ(missing.isNull(), row.missing == nullptr);
        EXPECT_EQ(missing, QString::fromUtf8(row.missing));
        EXPECT_EQ(materialOfArticle(row.materials, material), QString::fromUtf8(row.stored));
    }
}

TEST(OrderValues, DialogDataFirstThenTheArticle)
{
    TOrbaDataObj store;
    // The expected table has no "left over", so storeOrderDetails must replace earlier contents
    // rather than add to them.
    store.SetValue(QStringLiteral("left over"), QStringLiteral("from before"));
    // Per the expected lines, the first flag true gives SIDE=Rechts, the second false gives
    // EXCHANGE=-1, and a nullopt fitter writes no FITTER line.
    storeOrderDetails(store, { true, false, {}, {}, std::nullopt });
    CatalogOrderEntry entry;
    entry.typeName = QStringLiteral("Kerafit");
    entry.variation = QStringLiteral("RT");
    entry.material = QStringLiteral("Fluorat 60");
    entry.variant = QStringLiteral("BASIS");
    entry.params = inputs("7.80", "-2.00", "S");
    entry.options = { ChosenOption { QStringLiteral("IA_MTR"), QStringLiteral("Übergangsgestaltung"),
        { { QStringLiteral("MTR"), QStringLiteral("mittel") } } } };
    storeOrderEntry(store, entry);
    // Detail lines come first, then type, subtype, material and variant, then the parameters under
    // upper-cased ids, then the options.
    EXPECT_EQ(store.DataTable(),
        (QStringList { "SIDE=Rechts", "EXCHANGE=-1", "REFERENCENAME=", "NOTICE=", "TYP=Kerafit", "UTYP=RT",
            "MAT=Fluorat 60", "VARIANTE=BASIS", "RADIUSBASECURVE=7.80", "SPHERE=-2.00", "NEARPROFILE=S",
            "JUNCTIONDESIGN=mittel" }));

    // The reference " praxis nord " is expected back trimmed, and a fitter now given adds FITTER
    // after NOTICE.
    storeOrderDetails(store,
        { false, true, QStringLiteral(" praxis nord "), QStringLiteral("eilt"), QStringLiteral("Jürgen") });
    // With a colour set, COLOR follows MAT.
    entry.color = QStringLiteral("blau");
    entry.options.clear();
    storeOrderEntry(store, entry);
    // Only the first nine lines are compared, so the lines after COLOR are not checked here.
    EXPECT_EQ(store.DataTable().mid(0, 9),
        (QStringList { "SIDE=Links", "EXCHANGE=0", "REFERENCENAME=praxis nord", "NOTICE=eilt",
            "FITTER=Jürgen", "TYP=Kerafit", "UTYP=RT", "MAT=Fluorat 60", "COLOR=blau" }));
}

} // namespace
