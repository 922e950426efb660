// The catalog queries on small loaded catalogs.
#include "catalogtesting.h"

namespace {

// Builds a lens article with one CLType and any number of CLGeom values. It has BASIS ranges for
// Diameter and Sphere, an INDIV Diameter without a step, and one material, Fluorat 30, whose Color
// list holds the given colours.
QByteArray article(const QByteArray &id, const QByteArray &name, const QByteArray &clType,
    const QList<QByteArray> &geometries, const QByteArray &colors = {})
{
    QByteArray features
        = "<FeatureEnum templateID=\"CLType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem value=\"" + clType
        + "\"/></FeatureEnum><FeatureEnum templateID=\"CLGeom\" deliveryTypeID=\"BASIS\">";
    for (const QByteArray &geometry : geometries)
        features += "<FeatureEnumItem value=\"" + geometry + "\"/>";
    features
        += "</FeatureEnum>"
           "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"8.8\" "
           "rangeMax=\"10.2\" "
           "rangeStep=\"0.1\"/>"
           "<FeatureValue templateID=\"Sphere\" deliveryTypeID=\"BASIS\" rangeMin=\"-20\" rangeMax=\"20\" "
           "rangeStep=\"0.25\"/>"
           "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"INDIV\" rangeMin=\"8\" rangeMax=\"11\"/>";
    const QByteArray materials
        = "<FeatureEnum templateID=\"Material\"><FeatureEnumItem value=\"Fluorat 30\"/>"
          "</FeatureEnum><FeatureEnum templateID=\"Color\">"
        + colors + "</FeatureEnum>";
    return lensArticle(id, name, features, materials);
}

QByteArray colors(const QList<QByteArray> &values)
{
    QByteArray xml;
    for (const QByteArray &value : values)
        xml += "<FeatureEnumItem value=\"" + value + "\"/>";
    return xml;
}

class CatalogQueryTest : public ::testing::Test
{
protected:
    // Every load carries a CLLensType template listing RT and BT, and the queries below list an
    // article such as Kerafit-RT under the type Kerafit.
    void load(const QByteArray &articles)
    {
        r.catalog.setCatalogFile(files.write(
            QStringLiteral("Catalog.XML"), catalogXml(articles, lensTypeTemplate({ "RT", "BT" }))));
    }

    CatalogFiles files;
    RecordingCatalog r;
};

TEST_F(CatalogQueryTest, AnEmptyCatalogAnswersMinusOneAndLeavesTheLists)
{
    // With no articles, each counting query returns -1 and leaves its output list or array exactly
    // as it was. The standard colour is an empty string and the article index is -1.
    load({});
    QStringList list { QStringLiteral("alt") };
    TDataArray fields(3);
    EXPECT_EQ(r.catalog.GetLensTypes(list, {}, {}, {}), -1);
    EXPECT_EQ(r.catalog.GetMaterialsOfArticle(QStringLiteral("A"), list), -1);
    EXPECT_EQ(r.catalog.GetColors(QStringLiteral("A"), QStringLiteral("Fluorat 30"), list), -1);
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("A"), QStringLiteral("BASIS"), fields), -1);
    EXPECT_EQ(list, QStringList { "alt" });
    EXPECT_EQ(fields.size(), 3);
    EXPECT_TRUE(r.catalog.GetStandardColor(QStringLiteral("A"), QStringLiteral("Fluorat 30")).isEmpty());
    EXPECT_EQ(r.catalog.IndexOfArticle(QStringLiteral("A")), -1);
}

TEST_F(CatalogQueryTest, OneLensTypeIsEnough)
{
    load(article("1", "Kerafit-RT", "hard", { "RT" }, colors({ "rot" })));
    QStringList list { QStringLiteral("alt") };
    // GetLensTypes returns -1 here although it fills the list with one type, so its return is not
    // a count. The later queries match names, materials and delivery types without regard to case.
    EXPECT_EQ(r.catalog.GetLensTypes(list, QStringLiteral("hard"), {}, {}), -1);
    EXPECT_EQ(list, QStringList { "Kerafit" });
    EXPECT_EQ(r.catalog.GetMaterialsOfArticle(QStringLiteral("kerafit-rt"), list), 1);
    EXPECT_EQ(r.catalog.GetStandardColor(QStringLiteral("KERAFIT-RT"), QStringLiteral("fluorat 30")), u"rot");
    TDataArray fields;
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("kerafit-rt"), QStringLiteral("basis"), fields), 2);
    EXPECT_EQ(r.catalog.IndexOfArticle(QStringLiteral("Kerafit-RT")), 0);
    EXPECT_EQ(r.catalog.IndexOfType(QStringLiteral("KERAFIT")), 0);
}

TEST_F(CatalogQueryTest, TypeListsFilterAndMergeNames)
{
    load(article("1", "Soft A", "soft", { "SPH" }) + article("2", "Hart-RT", "HARD", { "RT", "BT" })
        + article("3", "Hart-BT", "hard", { "BT" }) + article("4", "AB C", "hard", { "RT" })
        + article("5", "AB-C", "hard", { "RT" }) + article("6", "abc", "hard", { "RT" })
        + article("7", "AXYZ", "hard", { "RT" }) + article("8", "xy 1", "soft", { "RT" }));

    struct Case
    {
        const char *clType;
        const char *variation; // nullptr: GetLensTypes
        const char *clGeom;
        QStringList excluded;
        QStringList expected;
    };
    // The expected lists show the rules. An empty CLType or CLGeom filter takes every article, and
    // matching ignores case. Hart-RT and Hart-BT merge into one Hart that keeps its spelling,
    // while other names come out upper-cased. AB-C and abc do not appear beside AB C. With a
    // variation, only names carrying that suffix count. An exclusion drops any name containing it,
    // AXYZ as well as XY 1, while an empty exclusion drops nothing.
    const Case cases[] = {
        { "soft", nullptr, "", {}, { "SOFT A", "XY 1" } },
        { "", nullptr, "", {}, { "SOFT A", "Hart", "AB C", "AXYZ", "XY 1" } },
        { "hard", nullptr, "rt", {}, { "Hart", "AB C", "AXYZ" } },
        { "hard", "rt", "", {}, { "Hart" } },
        { "", nullptr, "", { "XY", "" }, { "SOFT A", "Hart", "AB C" } },
        { "hard", "", "bt", {}, { "Hart" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.clType) + "/" + (c.variation ? c.variation : "-") + "/" + c.clGeom);
        QStringList list;
        if (c.variation) {
            r.catalog.GetLensTypesOfVariation(list, QString::fromUtf8(c.clType),
                QString::fromUtf8(c.variation), QString::fromUtf8(c.clGeom), c.excluded);
        } else {
            r.catalog.GetLensTypes(
                list, QString::fromUtf8(c.clType), QString::fromUtf8(c.clGeom), c.excluded);
        }
        EXPECT_EQ(list, c.expected);
    }
}

TEST_F(CatalogQueryTest, TypeListsStoreTheTrimmedTypeName)
{
    load(article("1", "ABC -RT", "hard", { "RT" }) + article("2", "B", "hard", {}));
    QStringList list;
    // The exclusion ABC hits the type stored as ABC, trimmed from the name ABC -RT, so only B is
    // listed.
    r.catalog.GetLensTypes(list, QStringLiteral("hard"), {}, { QStringLiteral("ABC") });
    EXPECT_EQ(list, QStringList { "B" });
    EXPECT_EQ(r.catalog.lensTypes()[0].TypeName, u"ABC");
}

TEST_F(CatalogQueryTest, MaterialsAndColours)
{
    struct Case
    {
        QList<QByteArray> colors;
        const char *standard;
    };
    // The standard colour is the only colour if there is one, else the first colour marked with
    // the Standard prefix, with the prefix removed. Two unmarked colours give none.
    const Case cases[] = {
        { { "blau", "rot" }, "" },
        { { "blau", "Standard rot" }, "rot" },
        { { "rot" }, "rot" },
        { { "Standard blau", "Standard rot" }, "blau" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors.join(',').constData());
        load(
            article("1", "Mixed-RT", "hard", { "RT" }, colors(c.colors)) + article("2", "Other", "hard", {}));
        EXPECT_EQ(r.catalog.GetStandardColor(QStringLiteral("mixed-rt"), QStringLiteral("Fluorat 30")),
            QString::fromUtf8(c.standard));
        QStringList list;
        // GetColors counts every colour, marked or not. GetMaterialsOfType finds the material from
        // type and variation given apart.
        EXPECT_EQ(r.catalog.GetColors(QStringLiteral("MIXED-RT"), QStringLiteral("FLUORAT 30"), list),
            c.colors.size());
        EXPECT_EQ(list.size(), c.colors.size());
        EXPECT_EQ(r.catalog.GetMaterialsOfType(QStringLiteral("MIXED"), QStringLiteral("rt"), list), 1);
        EXPECT_EQ(list, QStringList { "Fluorat 30" });
    }
    QStringList list { QStringLiteral("alt") };
    // An unknown material gives 0 and empties the list, unlike the empty catalog, which left the
    // list untouched.
    EXPECT_EQ(r.catalog.GetColors(QStringLiteral("Mixed-RT"), QStringLiteral("Fluorat 60"), list), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CatalogQueryTest, VariationFieldsAndDataFields)
{
    load(article("1", "Abc-RT", "hard", { "RT" }) + article("2", "Plain", "hard", {}));
    // The array starts with 100 entries to show that the query replaces its contents. Afterwards
    // it holds exactly the two BASIS fields, each range step becoming RoundTo.
    TDataArray fields(100);
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("abc-rt"), QStringLiteral("basis"), fields), 2);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].Id, u"Diameter");
    EXPECT_DOUBLE_EQ(fields[0].MinValue, 8.8);
    EXPECT_DOUBLE_EQ(fields[0].MaxValue, 10.2);
    EXPECT_DOUBLE_EQ(fields[1].RoundTo, 0.25);
    // INDIV has only the Diameter field. A type name without its variation suffix, or an unknown
    // delivery type, gives 0, and the first of these leaves the array empty.
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("PLAIN"), QStringLiteral("INDIV"), fields), 1);
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("abc"), QStringLiteral("BASIS"), fields), 0);
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("abc-rt"), QStringLiteral("SPEZIAL"), fields), 0);

    r.catalog.setDefinitionFile(files.write(QStringLiteral("datafields.xml"),
        "<D><DATAFIELD id=\"Diameter\" caption=\"Durchmesser\" digits=\"1\"/></D>"));
    TDataFields field;
    // GetDataField matches the id without regard to case but fails on a leading blank. It hands
    // back a copy, so changing it leaves the stored definition alone, and a miss leaves the output
    // as it was.
    ASSERT_TRUE(r.catalog.GetDataField(QStringLiteral("diameter"), field));
    EXPECT_EQ(field.Caption, u"Durchmesser");
    field.Caption = QStringLiteral("geändert");
    EXPECT_EQ(r.catalog.dataFields()[0].Caption, u"Durchmesser");
    EXPECT_FALSE(r.catalog.GetDataField(QStringLiteral(" diameter"), field));
    EXPECT_EQ(field.Caption, u"geändert");
}

// A catalog that writes a delivery type in two spellings has two variations;
// the query joins the fields of both, in their order.
TEST_F(CatalogQueryTest, VariationFieldsJoinEveryVariationOfTheDeliveryType)
{
    load(lensArticle("1", "Abc-RT",
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"basis\" rangeMin=\"8.8\"/>"
        "<FeatureValue templateID=\"Sphere\" deliveryTypeID=\"SPEZIAL\" rangeMin=\"-20\"/>"
        "<FeatureValue templateID=\"Cylinder\" deliveryTypeID=\"BASIS\" rangeMin=\"-6\"/>"));
    ASSERT_EQ(r.catalog.lensTypes().value(0).Variations.size(), 3);
    TDataArray fields;
    // Asking for Basis gathers Diameter from basis and Cylinder from BASIS and leaves out the
    // Sphere of SPEZIAL.
    EXPECT_EQ(r.catalog.GetVariationFields(QStringLiteral("ABC-RT"), QStringLiteral("Basis"), fields), 2);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].Id, u"Diameter");
    EXPECT_EQ(fields[1].Id, u"Cylinder");
}

} // namespace
