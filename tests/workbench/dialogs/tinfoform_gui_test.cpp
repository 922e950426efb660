// The product information dialog: the delivery ranges of a catalog type as labels in the
// scroll box, the parameters' display names, and a fresh table for every type shown.
#include "dialogs/tinfoform.h"
#include "wizardcatalog.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Builds an EDIT field with only its data name, range and step set; the step goes in RoundTo,
// which the expected table shows as each field's fourth label, with two decimals.
TDataFields editField(const char *datField, double min, double max, double step)
{
    TDataFields f;
    f.DatField = QString::fromLatin1(datField);
    f.Kind = QStringLiteral("EDIT");
    f.MinValue = min;
    f.MaxValue = max;
    f.RoundTo = step;
    return f;
}

// The expected table gives the layout: a variation's name stands at left 6 on the row of its first
// field, and each field's display name, range and step stand at left 102, 222 and 396. Fields are
// 20 apart (30 to 50), and the next variation starts 40 below the last field (50 to 90).
TEST(DeliveryRanges, TwoVariationsOfTwoRangesAndAList)
{
    TContactLensType type;
    type.Variations = {
        { QStringLiteral("BASIS"), { editField("r0", 7.0, 8.5, 0.05), editField("dg", 9.0, 10.5, 0.1) } },
        { QStringLiteral("TORISCH"),
            { editField("dptfl", -20, 20, 0.25), editField("r1fl", 7.1, 8.2, 0.1) } },
    };
    const QList<RangeLabel> labels = deliveryRangeLabels(type);
    const QList<RangeLabel> expected {
        { "LAB_01", "BASIS", 6, 30 },
        { "LAB_02", "Radius", 102, 30 },
        { "LAB_03", "von 7.00  bis  8.50", 222, 30 },
        { "LAB_04", "0.05", 396, 30 },
        { "LAB_05", "Durchmesser", 102, 50 },
        { "LAB_06", "von 9.00  bis  10.50", 222, 50 },
        { "LAB_07", "0.10", 396, 50 },
        { "LAB_08", "TORISCH", 6, 90 },
        { "LAB_09", "F´v", 102, 90 },
        { "LAB_010", "von -20.00  bis  20.00", 222, 90 },
        { "LAB_011", "0.25", 396, 90 },
        { "LAB_012", "R1FL", 102, 110 },
        { "LAB_013", "von 7.10  bis  8.20", 222, 110 },
        { "LAB_014", "0.10", 396, 110 },
    };
    // Asserting the count first keeps the indexed loop below inside both lists.
    ASSERT_EQ(labels.size(), expected.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(expected.at(i).name.toStdString());
        EXPECT_EQ(labels.at(i).name, expected.at(i).name);
        EXPECT_EQ(labels.at(i).text, expected.at(i).text);
        EXPECT_EQ(labels.at(i).left, expected.at(i).left);
        EXPECT_EQ(labels.at(i).top, expected.at(i).top);
    }

    // A LIST field shows its item names, each followed by ", ", in place of a range.
    TDataFields list;
    list.DatField = QStringLiteral("NahWirkungszone");
    list.Kind = QStringLiteral("LIST");
    list.ListItems = { { "A", "1" }, { "B", "2" }, { "C", "3" } };
    TContactLensType listType;
    listType.Variations = { { QStringLiteral("BASIS"), { list } } };
    const QList<RangeLabel> listLabels = deliveryRangeLabels(listType);
    // The three labels are the variation's name, the field's display name and the item list; a
    // list gets no step label.
    ASSERT_EQ(listLabels.size(), 3); // no step for a list
    EXPECT_EQ(listLabels.at(1).text, QStringLiteral("Nahwirkzone"));
    EXPECT_EQ(listLabels.at(2).text, QStringLiteral("A, B, C, "));

    // A type without variations yields no labels at all.
    EXPECT_TRUE(deliveryRangeLabels(TContactLensType()).isEmpty());
}

TEST(DeliveryRanges, DisplayNames)
{
    // Names match without regard to case ("DptFl", "nahwirkungszone"); a name without a display
    // name is shown upper-cased, so "r1fl" becomes "R1FL", and the empty name stays empty.
    const std::pair<const char *, const char *> cases[]
        = { { "r0", "Radius" }, { "DptFl", "F´v" }, { "cylinder", "Cyl" }, { "NearProfile", "Addition" },
              { "nahwirkungszone", "Nahwirkzone" }, { "dg", "Durchmesser" }, { "r1fl", "R1FL" }, { "", "" } };
    for (const auto &[name, shown] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ParamDisplayName(QString::fromUtf8(name)), QString::fromUtf8(shown));
    }
}

TEST(InfoForm, ShowsTheDeliveryRangesOfACatalogTypeAndStartsAfreshForTheNext)
{
    ShippedCatalog shipped;
    ASSERT_TRUE(shipped.errors.isEmpty()) << shipped.errors.join(u'\n').toStdString();
    const QList<TContactLensType> &types = shipped.catalog.lensTypes();
    ASSERT_GE(types.size(), 2);
    WorkbenchServices services;
    services.catalog = &shipped.catalog;

    TInfoForm form(services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Produktinformation"));
    // An unknown type name is refused and adds no range labels.
    EXPECT_FALSE(form.setLensType(QStringLiteral("kein Typ")));
    EXPECT_TRUE(form.rangeLabels().isEmpty());

    // Every type shows exactly its own table, whatever was shown before.
    for (const TContactLensType &type : { types.first(), types.last(), types.first() }) {
        SCOPED_TRACE(type.Name.toStdString());
        ASSERT_TRUE(form.setLensType(type.TypeName));
        // The expected labels are built from the catalog's entry found by type name, the same
        // lookup the form is given.
        const TContactLensType &shown = types.at(shipped.catalog.IndexOfType(type.TypeName));
        EXPECT_EQ(form.ClTypeLabel()->text(), type.TypeName);
        const QList<RangeLabel> expected = deliveryRangeLabels(shown);
        ASSERT_FALSE(expected.isEmpty());
        const QList<QLabel *> labels = form.rangeLabels();
        ASSERT_EQ(labels.size(), expected.size());
        // Counting every QLabel in the scroll box's content widget also catches labels left behind
        // by an earlier type.
        EXPECT_EQ(form.ScrollBox()->widget()->findChildren<QLabel *>().size(), expected.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels.at(i)->objectName(), expected.at(i).name);
            EXPECT_EQ(labels.at(i)->text(), expected.at(i).text);
            EXPECT_EQ(labels.at(i)->pos(), QPoint(expected.at(i).left, expected.at(i).top));
        }
        form.show();
        // After reject, both the form's list and the scroll box must be empty, so each later
        // setLensType starts from no labels.
        form.reject(); // the title bar's close frees the labels as well
        EXPECT_TRUE(form.rangeLabels().isEmpty());
        EXPECT_TRUE(form.ScrollBox()->widget()->findChildren<QLabel *>().isEmpty());
    }
}

} // namespace
