/*
 * Tests the option string and the rules that turn catalog options into dialog rows and order
 * lines. An option is written as its id, a bar, then key=value pairs each closed by #. Parsing
 * keeps only pairs that are closed and hold an =. optionLines maps known keys onto line names and
 * gathers options without value lines under OPTIONS, and storeOptionLines writes these as
 * upper-case NAME=value entries. The dialog rules are checked against the shipped catalog and
 * against a hand-built option with four fields.
 */
#include "lensorder/optiondialogrules.h"
#include "lensorder/orderoptions.h"

#include "order/torbadataobj.h"
#include "wizardcatalog.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderOptions, OptionStringRoundTrips)
{
    const ChosenOption option { QStringLiteral("IA_STK"), QStringLiteral("Stabilisierungskante"),
        { { QStringLiteral("stkb"), QStringLiteral("0.5") },
            { QStringLiteral("STK"), QStringLiteral("Keil") } } };
    // Pairs are written in the order given and each ends with #, so the string also ends with one.
    EXPECT_EQ(optionString(option), QStringLiteral("IA_STK|stkb=0.5#STK=Keil#"));
    ChosenOption back = parseOptionString(optionString(option));
    back.name = option.name; // the string does not carry the display name
    EXPECT_EQ(back, option);
}

TEST(OrderOptions, ParsingDropsWhatTheStringDoesNotCloseProperly)
{
    struct Case
    {
        const char *name;
        const char *text;
        QList<OptionValue> values;
    };
    // The expected values are what survives: an unclosed last pair is lost, PRS=1.5 here; a pair
    // without = is dropped while the later PRS pair is kept; a text without a bar still yields its
    // closed pair.
    const Case cases[] = {
        { "two pairs", "IA_MTR|MTR=2#PRS=1.5#", { { "MTR", "2" }, { "PRS", "1.5" } } },
        { "last pair without #", "id|MTR=2#PRS=1.5", { { "MTR", "2" } } },
        { "no id", " MTR=2# ", { { "MTR", "2" } } },
        { "pair without =", "id|MTR#PRS=1#", { { "PRS", "1" } } },
        { "nothing", "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseOptionString(QString::fromUtf8(c.text)).values, c.values);
    }
}

TEST(OrderOptions, KeysBecomeLineNamesAndUnknownKeysAreSkipped)
{
    // Keys are matched without regard to case, as mtr and STKL both map; XYZ has no line name and
    // disappears, and the remaining lines keep the order of the options and their pairs.
    const QList<ChosenOption> options { parseOptionString(u"a|mtr=2#XYZ=1#dv0=8.5#"),
        parseOptionString(u"b|STKL=90#eps=0.6#") };
    const QList<OptionValue> expected { { "JunctionDesign", "2" }, { "FrontOpticDiameter", "8.5" },
        { "BorderLineAngle", "90" }, { "Excentricity", "0.6" } };
    EXPECT_EQ(optionLines(options), expected);

    // Each line is stored as NAME=value with the name upper-cased, in the order optionLines gives.
    TOrbaDataObj store;
    storeOptionLines(options, store);
    EXPECT_EQ(store.DataTable(),
        QStringList(
            { "JUNCTIONDESIGN=2", "FRONTOPTICDIAMETER=8.5", "BORDERLINEANGLE=90", "EXCENTRICITY=0.6" }));
}

// A chosen option that gives no value line (one without inputs, one whose keys the lines do not
// carry) reaches the order by its name, or by its id when it has none.
TEST(OrderOptions, AnOptionWithoutValueLinesIsNamed)
{
    // IA_X yields no value line because XYZ is unknown, and with an empty name it is listed by its
    // id; value lines come first and the OPTIONS line last, its entries joined by a comma and a
    // blank.
    const QList<ChosenOption> options { { "IA_EPS", "Asphärische Rückfläche", {} },
        { "IA_MTR", "Übergangsgestaltung", { { "MTR", "mittel" } } }, { "IA_X", "", { { "XYZ", "1" } } } };
    EXPECT_EQ(optionLines(options),
        QList<OptionValue>(
            { { "JunctionDesign", "mittel" }, { "OPTIONS", "Asphärische Rückfläche, IA_X" } }));
    TOrbaDataObj store;
    storeOptionLines(options, store);
    EXPECT_EQ(
        store.DataTable(), QStringList({ "JUNCTIONDESIGN=mittel", "OPTIONS=Asphärische Rückfläche, IA_X" }));
}

TEST(OrderOptions, InputsRefuseTheSeparators)
{
    EXPECT_TRUE(isAcceptableOptionInput(u"ABC 1.5"));
    EXPECT_TRUE(isAcceptableOptionInput(u""));
    // Each of the three separators would break the option string if typed into an input, so any
    // one of them refuses the text, while blanks and an empty input pass.
    for (const char16_t *bad : { u"A|B", u"#1", u"x=y" }) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(isAcceptableOptionInput(bad));
    }
}

TEST(OptionDialogRules, RowsFollowTheOptionsFields)
{
    ShippedCatalog shipped;
    const auto option = [&](const char *id) {
        for (const TOptions &o : shipped.catalog.options())
            if (o.Id == QLatin1String(id))
                return o;
        ADD_FAILURE() << id;
        return TOptions();
    };

    // IA_STK gives three rows in dialog order: the list STK with Keil and Trunkierung, the decimal
    // free input stkb, and a third row stepping by 5.
    const TOptions edge = option("IA_STK");
    const QList<OptionDialogRow> rows = optionDialogRows(edge, 0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].isList);
    EXPECT_EQ(rows[0].key, QStringLiteral("STK"));
    EXPECT_EQ(rows[0].items, QStringList({ "Keil", "Trunkierung" }));
    EXPECT_FALSE(rows[1].isList);
    EXPECT_EQ(rows[1].key, QStringLiteral("stkb"));
    EXPECT_TRUE(rows[1].decimal);
    EXPECT_DOUBLE_EQ(rows[2].step, 5.0);

    // Free inputs come first in the option, then lists, each keyed as the order lines expect.
    const QStringList texts { QStringLiteral("Keil"), QStringLiteral("0.5"), QStringLiteral("90") };
    // The texts are matched to the rows by position, so Keil answers the list and 0.5 and 90 the
    // two free inputs.
    EXPECT_TRUE(optionInputsComplete(rows, texts));
    const ChosenOption chosen = chosenOption(edge, rows, texts);
    // Although the list row comes first in the dialog, the string carries stkb and stkl before
    // STK, and the lines keep that order as BorderLine, BorderLineAngle and BorderLineType.
    EXPECT_EQ(optionString(chosen), QStringLiteral("IA_STK|stkb=0.5#stkl=90#STK=Keil#"));
    EXPECT_EQ(optionLines({ chosen }),
        QList<OptionValue>(
            { { "BorderLine", "0.5" }, { "BorderLineAngle", "90" }, { "BorderLineType", "Keil" } }));

    // An empty text, or one holding a separator such as 0#5, leaves the inputs incomplete.
    EXPECT_FALSE(optionInputsComplete(rows, { QStringLiteral("Keil"), QString(), QStringLiteral("90") }));
    EXPECT_FALSE(
        optionInputsComplete(rows, { QStringLiteral("Keil"), QStringLiteral("0#5"), QStringLiteral("90") }));

    // The front optic zone is bounded by the lens's total diameter.
    ParameterInputs inputs;
    inputs.insert(QStringLiteral("DIAMETER"), { QStringLiteral("9.6"), false, 9.6 });
    const TOptions zone = option("IA_VOZ");
    // Only IA_VOZ takes its limit from the DIAMETER input; IA_STK has no such bound and gets 0. A
    // limit passed to optionDialogRows becomes the first row's maximum.
    EXPECT_DOUBLE_EQ(optionDiameterLimit(zone, inputs), 9.6);
    EXPECT_DOUBLE_EQ(optionDiameterLimit(edge, inputs), 0.0);
    EXPECT_DOUBLE_EQ(optionDialogRows(zone, 9.6).at(0).maximum, 9.6);
}

TEST(OptionDialogRules, OnlyThreeFieldsAreAskedAndOneItemIsAFreeInput)
{
    TOptions option;
    option.Id = QStringLiteral("X");
    for (int i = 0; i < 4; ++i) {
        TDataFields field;
        field.Id = QStringLiteral("F%1").arg(i);
        field.DatField = QStringLiteral("f%1").arg(i);
        if (i == 0)
            field.ListItems = { { QStringLiteral("nur"), QStringLiteral("1") } };
        option.Fields.append(field);
    }
    // Of the four fields only the first three become rows, and a list with a single item is shown
    // as a free, non-decimal input keyed by its DatField and stepping by 1.
    const QList<OptionDialogRow> rows = optionDialogRows(option, 0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows[0].isList);
    EXPECT_EQ(rows[0].key, QStringLiteral("f0"));
    EXPECT_FALSE(rows[0].decimal);
    EXPECT_DOUBLE_EQ(rows[0].step, 1.0);
}

} // namespace
