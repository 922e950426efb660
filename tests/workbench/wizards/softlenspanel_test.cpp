/*
 * Tests softLensPanel, which turns a chosen type name into the panel's setup: which inputs show,
 * their limits, digits and steps, the materials, and which input gets focus. A type the catalog
 * holds is set up from one of its parameter sets. A type the catalog lacks is set up from the
 * design words in its name. The helpers catalogFieldLimit, baseCurveClass and softLensTypeList are
 * covered too, mostly with ShippedCatalog's real types.
 */
#include "catalog/catalogconfig.h"
#include "wizardcatalog.h"
#include "wizards/softlenspanel.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Focus = SoftLensPanel::Focus;
// Expected radius classes in offer order, used by the types that show a class instead of a
// base-curve radius.
const QStringList kRadiusClasses { "ES", "S", "N", "F", "EF" };

// What a type choice shows, row by row of the shipped catalog and the design words.
struct PanelCase
{
    const char *type;
    int setIndex; // -1: the catalog lacks the type
    std::optional<SoftNumericInput> baseCurve;
    std::optional<QStringList> radiusClasses;
    SoftNumericInput diameter;
    std::optional<SoftNumericInput> cylinder;
    std::optional<SoftNumericInput> axis;
    std::optional<QStringList> nearZones;
    std::optional<QStringList> additions;
    bool profile;
    Focus focus;
};

TEST(SoftLensPanel, TypeChoiceConfiguresThePanelFromTheCatalogOrTheDesignWords)
{
    // The diameter offered to every type outside the catalog, whatever its design words.
    const SoftNumericInput designDiameter { 13.5, 16.0, 1, 0.1 };
    const PanelCase cases[] = {
        // Three sets: the INDIV set configures, not the last one.
        { "AQUAMED", 1, SoftNumericInput { 7.8, 9.6, 2, 0.3 }, {}, { 13.5, 15.0, 1, 0.5 }, {}, {}, {}, {},
            false, Focus::BaseCurve },
        { "AQUAMED-TO", 1, SoftNumericInput { 7.8, 9.6, 2, 0.3 }, {}, { 13.5, 15.0, 1, 0.5 },
            SoftNumericInput { -8.0, -0.25, 2, 0.25 }, SoftNumericInput { 0, 180, 0, 5 }, {}, {}, false,
            Focus::BaseCurve },
        { "AQUAMED MULTI", 1, SoftNumericInput { 7.8, 9.6, 2, 0.3 }, {}, { 13.5, 15.0, 1, 0.5 }, {}, {},
            QStringList { "A", "B", "C" }, QStringList { "XS", "S", "M", "L", "XL" }, false,
            Focus::BaseCurve },
        { "AQUAMED VARIO", 1, {}, kRadiusClasses, { 13.5, 15.0, 1, 0.5 }, {}, {}, {}, {}, false,
            Focus::RadiusClass },
        // Only a BASIS set: that one configures.
        { "SILOXA-TX", 0, SoftNumericInput { 8.4, 8.8, 2, 0.3 }, {}, { 14.0, 14.5, 1, 0.5 },
            SoftNumericInput { -5.75, -0.75, 2, 0.5 }, SoftNumericInput { 0, 180, 0, 10 }, {}, {}, false,
            Focus::BaseCurve },
        // The type list shows names in upper case: the profile word matches as written.
        { "LIMBUS SKLERA", 1, SoftNumericInput { 8.1, 9.9, 2, 0.3 }, {}, { 14.0, 16.5, 1, 0.5 }, {}, {}, {},
            {}, true, Focus::BaseCurve },
        { "Limbus Sklera", 1, SoftNumericInput { 8.1, 9.9, 2, 0.3 }, {}, { 14.0, 16.5, 1, 0.5 }, {}, {}, {},
            {}, false, Focus::BaseCurve },
        // Outside the catalog: every design word in the name adds its inputs.
        { "AQUAMED VARIO MULT-TO", -1, {}, kRadiusClasses, designDiameter,
            SoftNumericInput { -10.0, -0.5, 2, 0.25 }, SoftNumericInput { 0, 180, 0, 1 },
            QStringList { "A", "B", "C" }, QStringList { "S", "M", "L", "XS", "XL" }, false,
            Focus::RadiusClass },
        { "hydro-tx", -1, SoftNumericInput { 7.7, 8.9, 1, 0.3 }, {}, designDiameter,
            SoftNumericInput { -10.0, -0.5, 2, 0.25 }, SoftNumericInput { 0, 180, 0, 1 }, {}, {}, false,
            Focus::BaseCurve },
        { "-", -1, SoftNumericInput { 7.7, 8.9, 1, 0.3 }, {}, designDiameter, {}, {}, {}, {}, false,
            Focus::BaseCurve },
    };
    ShippedCatalog shipped;
    for (const PanelCase &c : cases) {
        SCOPED_TRACE(c.type);
        const SoftLensPanel panel = softLensPanel(shipped.catalog, QString::fromUtf8(c.type));
        // A type in the catalog shows the catalog button and takes its materials from the catalog;
        // any other type takes them from the database.
        const bool inCatalog = c.setIndex >= 0;
        EXPECT_EQ(panel.typeIndex >= 0, inCatalog);
        EXPECT_EQ(panel.setIndex, c.setIndex);
        EXPECT_EQ(panel.catalogButton, inCatalog);
        EXPECT_EQ(panel.materialsFromDatabase, !inCatalog);
        EXPECT_EQ(panel.baseCurve, c.baseCurve);
        EXPECT_EQ(panel.radiusClasses, c.radiusClasses);
        EXPECT_EQ(panel.diameter, c.diameter);
        EXPECT_EQ(panel.cylinder, c.cylinder);
        EXPECT_EQ(panel.axis, c.axis);
        EXPECT_EQ(panel.nearZones, c.nearZones);
        EXPECT_EQ(panel.additions, c.additions);
        EXPECT_EQ(panel.profileAfterCalculation, c.profile);
        EXPECT_EQ(panel.focus, c.focus);
    }
}

TEST(SoftLensPanel, CatalogTypesOfferTheirMaterialsOnce)
{
    ShippedCatalog shipped;
    EXPECT_EQ(softLensPanel(shipped.catalog, QStringLiteral("LIMBUS SKLERA")).materials,
        QStringList({ "Hydrogel 55", "Silikon-Hydrogel 46" }));
    EXPECT_TRUE(softLensPanel(shipped.catalog, QStringLiteral("AQUAMED VARIO MULT-TO")).materials.isEmpty());
}

TEST(SoftLensPanel, TheLastOfTwoIndividualSetsConfigures)
{
    // The reader merges sets of one delivery type, so two INDIV sets only come by hand.
    auto set = [](const char *id, double minDiameter) {
        TDataFields diameter;
        diameter.Id = QStringLiteral("Diameter");
        diameter.MinValue = minDiameter;
        diameter.MaxValue = 15.0;
        diameter.RoundTo = 0; // a step of 0 becomes 1
        return TVariation { QString::fromLatin1(id), { diameter } };
    };
    TContactLensType type;
    // Two sets share the INDIV delivery type; the later one, at index 2, configures the panel, so
    // the diameter minimum is 13.5, not 13.0.
    type.Variations = { set("BASIS", 14.0), set("INDIV", 13.0), set("INDIV", 13.5), set("SONDER", 12.0) };
    SoftLensPanel panel = softLensPanel(&type, QStringLiteral("HAND"));
    EXPECT_EQ(panel.setIndex, 2);
    EXPECT_EQ(panel.diameter, (SoftNumericInput { 13.5, 15.0, 1, 1.0 }));

    type.Variations = { set("BASIS", 14.0), set("indiv", 13.0) }; // delivery types compare exactly
    panel = softLensPanel(&type, QStringLiteral("HAND"));
    EXPECT_EQ(panel.setIndex, 0);
    EXPECT_EQ(panel.diameter.min, 14.0);
    EXPECT_FALSE(panel.baseCurve); // no base-curve field in the set: no base-curve input
}

TEST(SoftLensPanel, DiameterLimitComesFromTheLastSet)
{
    ShippedCatalog shipped;
    const auto limit = [&](const char *type, bool wantMinimum) {
        const int index = shipped.catalog.IndexOfType(QString::fromLatin1(type));
        // A type the catalog lacks is passed as null, which yields the fallback 13.99.
        return catalogFieldLimit(index >= 0 ? &shipped.catalog.lensTypes()[index] : nullptr,
            QStringLiteral("DIAMETER"), wantMinimum, 13.99);
    };
    EXPECT_EQ(limit("AQUAMED", true), 13.0); // SONDER is the last set
    EXPECT_EQ(limit("AQUAMED", false), 16.0);
    EXPECT_EQ(limit("SILOXA", true), 14.0);
    EXPECT_EQ(limit("AQUAMED VARIO MULT-TO", true), 13.99);
    TContactLensType withoutSets;
    // A type without any set also yields the fallback.
    EXPECT_EQ(catalogFieldLimit(&withoutSets, QStringLiteral("Diameter"), true, 13.99), 13.99);
}

TEST(SoftLensPanel, RadiusClassesTakeTheUpperClassOnTheirLimits)
{
    // A radius on a class limit takes the upper class: 7.49 is XS but 7.5 is ES, and 7.89 is ES
    // but 7.9 is S; 0.0 still falls in XS.
    const std::pair<double, const char *> cases[]
        = { { 0.0, "XS" }, { 7.49, "XS" }, { 7.5, "ES" }, { 7.89, "ES" }, { 7.9, "S" }, { 8.2, "S" },
              { 8.3, "N" }, { 8.7, "F" }, { 9.09, "F" }, { 9.1, "EF" }, { 9.4, "EF" } };
    for (const auto &[radius, expected] : cases) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(baseCurveClass(radius), QString::fromLatin1(expected));
    }
}

TEST(SoftLensPanel, TypeListHoldsNoTypeTheCatalogTypesAndTheOffCatalogDesignTypes)
{
    ShippedCatalog shipped;
    // The list begins with the no-type entry "-", follows with the catalog types in catalog order,
    // and ends with the off-catalog design types.
    EXPECT_EQ(softLensTypeList(shipped.catalog),
        QStringList({ "-", "AQUAMED", "AQUAMED-TO", "AQUAMED MULTI", "AQUAMED VARIO", "SILOXA", "SILOXA-TX",
            "LIMBUS SKLERA", "AQUAMED VARIO MULT-TO" }));
    RecordingCatalog none;
    // An empty catalog gives an empty list, without even the "-" entry.
    EXPECT_TRUE(softLensTypeList(none.catalog).isEmpty()) << "nothing to fit without a catalog";
    // Every off-catalog type is one the catalog really lacks.
    for (const QString &name : CatalogConfig::softTypesOffCatalog()) {
        SCOPED_TRACE(name.toStdString());
        // A match here would mean the type appears twice in the list and gets set up from the
        // catalog instead of its design words.
        EXPECT_EQ(shipped.catalog.IndexOfType(name), -1);
    }
}

} // namespace
