// The field-definition reader on small inline files.
#include "catalogtesting.h"
#include "numbers.h"

namespace {

// SetUp loads a two-article catalog. Its first article has a Diameter range from 8.8 to 10.2 in
// steps of 0.1 and an OvalOpticZone list, which gives the definition loads catalog fields to merge
// into.
class DefinitionReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray range
            = "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"8.8\" "
              "rangeMax=\"10.2\" rangeStep=\"0.1\"/>";
        const QByteArray list = "<FeatureEnum templateID=\"OvalOpticZone\" deliveryTypeID=\"BASIS\">"
                                "<FeatureEnumItem value=\"oval\"/></FeatureEnum>";
        r.catalog.setCatalogFile(files.write(QStringLiteral("Catalog.XML"),
            catalogXml(lensArticle("1", "A", range + list) + lensArticle("2", "B"))));
        ASSERT_EQ(r.catalog.lensCounter(), 2);
    }

    // Each call rewrites datafields.xml inside a DEFINITIONS root and loads it again, so one test
    // can load several bodies in turn.
    void load(const QByteArray &body)
    {
        r.catalog.setDefinitionFile(files.write(QStringLiteral("datafields.xml"),
            "<?xml version=\"1.0\"?><DEFINITIONS>" + body + "</DEFINITIONS>"));
    }
    const TDataFields &catalogField(int index)
    {
        // Index 0 is Diameter and index 1 is OvalOpticZone, the order of the first article's
        // features.
        return r.catalog.lensTypes()[0].Variations[0].Fields[index];
    }

    CatalogFiles files;
    RecordingCatalog r;
};

TEST_F(DefinitionReaderTest, CatalogFieldsTakeCaptionAndLayoutOfTheirDefinition)
{
    load("<DATAFIELDS>"
         "<DATAFIELD id=\" DIAMETER \" caption=\"Durchmesser\" x=\"10\" y=\"20\" width=\"80\" col=\"1\" "
         "row=\"2\" "
         "digits=\"1\" minValue=\"1\" maxValue=\"2\" roundTo=\"0.5\" datField=\"xx\" prefix=\"1\"/>"
         "<DATAFIELD id=\"Diameter\" caption=\"Zweiter\" x=\"99\"/>"
         "<DATAFIELD id=\"OvalOpticZone\" caption=\"Ovale Optikzone\" x=\"5\" type=\"List\"/>"
         "</DATAFIELDS><OPTIONS/>");
    // The id matches after trimming and ignoring case, and the first Diameter definition wins over
    // the second. Caption and layout come from it, while MinValue, RoundTo and Digits keep what
    // the catalog range gives. DatField reads dg, not the definition's xx.
    EXPECT_TRUE(r.errors.isEmpty());
    const TDataFields &diameter = catalogField(0);
    EXPECT_EQ(diameter.Caption, u"Durchmesser");
    EXPECT_EQ(std::tuple(diameter.X, diameter.Y, diameter.Width, diameter.Col, diameter.Row),
        std::tuple(10, 20, 80, 1, 2));
    EXPECT_EQ(diameter.DatField, u"dg");
    EXPECT_DOUBLE_EQ(diameter.MinValue, 8.8);
    EXPECT_DOUBLE_EQ(diameter.RoundTo, 0.1);
    EXPECT_EQ(diameter.Digits, 0);
    EXPECT_EQ(catalogField(1).Caption, u"Ovale Optikzone");
    EXPECT_EQ(catalogField(1).X, 5);

    // The definitions themselves keep all three entries, the duplicate too, each with its own
    // prefix, digits and step.
    ASSERT_EQ(r.catalog.dataFields().size(), 3);
    const TDataFields &definition = r.catalog.dataFields()[0];
    EXPECT_TRUE(definition.Prefix);
    EXPECT_EQ(definition.Digits, 1);
    EXPECT_DOUBLE_EQ(definition.RoundTo, 0.5);
    EXPECT_TRUE(definition.Kind.isEmpty());
}

TEST_F(DefinitionReaderTest, OptionsWithFieldsItemsAndParams)
{
    r.catalog.setSeparator(u',');
    load("<ITEM value=\"0\" name=\"vor jeder Option\"/><FIELD id=\"X\"/>"
         "<OPTIONS><OPTION id=\"IA_MTR\" name=\"Übergang\" descr=\"d\">"
         "<FIELD id=\"MTR\" caption=\"Titel\" label=\"Übergang\" type=\"List\" roundTo=\"0.5\">"
         "<ITEM value=\"1\" name=\"weich\"/><ITEM value=\"2\" name=\"scharf\"/></FIELD>"
         "<PARAM field=\"EPS\" value=\"0.6\"/><ITEM value=\"3\" name=\"nach PARAM\"/>"
         "<FIELD id=\"PRS\" type=\"FLOAT\"/><ITEM value=\"4\" name=\"nach FIELD\"/>"
         "</OPTION></OPTIONS>");
    // ITEM and FIELD before OPTIONS make no option. Inside an option, a FIELD's label replaces its
    // caption and its ITEMs become list items. The ITEMs after the PARAM and after PRS are
    // attached to neither field.
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(Numbers::decimalSeparator(), u'.');
    ASSERT_EQ(r.catalog.options().size(), 1);
    const TOptions &option = r.catalog.options()[0];
    EXPECT_EQ(option.Name, u"Übergang");
    ASSERT_EQ(option.Fields.size(), 2);
    EXPECT_EQ(option.Fields[0].Caption, u"Übergang");
    EXPECT_DOUBLE_EQ(option.Fields[0].RoundTo, 0.5);
    const QList<TDatListItem> items { { "weich", "1" }, { "scharf", "2" } };
    EXPECT_EQ(option.Fields[0].ListItems, items);
    EXPECT_TRUE(option.Fields[1].ListItems.isEmpty());
    const QList<TDATFields> params { { "EPS", "0.6" } };
    EXPECT_EQ(option.Params, params);
}

TEST_F(DefinitionReaderTest, FieldListsAndBadNumbers)
{
    load("<VALUE id=\"vor jeder Liste\"/>"
         "<DATAFIELD id=\"Diameter\" caption=\"Durchmesser\" descr=\"d\" type=\"FLOAT\" datField=\"dg\" "
         "x=\"breit\" "
         "y=\"3\"/>"
         "<DATAFIELD id=\"Sphere\" x=\"1\"/><OPTIONS/>"
         "<FIELDLIST typ=\"Kerafit\" utyp=\"RT\" variante=\"BASIS\">"
         "<VALUE id=\"Diameter\" digits=\"1\" roundTo=\"0.1\" prefix=\"0\" default=\"9.6\" minValue=\"8.8\" "
         "maxValue=\"10.2\"/></FIELDLIST>");
    // The word breit for x raises one parse error. The field is still kept with datField, which
    // comes before x, while y, which comes after it, stays 0. The next field and the FIELDLIST
    // still load.
    EXPECT_EQ(r.errors, QStringList { "Error while parsing the catalog-file !..." });
    ASSERT_EQ(r.catalog.dataFields().size(), 2);
    const TDataFields &failed = r.catalog.dataFields()[0];
    EXPECT_EQ(failed.DatField, u"dg");
    EXPECT_EQ(failed.Y, 0);
    EXPECT_EQ(r.catalog.dataFields()[1].X, 1);
    ASSERT_EQ(r.catalog.fieldLists().size(), 1);
    const TFieldList &list = r.catalog.fieldLists()[0];
    EXPECT_EQ(std::tuple(list.Typ, list.UTyp, list.Variante), std::tuple(u"Kerafit", u"RT", u"BASIS"));
    ASSERT_EQ(list.Values.size(), 1);
    EXPECT_DOUBLE_EQ(list.Values[0].Default, 9.6);
    EXPECT_EQ(list.Values[0].Digits, 1);
}

TEST_F(DefinitionReaderTest, LoadsRepeatAndStartFromACleanState)
{
    const QByteArray body = "<DATAFIELD id=\"Diameter\"/><OPTIONS><OPTION id=\"O\"/></OPTIONS>"
                            "<FIELDLIST typ=\"T\"><VALUE id=\"V\"/></FIELDLIST>";
    load(body);
    const CatalogModel once = r.catalog.model();
    load(body);
    // Loading the same body twice gives an equal model, so each load starts from nothing.
    EXPECT_EQ(r.catalog.model(), once);

    // A file that ends among its data fields does not make the next file's
    // elements data fields.
    load("<DATAFIELD id=\"Diameter\"/>");
    load("<OPTION id=\"O\"/>");
    // The second file's OPTION stands outside any OPTIONS element and is not taken as an option
    // either.
    EXPECT_TRUE(r.catalog.dataFields().isEmpty());
    EXPECT_TRUE(r.catalog.options().isEmpty());

    // A catalog load drops the definitions.
    load(body);
    r.catalog.setCatalogFile(r.catalog.catalogFile());
    EXPECT_TRUE(r.catalog.dataFields().isEmpty());
    EXPECT_TRUE(r.catalog.options().isEmpty());
}

} // namespace
