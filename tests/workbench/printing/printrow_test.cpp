/*
 * Tests how an order position becomes a printed row. resolvePrintFormat picks header and parameter
 * texts from format entries by type, subtype and variant, and fillFormTemplate fills bracketed
 * tags from the position's name=value lines with per-field decimals. optionsText and exchangeText
 * build the options and exchange columns, and makePrintRow joins them all into one PrintRow. entry
 * and texts convert between a flat list of six strings (header, then five parameters) and the
 * format types. kDigits supplies decimals by field name; one test instead takes them from the
 * shipped datafields.xml through catalogFieldDigits.
 */
#include "catalog/txmlcatalog.h"
#include "printing/printformat.h"
#include "printing/printrow.h"

#include <gtest/gtest.h>

namespace {

PrintFormatEntry entry(const char *typ, const char *utyp, const char *variant, QStringList texts)
{
    // resize pads missing texts with empty strings, so {} gives an entry whose texts are all empty
    // and { "H" } one with only a header.
    texts.resize(6);
    PrintFormatEntry e { QString::fromUtf8(typ), QString::fromUtf8(utyp), QString::fromUtf8(variant), {} };
    e.texts.header = texts.at(0);
    for (int i = 0; i < 5; ++i)
        e.texts.params[i] = texts.at(i + 1);
    return e;
}

QStringList texts(const PrintFormatSet &set)
{
    // Header first, then each parameter in order, so the list lines up with the texts argument of
    // entry.
    QStringList all { set.header };
    for (const QString &p : set.params)
        all << p;
    return all;
}

// Sphere and Diameter are numeric fields with two decimals, the side a list.
const FieldDigits kDigits = [](const QString &name) -> std::optional<int> {
    // Names compare without case, so SPHERE and sphere both get two decimals. AxisCylinder gets
    // zero, and any other name, SIDE included, returns nullopt and prints as it stands.
    if (name.compare(QLatin1String("Sphere"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Diameter"), Qt::CaseInsensitive) == 0)
        return 2;
    if (name.compare(QLatin1String("AxisCylinder"), Qt::CaseInsensitive) == 0)
        return 0;
    return std::nullopt;
};

TEST(PrintFormatCascade, MostSpecificNonEmptyTextWins)
{
    // The default row's keys are the literal text DEF*.
    const PrintFormatEntry def
        = entry("DEF*", "DEF*", "DEF*", { "H-def", "P1-def", "P2-def", "P3-def", "P4-def", "P5-def" });
    // Each entry below matches the request on a different set of keys, always in a case that
    // differs from the request's, to exercise the case-blind comparison.
    const PrintFormatEntry typeVariant = entry("Fluo", "x", "STD", { "", "P1-tv", "P2-tv", "", "", "" });
    const PrintFormatEntry subtype = entry("other", "BT", "other", { "", "", "P2-sub", "P3-sub", "", "" });
    const PrintFormatEntry exact = entry("fluo", "bt", "std", { "H-exact", "", "", "", "", "" });
    struct Case
    {
        const char *name;
        QList<PrintFormatEntry> rows;
        const char *typ;
        const char *utyp;
        const char *variant;
        // nullopt means resolvePrintFormat must return no set at all.
        std::optional<QStringList> expected;
    };
    // The expected lists encode the levels: exact above subtype, subtype above type and variant,
    // and that above default, with an empty text falling through to the next level. In the second
    // case P2 comes from subtype although typeVariant also holds one. In the fifth, exact is the
    // first row of the type-and-variant level as well, so its empty P1 falls to default instead of
    // to the later typeVariant.
    const QList<Case> cases {
        { "only the default row", { def }, "Fluo", "BT", "STD",
            QStringList { "H-def", "P1-def", "P2-def", "P3-def", "P4-def", "P5-def" } },
        { "each level overrides what it holds, keys without case", { def, typeVariant, subtype, exact },
            "FLUO", "Bt", "Std", QStringList { "H-exact", "P1-tv", "P2-sub", "P3-sub", "P4-def", "P5-def" } },
        { "an exact row with empty texts keeps the less specific ones",
            { def, entry("Fluo", "BT", "STD", {}) }, "Fluo", "BT", "STD",
            QStringList { "H-def", "P1-def", "P2-def", "P3-def", "P4-def", "P5-def" } },
        { "first matching row of a level counts",
            { def, typeVariant, entry("Fluo", "y", "STD", { "H-later" }) }, "Fluo", "BT", "STD",
            QStringList { "H-def", "P1-tv", "P2-tv", "P3-def", "P4-def", "P5-def" } },
        { "the exact row listed first also answers the type and variant", { exact, def, typeVariant }, "Fluo",
            "BT", "STD", QStringList { "H-exact", "P1-def", "P2-def", "P3-def", "P4-def", "P5-def" } },
        { "DEF* is text, not a pattern", { entry("DEF", "DEF", "DEF", { "H" }) }, "DEF", "DEF", "DEF",
            std::nullopt },
        { "no default row, no set", { exact }, "Fluo", "BT", "STD", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PrintFormatSet> set = resolvePrintFormat(
            c.rows, QString::fromUtf8(c.typ), QString::fromUtf8(c.utyp), QString::fromUtf8(c.variant));
        // Presence is compared first, so a missing set fails here before expected is dereferenced.
        ASSERT_EQ(set.has_value(), c.expected.has_value());
        if (set) {
            // Joining with | shows all six texts in one failure message.
            EXPECT_EQ(texts(*set).join(u'|').toStdString(), c.expected->join(u'|').toStdString());
        }
    }
}

// The first tag of each line is filled; fields (between tabs) and lines that printed
// nothing are left out.
TEST(PrintPlaceholders, FillsFirstTagOfEachLineAndLeavesOutEmptyFields)
{
    struct Case
    {
        const char *name;
        const char *templ;
        QStringList lines;
        const char *expected;
    };
    // Traced cases: Sphere=-2.5 pads to -2.50. AxisCylinder=172.5 keeps its own digit with zero
    // decimals, while 172.0 prints 172. A second TYP line fills the second [TYP]. Between tabs, a
    // field whose tags all filled empty drops with its caption and unit, and a line whose fields
    // all drop goes too. Its leading caption, such as Zonen, moves to the group's next kept line.
    // An unfilled tag stays as text and does not count as empty.
    const QList<Case> cases {
        { "numeric field gets its decimals, any case", "[sphere] dpt", { "Sphere=-2.5" }, "-2.50 dpt" },
        { "list field prints as it stands", "[SIDE]", { "SIDE=Rechts" }, "Rechts" },
        { "unknown field prints as it stands", "[MAT] r0 [RadiusBasecurve]",
            { "MAT=Fluorat 30", "RadiusBasecurve=7.8" }, "Fluorat 30 r0 7.8" },
        { "only the first of two tags is filled", "[SIDE] / [SIDE]", { "SIDE=Links" }, "Links / [SIDE]" },
        { "empty numeric value prints empty", "dg [DIAMETER] mm", { "Diameter=" }, "dg  mm" },
        { "non-numeric numeric value prints as it stands", "[DIAMETER]", { "Diameter=abc" }, "abc" },
        { "a value finer than the field's decimals keeps its own", "[AXISCYLINDER]°",
            { "AxisCylinder=172.5" }, "172.5°" },
        { "a whole value with zero decimals", "[AXISCYLINDER]°", { "AxisCylinder=172.0" }, "172°" },
        { "tag without a line stays", "[COLOR]", { "MAT=x" }, "[COLOR]" },
        { "value up to its first equals sign, blanks trimmed", "[NOTICE]", { "  Notice = a=b ´grün´ " },
            "a=b ´grün´" },
        { "names with degree sign and blanks", "[1. RADIUS 180°]", { "1. Radius 180°=8.1" }, "8.1" },
        { "a second line of a name fills the next tag", "[TYP] [TYP]", { "TYP=A", "TYP=B" }, "A B" },
        // The printed form's fields (between tabs) and lines.
        { "an empty field goes with its caption and unit", "Rückfläche\tr0: [SPHERE] dpt\tr01: [DIAMETER] mm",
            { "Sphere=-2.5", "Diameter=" }, "Rückfläche\tr0: -2.50 dpt" },
        { "a line whose values are all empty goes with its group caption",
            "Linse\t[MAT]\nZonen\tD0: [DIAMETER] mm\tD1: [CYLINDER] mm\nRest", { "MAT=x", "Diameter=" },
            "Linse\tx\nRest" },
        { "the caption of a line left out goes to its group's next line",
            "Zonen\tD0: [DIAMETER] mm\n\tR: [MAT] mm\n\tX: [COLOR]\nWirkung\t[SIDE]",
            { "Diameter=", "MAT=1", "COLOR=", "SIDE=L" }, "Zonen\tR: 1 mm\nWirkung\tL" },
        { "a line without fields keeps its caption", "Farbe: [COLOR]\nA\t[MAT]", { "COLOR=", "MAT=x" },
            "Farbe: \nA\tx" },
        { "a field with one value of two stays whole", "A\t[MAT] / [COLOR]", { "MAT=x", "COLOR=" },
            "A\tx / " },
        { "tags without a line stay", "A\t[COLOR]\t[MAT]", { "MAT=x" }, "A\t[COLOR]\tx" },
        { "the first tag only, as before", "A\t[SIDE]\t[SIDE]", { "SIDE=Links" }, "A\tLinks\t[SIDE]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The position is built from the case's name=value lines, and kDigits decides the
        // decimals.
        EXPECT_EQ(fillFormTemplate(QString::fromUtf8(c.templ), OrderPosition(c.lines), kDigits).toStdString(),
            c.expected);
    }
}

TEST(PrintPlaceholders, DecimalsComeFromTheShippedFieldDefinitions)
{
    TXMLCatalog catalog;
    catalog.setDefinitionFile(QStringLiteral(ORBA_DATA_DIR "/datafields.xml"));
    // The shipped definitions give SPHERE two decimals. OvalOpticZone is a list field and an
    // unknown name has no definition, so both return nullopt and print their values unchanged.
    const FieldDigits digits = catalogFieldDigits(catalog);
    EXPECT_EQ(digits(QStringLiteral("SPHERE")), 2);
    EXPECT_EQ(digits(QStringLiteral("OvalOpticZone")), std::nullopt); // a list
    EXPECT_EQ(digits(QStringLiteral("NoSuchField")), std::nullopt);
    // OvalOpticZone=2.5 stays 2.5 because a list field gets no decimals, while Sphere is padded to
    // -2.50.
    EXPECT_EQ(fillFormTemplate(QStringLiteral("[sphere] dpt / [OVALOPTICZONE]"),
                  OrderPosition({ "Sphere=-2.5", "OvalOpticZone=2.5" }), digits),
        QStringLiteral("-2.50 dpt / 2.5"));
    // A value finer than the field's decimals keeps its own.
    EXPECT_EQ(fillFormTemplate(QStringLiteral("[sphere] dpt"), OrderPosition({ "Sphere=-3.125" }), digits),
        QStringLiteral("-3.125 dpt"));
}

TEST(PrintOptions, FragmentsInLineOrder)
{
    struct Case
    {
        const char *name;
        PrintKind kind;
        QStringList lines;
        const char *expected;
    };
    // Each option line adds its upper-cased fragment, three blanks and a slash, in line order.
    // Border-line type, name and angle gather into one STK part after the fragments, and a later
    // type replaces an earlier one. RigidLens keeps empty values and leaves out the prism.
    // OrderList skips empty values and prints the prism as PRS. SoftLens prints only the trimmed
    // OPTIONS line, not upper-cased.
    const QList<Case> cases {
        { "border line after the fragments", PrintKind::RigidLens,
            { "JunctionDesign=weich", "BorderLineType=b", "BorderLine=x", "BorderLineAngle=30" },
            "MTR WEICH   /STK B X in 30°" },
        { "line order, not key order", PrintKind::OrderList,
            { "FrontOpticDiameter=7", "VentilationPosition=oben", "Thicknessreduction=1", "SpecialGrave=ab" },
            "V.O.Z. 7   /VEN OBEN   /MD 1   /SGR AB   /" },
        { "name and angle without a type", PrintKind::RigidLens, { "BorderLine=x", "BorderLineAngle=30" },
            "STK X in 30°" },
        { "angle alone", PrintKind::OrderList, { "BorderLine=", "BorderLineAngle=45" }, "STK in 45°" },
        { "umlauts upper-cased too", PrintKind::OrderList, { "Thicknessreduction=Minuslentikulär" },
            "MD MINUSLENTIKULÄR   /" },
        { "options without values by name", PrintKind::OrderList,
            { "JunctionDesign=2", "OPTIONS=Asphärische Rückfläche" }, "MTR 2   /ASPHÄRISCHE RÜCKFLÄCHE   /" },
        { "later border line replaces its part", PrintKind::RigidLens,
            { "BorderLineType=a", "BorderLineType=c" }, "STK C" },
        { "rigid lens leaves the prism to the templates", PrintKind::RigidLens,
            { "Prism=1.5", "JunctionDesign=2" }, "MTR 2   /" },
        { "rigid lens keeps empty values", PrintKind::RigidLens, { "JunctionDesign=" }, "MTR    /" },
        { "order list prints the prism", PrintKind::OrderList, { "Prism=1.5" }, "PRS 1.5   /" },
        { "order list skips empty columns", PrintKind::OrderList, { "JunctionDesign=", "BorderLineType=" },
            "" },
        { "soft lens prints its OPTIONS line", PrintKind::SoftLens, { "Prism=1", "OPTIONS= Ränder poliert " },
            "Ränder poliert" },
        { "soft lens without OPTIONS line", PrintKind::SoftLens, { "Prism=1" }, "" },
        { "other lines add nothing", PrintKind::OrderList, { "Sphere=1", "Excentricity=0.5", "MAT=x" }, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(optionsText(OrderPosition(c.lines), c.kind).toStdString(), c.expected);
    }
}

TEST(PrintExchange, WithoutReturnOnlyForFalseWords)
{
    // Only 0 and the words false or Falsch, in any case and with blanks trimmed, give o.R.
    // Anything else, the empty string and 00 included, gives m.R.
    const QList<std::pair<const char *, const char *>> cases {
        { "0", "o.R." },
        { " 0 ", "o.R." },
        { "false", "o.R." },
        { "FALSE", "o.R." },
        { "Falsch", "o.R." },
        { "1", "m.R." },
        { "-1", "m.R." },
        { "true", "m.R." },
        { "", "m.R." },
        { "00", "m.R." },
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(exchangeText(QString::fromUtf8(value)).toStdString(), expected);
    }
}

TEST(PrintRowOfPosition, FillsTemplatesAndTerms)
{
    // The default entry holds the header and the first two parameters, and the exact entry adds
    // only the third. The row therefore combines both, and its last two texts stay empty.
    const QList<PrintFormatEntry> formats {
        entry("DEF*", "DEF*", "DEF*", { "[TYP] [UTYP] [VARIANTE]", "Sph: [SPHERE]", "Auge: [SIDE]" }),
        entry("Fluo", "BT", "STD", { "", "", "", "Dg: [DIAMETER]" }),
    };
    // TYP, UTYP and VARIANTE select the format. EXCHANGE=0 gives o.R., and Prism=2 under OrderList
    // gives PRS 2.
    const OrderPosition position(
        { "TYP=Fluo", "UTYP=BT", "VARIANTE=STD", "Sphere=-2.5", "Diameter=9.6", "SIDE=Links", "EXCHANGE=0",
            "REFERENCENAME=O´Brien", "FITTER=Jürgen", "NOTICE=eilig", "DELIVERYDATE=01.02.2027", "Prism=2" });
    const std::optional<PrintRow> row = makePrintRow(position, PrintKind::OrderList, formats, kDigits);
    ASSERT_TRUE(row);
    EXPECT_EQ(
        texts(row->texts), (QStringList { "Fluo BT STD", "Sph: -2.50", "Auge: Links", "Dg: 9.60", "", "" }));
    EXPECT_EQ(row->options, QStringLiteral("PRS 2   /"));
    EXPECT_EQ(row->exchange, QStringLiteral("o.R."));
    EXPECT_EQ(row->referenceName, QStringLiteral("O´Brien"));
    EXPECT_EQ(row->fitter, QStringLiteral("Jürgen"));
    EXPECT_EQ(row->eyeSide, QStringLiteral("Links"));
    EXPECT_EQ(row->notice, QStringLiteral("eilig"));
    EXPECT_EQ(row->deliveryDate, QStringLiteral("01.02.2027"));

    // Without the default row no format set resolves, so makePrintRow returns nothing.
    EXPECT_FALSE(makePrintRow(position, PrintKind::OrderList, { formats.at(1) }, kDigits));
}

// A wizard's lens has no line for the columns it leaves empty; they print empty as they do
// for the stored position, while other bracketed text and a second tag of a line stay.
TEST(PrintRowOfPosition, ColumnsWithoutALinePrintEmpty)
{
    const QList<PrintFormatEntry> formats {
        entry("DEF*", "DEF*", "DEF*", { "Farbe: [COLOR] Prisma: [PRISM]", "[SIDE] / [SIDE] [mm]" }),
    };
    const OrderPosition position({ "TYP=Fluo", "SIDE=Links", "JunctionDesign=weich" });
    // The extra list names the columns the lens leaves without a line. COLOR and Prism print
    // empty; the second [SIDE] stays as the first tag rule demands, and [mm] stays because it is
    // not a listed column.
    const std::optional<PrintRow> row = makePrintRow(position, PrintKind::RigidLens, formats, kDigits,
        { "COLOR", "Prism", "SIDE", "JunctionDesign", "ThicknessReduction" });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->texts.header, QStringLiteral("Farbe:  Prisma: "));
    EXPECT_EQ(row->texts.params[0], QStringLiteral("Links / [SIDE] [mm]"));
    // The options come from the lens's own lines only: no prism of its own, no empty fragments.
    EXPECT_EQ(row->options, QStringLiteral("MTR WEICH   /"));
}

} // namespace
