// What the parameter panels of the catalog order page hold, computed apart from any widget.
#include "catalogorder/parampanelplan.h"

#include "wizardcatalog.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a step with the decimals expected of it: 0.125 keeps all three, 12.5 needs one,
// and 0 gives 0. The last row's step has a shortest text that uses an exponent, yet six decimals
// are expected.
TEST(ParamPanelPlan, DecimalsFollowTheStepsShortestText)
{
    struct Row
    {
        const char *name;
        double step;
        int decimals;
    } rows[] = {
        { "quarter", 0.25, 2 },
        { "tenth", 0.1, 1 },
        { "twentieth", 0.05, 2 },
        { "eighth keeps its three decimals", 0.125, 3 },
        { "half of 25", 12.5, 1 },
        { "whole", 1, 0 },
        { "ten", 10, 0 },
        { "no step", 0, 0 },
        { "tiny step written with an exponent", 0.000001, 6 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stepDecimals(row.step), row.decimals);
    }
}

TEST(ParamPanelPlan, MidpointIsTheGridPointNearestZeroAtTheMiddle)
{
    EXPECT_EQ(rangeMidpoint(7.0, 9.0, 0.05), QStringLiteral("8"));
    // The middle, 7.95, lies exactly between the grid points 7.9 and 8.0, and the one nearer zero
    // is expected.
    EXPECT_EQ(rangeMidpoint(7.3, 8.6, 0.1), QStringLiteral("7.9"));
    EXPECT_EQ(rangeMidpoint(-10, -0.5, 0.25), QStringLiteral("-5.25"));
    // The middle of -30 and 25 is -2.5, which already lies on the 0.125 grid, so it is kept as it
    // is.
    EXPECT_EQ(rangeMidpoint(-30, 25, 0.125), QStringLiteral("-2.5"));
}

// Every row uses the midpoint "8" and the bounds 7 and 9. Steps are taken from the edit's text
// when it reads as a number, and from the midpoint otherwise.
TEST(ParamPanelPlan, SpinClicksStepAndHoldAtTheBounds)
{
    struct Row
    {
        const char *name;
        const char *text;
        SpinDirection direction;
        double step;
        const char *result;
    } rows[] = {
        { "up from the empty edit starts at the midpoint", "", SpinDirection::Up, 0.05, "8.05" },
        { "down from the empty edit", "", SpinDirection::Down, 0.05, "7.95" },
        { "up at the maximum keeps it", "9", SpinDirection::Up, 0.05, "9" },
        { "down at the minimum keeps it", "7", SpinDirection::Down, 0.05, "7" },
        { "a step may overshoot the minimum once", "7.05", SpinDirection::Down, 0.1, "6.95" },
        { "below the minimum the next click sets it", "6.95", SpinDirection::Down, 0.1, "7" },
        { "a value typed with a comma", "7,5", SpinDirection::Up, 0.05, "7.55" },
        { "a comma value down", "8,25", SpinDirection::Down, 0.25, "8" },
        { "no number starts at the midpoint", "abc", SpinDirection::Up, 0.05, "8.05" },
        { "a step of 0 does not move", "7.5", SpinDirection::Up, 0, "7.5" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A row like the overshoot case traces as 7.05 - 0.1 = 6.95. That value lies below 7, so
        // the next click down yields the minimum rather than a further step.
        EXPECT_EQ(
            spinText(QString::fromUtf8(row.text), QStringLiteral("8"), 7.0, 9.0, row.step, row.direction),
            QString::fromUtf8(row.result));
    }
}

// The tables show x as definition Row times 153 and y as Col times 50, e.g. Col 2, Row 1 gives
// (153, 100). The tab order is Col * 10 + Row, which still holds for cells outside the grid (Row 5
// gives 15, Col 7 gives 70), although their bounds fall back to the origin.
TEST(ParamPanelPlan, PanelStandsAtTheCellOfItsDefinition)
{
    struct Row
    {
        const char *name;
        int col, row; // of the definition
        QRect bounds;
        int tabOrder;
    } rows[] = {
        { "col counts grid rows, row grid columns", 2, 1, QRect(153, 100, 125, 50), 21 },
        { "first cell", 0, 0, QRect(0, 0, 125, 50), 0 },
        { "leading zero col", 0, 3, QRect(459, 0, 125, 50), 3 },
        { "bottom-right cell", 6, 4, QRect(612, 300, 125, 50), 64 },
        { "row outside the grid lands top-left", 1, 5, QRect(0, 0, 125, 50), 15 },
        { "col outside the grid lands top-left", 7, 0, QRect(0, 0, 125, 50), 70 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TDataFields field;
        field.Id = QStringLiteral("Diameter");
        TDataFields definition;
        definition.Col = row.col;
        definition.Row = row.row;
        // Only Col and Row of the definition are set, so the caption and field type stay default
        // and the field's Id is the only value given.
        const ParamPanel panel = paramPanel(field, definition);
        EXPECT_EQ(panel.bounds, row.bounds);
        EXPECT_EQ(panel.tabOrder, row.tabOrder);
    }
}

// The field supplies range, step and digits, and the definition supplies caption and type. The
// midpoint 8 and digits 2 follow the same rules as rangeMidpoint and stepDecimals.
TEST(ParamPanelPlan, NumericFieldCarriesRangeStepHintAndMidpoint)
{
    TDataFields field;
    field.Id = QStringLiteral("RadiusBasecurve");
    field.MinValue = 7.0;
    field.MaxValue = 9.0;
    field.RoundTo = 0.05;
    TDataFields definition;
    definition.Caption = QStringLiteral("Basiskurve r0");
    definition.FieldType = QStringLiteral("FLOAT");
    ParamPanel panel = paramPanel(field, definition);
    EXPECT_FALSE(panel.isList);
    EXPECT_EQ(panel.caption, QStringLiteral("Basiskurve r0"));
    EXPECT_EQ(panel.hint, QStringLiteral("Minimum: 7\r\nMaximum: 9\r\nAbstufung: 0.05"));
    EXPECT_EQ(panel.midpoint, QStringLiteral("8"));
    EXPECT_EQ(panel.digits, 2);

    // A step of 0: the edit rounds to 1, the spin keeps 0.
    field.RoundTo = 0;
    panel = paramPanel(field, definition);
    // The edit rounds to 1 when the step is 0, and the hint reports that 1. The spin step stays 0,
    // which matches the spin case where a step of 0 does not move.
    EXPECT_EQ(panel.roundTo, 1.0);
    EXPECT_EQ(panel.step, 0.0);
    EXPECT_EQ(panel.hint, QStringLiteral("Minimum: 7\r\nMaximum: 9\r\nAbstufung: 1"));

    // Digits the catalog gives win over the step's.
    field.Digits = 1;
    EXPECT_EQ(paramPanel(field, definition).digits, 1);

    // Without a definition: no caption, the first cell, a numeric field.
    panel = paramPanel(field, TDataFields {});
    EXPECT_TRUE(panel.caption.isEmpty());
    EXPECT_EQ(panel.bounds.topLeft(), QPoint(0, 0));
    EXPECT_FALSE(panel.isList);
}

class ShippedPanels : public ::testing::Test
{
protected:
    // This member must be declared before catalog, because members are initialised in declaration
    // order and catalog binds to shipped.catalog.
    ShippedCatalog shipped;
    const TXMLCatalog &catalog = shipped.catalog;

    // The returned pointer points into plan.panels, so it is valid only while that plan lives.
    // When no panel matches, it records a non-fatal failure and returns nullptr, so callers must
    // still assert on it.
    const ParamPanel *panel(const ParamPanelPlan &plan, const char *id)
    {
        for (const ParamPanel &p : plan.panels)
            if (p.id == QString::fromUtf8(id))
                return &p;
        ADD_FAILURE() << "no panel " << id;
        return nullptr;
    }
};

TEST_F(ShippedPanels, ArticlesOfTheShippedCatalog)
{
    struct Row
    {
        const char *article;
        const char *variant;
        const char *id;
        bool isList;
        // The cell is compared as QPoint(gridColumn, gridRow), matching the expected { column, row
        // } order.
        QPoint cell; // grid column, row
        double minimum, maximum, step;
        int digits;
        QStringList items;
    } rows[] = {
        { "Keratokonus K2-RT", "INDIV", "Sphere", false, { 3, 0 }, -30, 25, 0.125, 3, {} },
        { "Keratokonus K2-RT", "STANDARD", "Sphere", false, { 3, 0 }, -25, 20, 0.25, 2, {} },
        { "Keratokonus K2-RT", "INDIV", "1. Radius 270°", false, { 4, 3 }, 5.5, 9.5, 0.1, 1, {} },
        { "Aquamed", "SONDER", "RadiusBasecurve", false, { 0, 0 }, 7.2, 10.2, 0.1, 1, {} },
        { "Aquamed", "BASIS", "Diameter", false, { 2, 0 }, 14, 14.5, 0.5, 1, {} },
        // The list of a variation comes from that variation, not from the first one.
        { "Aquamed MULTI", "BASIS", "NEARPROFILE", true, { 1, 4 }, 0, 0, 0, 0,
            { QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L") } },
        { "Aquamed MULTI", "INDIV", "NEARPROFILE", true, { 1, 4 }, 0, 0, 0, 0,
            { QStringLiteral("XS"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                QStringLiteral("XL") } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.article) + " " + row.variant + " " + row.id);
        const ParamPanelPlan plan
            = planParamPanels(catalog, QString::fromUtf8(row.article), QString::fromUtf8(row.variant));
        // An ASSERT here leaves the whole test body, so the rows after a failing one are not
        // checked.
        ASSERT_TRUE(plan.problem.isEmpty()) << plan.problem.toStdString();
        const ParamPanel *p = panel(plan, row.id);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->isList, row.isList);
        EXPECT_EQ(QPoint(p->gridColumn, p->gridRow), row.cell);
        // List panels only compare their items; their range, step and digits are not checked.
        if (row.isList) {
            EXPECT_EQ(p->items, row.items);
            continue;
        }
        EXPECT_DOUBLE_EQ(p->minimum, row.minimum);
        EXPECT_DOUBLE_EQ(p->maximum, row.maximum);
        EXPECT_DOUBLE_EQ(p->step, row.step);
        EXPECT_EQ(p->digits, row.digits);
    }
}

// Three separate causes are checked: an article missing from the catalog, a known article without
// the variant, and a catalog with nothing loaded. For the last one, only a non-empty problem text
// is required.
TEST_F(ShippedPanels, NothingMatchedBuildsNoPanelsAndSaysWhy)
{
    ParamPanelPlan plan = planParamPanels(catalog, QStringLiteral("Kerafit-XX"), QStringLiteral("BASIS"));
    EXPECT_TRUE(plan.panels.isEmpty());
    EXPECT_EQ(plan.problem, QStringLiteral("Der Artikel \"Kerafit-XX\" ist im Katalog nicht enthalten!"));

    plan = planParamPanels(catalog, QStringLiteral("Keratokonus K2-RT"), QStringLiteral("BASIS"));
    EXPECT_TRUE(plan.panels.isEmpty());
    EXPECT_EQ(plan.problem,
        QStringLiteral("Für die Ausführung \"BASIS\" des Artikels \"Keratokonus K2-RT\" enthält der Katalog "
                       "keine Parameter!"));

    TXMLCatalog empty;
    plan = planParamPanels(empty, QStringLiteral("Aquamed"), QStringLiteral("BASIS"));
    EXPECT_TRUE(plan.panels.isEmpty());
    EXPECT_FALSE(plan.problem.isEmpty());
}

} // namespace
