// The catalog writer: file form, numbers, and what reads back.
#include "catalogtesting.h"

#include <QFileInfo>

namespace {

class CatalogWriterTest : public ::testing::Test
{
protected:
    // Writes the catalog document built by catalogXml as Catalog.XML and loads it into r. The
    // ASSERT_TRUE sits in a void helper, so a reported load error ends only this helper; the test
    // goes on and fails on its own checks.
    void load(const QByteArray &articles, const QByteArray &rest = {})
    {
        r.catalog.setCatalogFile(files.write(QStringLiteral("Catalog.XML"), catalogXml(articles, rest)));
        ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    }
    // Returns the bytes generateXML writes to out.xml. It returns an empty array when no file
    // comes into being.
    QByteArray written()
    {
        const QString path = files.path(QStringLiteral("out.xml"));
        // Removing the old output first keeps a write that produces nothing from returning the
        // file an earlier call left behind.
        QFile::remove(path);
        r.catalog.setGenerateXML(path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives this fixture's file paths; load, written and the tests below all take paths from it.
    CatalogFiles files;
    RecordingCatalog r;
};

// Builds a Diameter range whose minimum and maximum are the same value, so each case checks how
// one typed value and its step are written back. For example range("7.25", "0.25") gives
// rangeMin="7.25" rangeMax="7.25" rangeStep="0.25".
QByteArray range(const QByteArray &min, const QByteArray &step)
{
    return "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"" + min
        + "\" rangeMax=\"" + min + "\" rangeStep=\"" + step + "\"/>";
}

TEST_F(CatalogWriterTest, FileHasThreeLinesAndNeedsOneLensType)
{
    // Nothing is loaded yet, so no file is written, but the path that was asked for is still
    // reported.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(r.catalog.generateXML(), files.path(QStringLiteral("out.xml")));

    load(lensArticle("1", "A"));
    const QByteArray text = written();
    EXPECT_TRUE(text.startsWith(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n<Catalog name=\"Test\" version=\"1\">"
        "<Supplier supplierID=\"\" name=\"Velmo Dodavuvorivad GmbH\""))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.endsWith("</Catalog>\r\n"));
    // One newline ends the declaration, one blank line follows it, and the whole catalog then
    // stands on a single line ended by one more newline.
    EXPECT_EQ(text.count('\n'), 3);

    // An empty path does not replace the one set before.
    r.catalog.setGenerateXML(QString());
    EXPECT_EQ(r.catalog.generateXML(), files.path(QStringLiteral("out.xml")));
}

TEST_F(CatalogWriterTest, RangeBoundsKeepTheirValue)
{
    struct Case
    {
        QByteArray min;
        QByteArray step;
        const char *expected;
    };
    // The written bound gets as many decimals as its step when the step has more, so 7.5 with step
    // 0.05 becomes 7.50. A bound with more decimals than its step keeps them, as 3.125 with step 1
    // does. A typed -0 with step 0 comes out as 0.000.
    const Case cases[] = {
        { "7.5", "0.05", "rangeMin=\"7.50\" rangeMax=\"7.50\" rangeStep=\"0.05\"" },
        { "7.25", "0.25", "rangeMin=\"7.25\" rangeMax=\"7.25\" rangeStep=\"0.25\"" },
        { "7.2", "0.5", "rangeMin=\"7.2\" rangeMax=\"7.2\" rangeStep=\"0.5\"" },
        { "3", "1", "rangeMin=\"3\" rangeMax=\"3\" rangeStep=\"1\"" },
        { "3.125", "1", "rangeMin=\"3.125\" rangeMax=\"3.125\" rangeStep=\"1\"" },
        { "1.5", "0.001", "rangeMin=\"1.500\" rangeMax=\"1.500\" rangeStep=\"0.001\"" },
        { "-0", "0", "rangeMin=\"0.000\" rangeMax=\"0.000\" rangeStep=\"0\"" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.min.constData());
        // Each case loads a fresh catalog into the same r, so one case's range cannot leak into
        // the next one's output.
        load(lensArticle("1", "A", range(c.min, c.step)));
        EXPECT_TRUE(written().contains(c.expected)) << written().toStdString();
    }
}

TEST_F(CatalogWriterTest, FeaturesAndFlags)
{
    load(lensArticle("1", "A-RT",
             "<FeatureEnum templateID=\"CLGeom\"><FeatureEnumItem value=\"rt\"/><FeatureEnumItem "
             "value=\"bt\"/>"
             "</FeatureEnum><FeatureEnum templateID=\"TRANSACTIONCODE\"><FeatureEnumItem "
             "value=\"withReturn\"/>"
             "<FeatureEnumItem value=\"withoutReturn\"/></FeatureEnum>",
             "<FeatureEnum templateID=\"Material\"><FeatureEnumItem value=\"Fluorat 30\"/></FeatureEnum>"
             "<FeatureEnum templateID=\"Color\"><FeatureEnumItem value=\"Standard blau\"/>"
             "<FeatureEnumItem value=\"rot\"/></FeatureEnum>"
             "<FeatureEnum templateID=\"Material\"><FeatureEnumItem value=\"Fluorat 60\"/></FeatureEnum>")
            + lensArticle("2", "Austauschlinse B"),
        lensTypeTemplate({ "RT" }));
    r.catalog.setUnvalidTypes({ QStringLiteral("AUSTAUSCH") });
    const QByteArray text = written();
    // The CLGeom items come out upper-cased and gain the BASIS delivery type. The transaction
    // codes and colours keep their order. An address block appears although none was given, and
    // the lens-type template lists RT.
    for (const char *expected : {
             "<FeatureEnum templateID=\"CLGeom\" deliveryTypeID=\"BASIS\"><FeatureEnumItem value=\"RT\"/>"
             "<FeatureEnumItem value=\"BT\"/></FeatureEnum>",
             "<FeatureEnumItem value=\"withReturn\"/><FeatureEnumItem value=\"withoutReturn\"/>",
             "<FeatureEnumItem value=\"Standard blau\"/><FeatureEnumItem value=\"rot\"/>",
             "<Address label=\"Mainaddress\"",
             "<FeatureTemplateEx templateID=\"CLLensType\"><LabeledValue value=\"RT\"/></FeatureTemplateEx>",
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected;
    }
    EXPECT_FALSE(text.contains("Austauschlinse"));
}

TEST_F(CatalogWriterTest, WrittenModelReadsBackEqual)
{
    const QByteArray lists
        = "<FeatureEnum templateID=\"OvalOpticZone\" deliveryTypeID=\"BASIS\">"
          "<FeatureEnumItem value=\"Standard\"/><FeatureEnumItem value=\"oval\"/></FeatureEnum>";
    // The colour names carry a character reference and escaped ampersand and quote entities.
    // Reading the file back must restore the same strings.
    load(lensArticle("1", "A-RT", lists + range("7.25", "0.25"),
             "<FeatureEnum templateID=\"Material\"><FeatureEnumItem value=\"Fluorat 30\"/></FeatureEnum>"
             "<FeatureEnum templateID=\"Color\"><FeatureEnumItem value=\"Standard gr&#252;n\"/>"
             "<FeatureEnumItem value=\"a &amp; &quot;b&quot;\"/></FeatureEnum>",
             "<Relationships><Relationship templateID=\"optionalArticle\" articleID=\"IA_VOZ\"/>"
             "</Relationships>")
            + lensArticle("2", "B"),
        lensTypeTemplate({ "RT" })
            + "<Navigation><NavigationFolder label=\"Unser Angebot\"><NavigationFolder label=\"formstabile "
              "Dodavuvorivad\"><NavigationFolder label=\"G\"><NavigationItem "
              "articleID=\"2\"/><NavigationItem "
              "articleID=\"1\"/></NavigationFolder></NavigationFolder></NavigationFolder></Navigation>");
    const QString path = files.path(QStringLiteral("out.xml"));
    // Writes straight to the path without removing old output, because this test reads the result
    // through a second catalog rather than as bytes.
    r.catalog.setGenerateXML(path);

    RecordingCatalog again;
    again.catalog.setCatalogFile(path);
    EXPECT_TRUE(again.errors.isEmpty());
    // The whole model must survive writing and reading back unchanged.
    EXPECT_EQ(again.catalog.model(), r.catalog.model());
    // QList::value returns an empty default on a missing index, so a lost navigation level fails
    // this count instead of crashing. The innermost folder must keep both of its items.
    EXPECT_EQ(again.catalog.navigation().Folders.value(0).Items.value(0).Items.size(), 2);
    // The first colour's name starts with "Standard" and must still read back as the standard
    // colour.
    EXPECT_TRUE(again.catalog.lensTypes()[0].Materials[0].Colors[0].IsStandard);
}

TEST_F(CatalogWriterTest, FailureIsReportedAndLeavesNoFile)
{
    load(lensArticle("1", "A"));
    // The test never creates the "fehlt" subdirectory, so writing to this path fails.
    const QString path = files.path(QStringLiteral("fehlt/out.xml"));
    r.catalog.setGenerateXML(path);
    ASSERT_EQ(r.errors.size(), 1);
    // The message only has to begin with the fixed text and the path; anything after it is not
    // checked.
    EXPECT_TRUE(
        r.errors[0].startsWith(QStringLiteral("Error while writing the catalog-file (%1)").arg(path)));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
