// The catalog reader on small inline catalogs.
#include "../malformedxml.h"
#include "catalogtesting.h"
#include "numbers.h"

namespace {

class CatalogReaderTest : public ::testing::Test
{
protected:
    // Writes the bytes under the same file name every time and sets that path as the catalog file,
    // which loads it at once. Calling it again reloads over the previous model.
    void load(const QByteArray &xml)
    {
        r.catalog.setCatalogFile(files.write(QStringLiteral("Catalog.XML"), xml));
    }
    // Uses at(), so callers first check lensCounter() to keep the index in range.
    const TContactLensType &lens(int index) { return r.catalog.lensTypes().at(index); }

    // Owns the files that load() and the tests write.
    CatalogFiles files;
    // Holds the catalog under test; the tests read its recorded messages from r.errors and
    // r.loads.
    RecordingCatalog r;
};

// Builds one FeatureEnum element with one FeatureEnumItem per value, in the order given. Template
// id, delivery type and values go in unescaped, so they must hold no quote or ampersand. For
// example, enumFeature("CLType", { "hard" }) gives a BASIS CLType enum with the single item
// "hard".
QByteArray enumFeature(
    const QByteArray &templateId, const QList<QByteArray> &values, const QByteArray &deliveryType = "BASIS")
{
    QByteArray xml
        = "<FeatureEnum templateID=\"" + templateId + "\" deliveryTypeID=\"" + deliveryType + "\">";
    for (const QByteArray &value : values)
        xml += "<FeatureEnumItem value=\"" + value + "\"/>";
    return xml + "</FeatureEnum>";
}

// The Color enum is added only when colours are given, right after its Material enum. The tests
// rely on a colour enum that follows a material attaching to that material.
QByteArray material(const QByteArray &name, const QList<QByteArray> &colors)
{
    QByteArray xml = enumFeature("Material", { name }, "MATERIAL");
    if (!colors.isEmpty())
        xml += enumFeature("Color", colors, "MATERIAL");
    return xml;
}

// With a lens-type table, a name ending in "-" and a listed code splits into TypeName and an
// upper-cased Variation ("Xyz-rt" gives Xyz and RT). Every other name becomes TypeName,
// upper-cased as a whole, with an empty Variation. That covers names without a table, a second
// hyphen ("Xy-z-RT"), an unlisted code ("RT2") and "Aqua-TO".
TEST_F(CatalogReaderTest, NamesSplitIntoTypeAndCodeOnlyWithTheTemplate)
{
    struct Case
    {
        QByteArray name;
        bool withTemplate;
        const char *typeName;
        const char *variation;
    };
    const Case cases[] = {
        { "Abc-RT", true, "Abc", "RT" }, { "Abc-BT", true, "Abc", "BT" }, { "Abc-RT", false, "ABC-RT", "" },
        { "Xyz-rt", true, "Xyz", "RT" }, { "Xy-z-RT", true, "XY-Z-RT", "" },
        { "Xyz-RT2", true, "XYZ-RT2", "" }, { "Ab-BTX", true, "Ab", "BTX" },
        { "Aqua-TO", true, "AQUA-TO", "" }, // a soft design word, not a lens-type code
    };
    // Each case reloads the fixture's catalog, so nothing carries over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.constData());
        const QByteArray table
            = c.withTemplate ? lensTypeTemplate({ "RT", "BT", "BTX", "TO", "RT" }) : QByteArray();
        // A second article follows, so that the article under test is not the last one in the
        // file.
        load(catalogXml(lensArticle("1", c.name) + lensArticle("2", "Other"), table));
        ASSERT_EQ(r.catalog.lensCounter(), 2);
        EXPECT_EQ(lens(0).TypeName, QString::fromUtf8(c.typeName));
        EXPECT_EQ(lens(0).Variation, QString::fromUtf8(c.variation));
    }
}

// A dropped article and an article that is not a contact lens must leave nothing on the lens type
// kept before them. That covers their enum features, ranges, materials and optional-article
// relationships.
TEST_F(CatalogReaderTest, FilteredAndNonLensArticlesLeaveNoTrace)
{
    // The entry has spaces and is lower case, yet it still drops "Kerafit AUSTAUSCH-RT". The
    // TypeFilter test below shows that entries are trimmed and matched without regard to a–z case.
    r.catalog.setUnvalidTypes({ QStringLiteral("  austausch ") });
    const QByteArray relationships
        = "<Relationships><Relationship templateID=\"optionalArticle\" articleID=\"IA_X\"/></Relationships>";
    load(catalogXml(
        lensArticle("1", "Kerafit-RT", enumFeature("CLType", { "hard" }), material("Fluorat 30", { "klar" }))
        // filtered by name
        + lensArticle("2", "Kerafit AUSTAUSCH-RT", enumFeature("CLType", { "soft" }),
            material("Fluorat 60", {}), relationships)
        // not a contact lens: its features belong to nobody
        + "<Article id=\"3\" name=\"Gravur\"><Relationships><Relationship templateID=\"optionalArticle\" "
          "articleID=\"IA_Y\"/></Relationships><Features>"
        + enumFeature("ArticleType", { "option" }) + enumFeature("CLType", { "soft" })
        + "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"1\"/></Features>"
          "<DeliveryRanges><DeliveryRange><Features>"
        + material("Fluorat 92", { "rot" }) + "</Features></DeliveryRange></DeliveryRanges></Article>"));

    ASSERT_EQ(r.catalog.lensCounter(), 1);
    const TContactLensType &kept = lens(0);
    // CLType is stored upper-cased, so "hard" reads back as "HARD".
    EXPECT_EQ(kept.CLType, u"HARD");
    // The Diameter range of the non-lens article 3 is not added to the kept lens.
    EXPECT_TRUE(kept.Variations.isEmpty());
    EXPECT_TRUE(kept.OptionalArticles.isEmpty());
    // There is only the kept article's own material. Neither Fluorat 60 of the dropped article nor
    // Fluorat 92 from article 3's delivery range is added.
    ASSERT_EQ(kept.Materials.size(), 1);
    EXPECT_EQ(kept.Materials[0].Colors.size(), 1);
    // The dropped article is still announced while loading; dropping it is not an error (next
    // line).
    EXPECT_TRUE(r.loads.contains(u"Loading article [Kerafit AUSTAUSCH-RT] ..."));
    EXPECT_TRUE(r.errors.isEmpty());
}

// When every number of a FeatureValue reads, it makes one EDIT field. A number that does not read
// reports exactly one parse error and drops only that field, never its variation.
TEST_F(CatalogReaderTest, RangesAreTakenWholeOrReported)
{
    struct Case
    {
        QByteArray attributes;
        bool error;
        int fields; // in the one variation
        const char *id;
        const char *datField;
    };
    // Failing cases: "7,5" with '.' as the separator, a step of "fein", and trailing bytes after
    // the number. Without a templateID the field still loads with an empty Id and the DatField
    // "none". A lower-case "diameter" gives no field and no error.
    const Case cases[] = {
        { "templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7.5\" rangeMax=\"10\" "
          "rangeStep=\"0.05\"",
            false, 1, "Diameter", "dg" },
        { "templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7,5\" rangeMax=\"10\"", true, 0, "",
            "" },
        { "templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7.5\" rangeStep=\"fein\"", true, 0, "",
            "" },
        { "templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7.5\xc2\xa0\"", true, 0, "", "" },
        { "deliveryTypeID=\"BASIS\" rangeMin=\"1\"", false, 1, "", "none" },
        { "templateID=\"diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"1\"", false, 0, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes.constData());
        // Errors are cleared each round, so that only this load's messages are compared.
        r.errors.clear();
        load(catalogXml(
            lensArticle("1", "A-RT", "<FeatureValue " + c.attributes + "/>") + lensArticle("2", "B")));
        EXPECT_EQ(
            r.errors, c.error ? QStringList { "Error while parsing the catalog-file !..." } : QStringList());
        // The variation stands even when its field fails.
        const QList<TVariation> &variations = lens(0).Variations;
        ASSERT_EQ(variations.size(), 1);
        ASSERT_EQ(variations[0].Fields.size(), c.fields);
        if (c.fields) {
            EXPECT_EQ(variations[0].Fields[0].Id, QString::fromUtf8(c.id));
            EXPECT_EQ(variations[0].Fields[0].DatField, QString::fromUtf8(c.datField));
            EXPECT_EQ(variations[0].Fields[0].Kind, u"EDIT");
        }
    }
    // Reloads the first, readable case to check the three parsed numbers.
    load(catalogXml(lensArticle("1", "A-RT",
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7.5\" "
        "rangeMax=\"10\" rangeStep=\"0.05\"/>")));
    const TDataFields &field = lens(0).Variations[0].Fields[0];
    EXPECT_DOUBLE_EQ(field.MinValue, 7.5);
    EXPECT_DOUBLE_EQ(field.MaxValue, 10);
    EXPECT_DOUBLE_EQ(field.RoundTo, 0.05);

    // With ',' as separator the same catalog text fails and "7,5" reads.
    r.catalog.setSeparator(u',');
    load(catalogXml(lensArticle(
        "1", "A-RT", "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7,5\"/>")));
    EXPECT_DOUBLE_EQ(lens(0).Variations[0].Fields[0].MinValue, 7.5);
    r.catalog.setSeparator(u'.');
}

// A variation takes its place in file order from its first feature, whether
// or not that feature's field can be read.
TEST_F(CatalogReaderTest, VariationsKeepTheFileOrderWhenARangeFails)
{
    // Trace: the SPEZIAL Diameter fails on "7,5" but still opens the SPEZIAL variation first. The
    // BASIS Diameter opens a second one. The SPEZIAL Sphere then joins the first variation. The
    // result is [SPEZIAL: Sphere] and [BASIS: Diameter], with one error.
    load(catalogXml(lensArticle("1", "A-RT",
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"SPEZIAL\" rangeMin=\"7,5\"/>"
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"7.5\"/>"
        "<FeatureValue templateID=\"Sphere\" deliveryTypeID=\"SPEZIAL\" rangeMin=\"-10\"/>")));
    EXPECT_EQ(r.errors, QStringList { "Error while parsing the catalog-file !..." });
    const QList<TVariation> &variations = lens(0).Variations;
    ASSERT_EQ(variations.size(), 2);
    EXPECT_EQ(variations[0].DeliveryTypeID, u"SPEZIAL");
    ASSERT_EQ(variations[0].Fields.size(), 1);
    EXPECT_EQ(variations[0].Fields[0].Id, u"Sphere");
    EXPECT_EQ(variations[1].DeliveryTypeID, u"BASIS");
    EXPECT_EQ(variations[1].Fields.size(), 1);
}

// One error comes from article 0, which has no name and so is not counted. The other comes from
// the FeatureValue without a deliveryTypeID. Article A still loads, without variations, and B
// follows as the second lens type.
TEST_F(CatalogReaderTest, MissingRequiredAttributesFailOnlyTheirElement)
{
    load(catalogXml("<Article id=\"0\"><Features>" + enumFeature("ArticleType", { "contactlenses" })
        + "</Features></Article>"
        + lensArticle("1", "A", "<FeatureValue templateID=\"Diameter\" rangeMin=\"1\"/>")
        + lensArticle("2", "B")));
    EXPECT_EQ(r.errors.size(), 2);
    ASSERT_EQ(r.catalog.lensCounter(), 2);
    EXPECT_EQ(lens(0).Name, u"A");
    EXPECT_TRUE(lens(0).Variations.isEmpty());
}

// The CLGeom items become "RT;BT;": upper-cased, each followed by ';'. The two OvalOpticZone
// enums, one with "basis" and one with "BASIS", end up in a single LIST field of the BASIS
// variation with Id and DatField OVALOPTICZONE and all three items in file order. A second
// variation keeps the lower-case "basis" as written.
TEST_F(CatalogReaderTest, ListFeaturesKeepTheirValuesAsWritten)
{
    load(catalogXml(lensArticle("1", "A-RT",
        enumFeature("OvalOpticZone", { "Standard", "oval 0.4" }, "basis")
            + enumFeature("CLGeom", { "rt", "bt" })
            + "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"basis\"/>"
            + enumFeature("OVALOPTICZONE", { "oval 0.8" }, "BASIS"))));
    const TContactLensType &a = lens(0);
    EXPECT_EQ(a.CLGeom, u"RT;BT;");
    ASSERT_EQ(a.Variations.size(), 2);
    EXPECT_EQ(a.Variations[0].DeliveryTypeID, u"BASIS");
    EXPECT_EQ(a.Variations[1].DeliveryTypeID, u"basis");
    ASSERT_EQ(a.Variations[0].Fields.size(), 1);
    const TDataFields &list = a.Variations[0].Fields[0];
    EXPECT_EQ(list.Id, u"OVALOPTICZONE");
    EXPECT_EQ(list.DatField, u"OVALOPTICZONE");
    EXPECT_EQ(list.Kind, u"LIST");
    const QList<TDatListItem> expected { { "Standard", "Standard" }, { "oval 0.4", "oval 0.4" },
        { "oval 0.8", "oval 0.8" } };
    EXPECT_EQ(list.ListItems, expected);
}

// The colour enum before any material is dropped. Of Fluorat 30's four colours three remain:
// "Standard blau" loses its prefix, "rot" and "Standard rot" give one entry, and "Standardgrün",
// which has no space, keeps its whole name.
TEST_F(CatalogReaderTest, ColoursAndStandardColours)
{
    load(catalogXml(
        lensArticle("1", "A", enumFeature("TRANSACTIONCODE", { "WITHRETURN WITHOUTRETURN" }),
            enumFeature("Color", { "Standard lila" }, "MATERIAL") // before any material
                + material("Fluorat 30", { "Standard blau", "rot", "Standard rot", "Standardgrün" })
                + material("Fluorat 60", {}))
        + lensArticle("2", "B")));
    const TContactLensType &a = lens(0);
    // A single TRANSACTIONCODE value naming both words sets both flags.
    EXPECT_TRUE(a.WithReturn);
    EXPECT_TRUE(a.WithoutReturn);
    // When an article has no transaction code, WithReturn defaults to true and WithoutReturn to
    // false.
    EXPECT_TRUE(lens(1).WithReturn); // no transaction code at all
    EXPECT_FALSE(lens(1).WithoutReturn);
    ASSERT_EQ(a.Materials.size(), 2);
    const QList<TMaterialColor> expected {
        { "blau", "blau", true },
        { "rot", "rot", true },
        { "Standardgrün", "Standardgrün", true },
    };
    EXPECT_EQ(a.Materials[0].Colors, expected);
    EXPECT_TRUE(a.Materials[1].Colors.isEmpty());
}

// The root folder's label and the folders it wraps are inserted unescaped.
QByteArray navigation(const QByteArray &rootLabel, const QByteArray &folders)
{
    return "<Navigation><NavigationFolder label=\"" + rootLabel + "\">" + folders
        + "</NavigationFolder></Navigation>";
}

// A group is a folder holding one NavigationItem per article id, in the order given.
QByteArray group(const QByteArray &label, const QList<QByteArray> &ids)
{
    QByteArray xml = "<NavigationFolder label=\"" + label + "\">";
    for (const QByteArray &id : ids)
        xml += "<NavigationItem articleID=\"" + id + "\"/>";
    return xml + "</NavigationFolder>";
}

// A folder wraps groups that are already built; it adds no items of its own.
QByteArray folder(const QByteArray &label, const QByteArray &groups)
{
    return "<NavigationFolder label=\"" + label + "\">" + groups + "</NavigationFolder>";
}

// Trace: "Zubehör" is not a valid folder and goes. Items 99 and 98 name no article, and item 3
// names a filtered one. "Austauschlinsen" disappears while "Leer", whose only item is also
// missing, stays as an empty group, so the group is dropped because its label holds the filtered
// fragment.
TEST_F(CatalogReaderTest, NavigationTakesValidFoldersAndLoadedArticles)
{
    r.catalog.setUnvalidTypes({ QStringLiteral("Austausch") });
    const QByteArray articles = lensArticle("1", "Zeta-RT") + lensArticle("2", "Alpha-RT")
        + lensArticle("3", "Kerafit Austausch") + lensArticle("4", "beta");
    const QByteArray tree = navigation("Unser Angebot",
        folder("formstabile Dodavuvorivad",
            group("Kerafit", { "99", "1", "2", "4" }) + group("Austauschlinsen", { "3" })
                + group("Leer", { "98" }))
            + folder("Zubehör", group("Pflege", { "1", "2" })) // not a valid folder
            + folder("weiche dodavuvorivad", group("Aquamed", { "4" })));
    load(catalogXml(articles, tree));

    const TNavigation &nav = r.catalog.navigation();
    EXPECT_EQ(nav.Label, u"Unser Angebot");
    ASSERT_EQ(nav.Folders.size(), 2);
    EXPECT_EQ(nav.Folders[1].Label, u"weiche dodavuvorivad");
    const QList<TNavigationItems> &groups = nav.Folders[0].Items;
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].Label, u"Kerafit");
    // The items are sorted by name without regard to case: "beta" falls between "Alpha-RT" and
    // "Zeta-RT", although 'Z' sorts before 'b' in plain code order.
    const QList<TNavigationItemDescr> sorted { { "2", "Alpha-RT" }, { "4", "beta" }, { "1", "Zeta-RT" } };
    EXPECT_EQ(groups[0].Items, sorted);
    EXPECT_EQ(groups[1].Label, u"Leer");
    EXPECT_TRUE(groups[1].Items.isEmpty());
    // This is the message text exactly as the catalog emits it.
    EXPECT_TRUE(r.loads.contains(u"Including article names in navigation sturcture ..."));

    // The root is found by its exact label only; a second load replaces the tree.
    load(catalogXml(
        articles, navigation("unser angebot", folder("formstabile Dodavuvorivad", group("K", { "1" })))));
    EXPECT_TRUE(r.catalog.navigation().Folders.isEmpty());
    EXPECT_TRUE(r.catalog.navigation().Label.isEmpty());
}

// An item is taken when a lens type read before it has its exact id; it is
// named after the last lens type whose id equals its own with a to z
// upper-cased, wherever that lens type stands.
TEST_F(CatalogReaderTest, NavigationItemsNameTheLastLensTypeWithTheirId)
{
    // Trace: items 7, k1, K1 and k2 are read before the second <Articles>, whose 8 and a last 7
    // come after the tree. k1 and K1 both upper-case to K1, and the last lens type with that id is
    // Gross-RT. k2 has no exact match, since only K2 was read. 8 comes after the items. 7 takes
    // Letzt-RT, read after the tree. Sorted by name, this gives Gross, Gross, Letzt.
    const QByteArray tree = navigation("Unser Angebot",
        folder("formstabile Dodavuvorivad", group("Kerafit", { "7", "k1", "K1", "k2", "8" })));
    load(catalogXml(lensArticle("7", "Erst-RT") + lensArticle("k1", "Klein-RT")
            + lensArticle("K1", "Gross-RT") + lensArticle("7", "Zweit-RT") + lensArticle("K2", "Anders-RT"),
        tree + "<Articles>" + lensArticle("8", "Spaet-RT") + lensArticle("7", "Letzt-RT") + "</Articles>"));
    ASSERT_EQ(r.catalog.navigation().Folders.size(), 1);
    const QList<TNavigationItemDescr> items { { "k1", "Gross-RT" }, { "K1", "Gross-RT" },
        { "7", "Letzt-RT" } };
    EXPECT_EQ(r.catalog.navigation().Folders[0].Items.value(0).Items, items);

    // Ids without a to z are one key for both.
    load(catalogXml(lensArticle("5", "Fuenf-RT") + lensArticle("6", "Sechs-RT") + lensArticle("5", "Neu-RT"),
        navigation("Unser Angebot", folder("formstabile Dodavuvorivad", group("K", { "6", "5", "9" })))));
    const QList<TNavigationItemDescr> digits { { "5", "Neu-RT" }, { "6", "Sechs-RT" } };
    EXPECT_EQ(r.catalog.navigation().Folders.value(0).Items.value(0).Items, digits);
}

TEST_F(CatalogReaderTest, EveryLoadStartsFromACleanState)
{
    // The first file ends inside an article's delivery range; the second
    // file's features before its lens-type item and its id-less article must
    // not pick anything up from it.
    load(catalogXml(lensArticle("1", "A", {}, material("Fluorat 30", {})), lensTypeTemplate({ "RT" })));
    ASSERT_EQ(lens(0).Materials.size(), 1);
    // The CLType here comes before the ArticleType item, so the lens type gets no CLType. The
    // article has no id, so Id stays empty rather than taking one from the first file.
    load(catalogXml("<Article name=\"B-RT\"><Features>" + enumFeature("CLType", { "hard" })
        + enumFeature("ArticleType", { "contactlenses" }) + "</Features></Article>" + lensArticle("2", "C")));
    ASSERT_EQ(r.catalog.lensCounter(), 2);
    EXPECT_TRUE(lens(0).Id.isEmpty());
    EXPECT_TRUE(lens(0).CLType.isEmpty());
    // The first file's table is gone, so the name is not split.
    EXPECT_EQ(lens(0).TypeName, u"B-RT"); // no template in this file
    EXPECT_TRUE(r.catalog.lensTypeTable().isEmpty());
}

TEST_F(CatalogReaderTest, EachLensTypeKeepsItsOwnFeaturesWhenArticlesRepeatThem)
{
    // Lens types with the same features share one copy of their lists; one
    // differing bound, colour or option gives a lens type lists of its own,
    // and an article's second lens-type item starts a lens type afresh.
    const QByteArray range = "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" "
                             "rangeMin=\"8.5\" rangeMax=\"10\"/>";
    // A and B share these exact features; C changes only the maximum, by replacing "10" with
    // "10.5".
    const QByteArray features = range + enumFeature("OvalOpticZone", { "Standard" });
    const QByteArray colours = material("Fluorat 30", { "Standard blau", "klar" });
    const QByteArray option = "<Relationships><Relationship templateID=\"optionalArticle\" "
                              "articleID=\"IA_VOZ\"/></Relationships>";
    load(catalogXml(lensArticle("1", "A", features, colours, option)
        + lensArticle("2", "B", features, colours, option)
        + lensArticle("3", "C", QByteArray(features).replace("\"10\"", "\"10.5\""),
            material("Fluorat 30", { "klar", "Standard blau" }))
        + "<Article id=\"4\" name=\"D\"><Features>" + enumFeature("ArticleType", { "contactlenses" }) + range
        + enumFeature("ArticleType", { "contactlenses" }) + enumFeature("OvalOpticZone", { "oval" })
        + "</Features></Article>"));
    // Five lens types: A, B and C, plus two from D, because D's second ArticleType item starts a
    // new lens type.
    ASSERT_EQ(r.catalog.lensCounter(), 5);
    EXPECT_EQ(lens(0).Variations, lens(1).Variations);
    EXPECT_EQ(lens(0).Materials, lens(1).Materials);
    EXPECT_EQ(lens(1).OptionalArticles, QStringList { "IA_VOZ" });

    const TContactLensType &c = lens(2);
    ASSERT_EQ(c.Variations.size(), 1);
    ASSERT_EQ(c.Variations[0].Fields.size(), 2);
    EXPECT_DOUBLE_EQ(c.Variations[0].Fields[0].MaxValue, 10.5);
    EXPECT_DOUBLE_EQ(lens(0).Variations[0].Fields[0].MaxValue, 10);
    ASSERT_EQ(c.Materials.size(), 1);
    // C keeps its own colour order, with "klar" first, which differs from A's order.
    EXPECT_EQ(c.Materials[0].Colors[0].Name, u"klar");
    EXPECT_TRUE(c.OptionalArticles.isEmpty());

    ASSERT_EQ(lens(3).Variations.size(), 1);
    ASSERT_EQ(lens(3).Variations[0].Fields.size(), 1);
    // D's first lens type has only the range, as an EDIT field. Its second has only OvalOpticZone,
    // as a LIST field; the range read before the second item does not carry over.
    EXPECT_EQ(lens(3).Variations[0].Fields[0].Kind, u"EDIT");
    ASSERT_EQ(lens(4).Variations.size(), 1);
    ASSERT_EQ(lens(4).Variations[0].Fields.size(), 1);
    EXPECT_EQ(lens(4).Variations[0].Fields[0].Kind, u"LIST");
}

// A missing file reports and changes neither the file name nor the model. A file that exists but
// does not load reports a loading error and becomes the catalog file, yet the model and the count
// stay those of the last good load.
TEST_F(CatalogReaderTest, MissingAndMalformedFilesLeaveTheModel)
{
    load(catalogXml(lensArticle("1", "A") + lensArticle("2", "B")));
    const QString loaded = r.catalog.catalogFile();
    const CatalogModel before = r.catalog.model();

    const QString missing = files.path(QStringLiteral("nirgends.xml"));
    r.catalog.setCatalogFile(missing);
    EXPECT_EQ(r.errors.last(),
        QStringLiteral("The file (%1) does not exist or is not available !...").arg(missing));
    EXPECT_EQ(r.catalog.catalogFile(), loaded);

    // The contents are an unclosed element, two roots, an empty file, and an encoding declaration
    // the reader does not take.
    const QByteArray broken[] = {
        "<Catalog><Articles></Catalog>",
        "<Catalog/><Catalog/>",
        "",
        "<?xml version=\"1.0\" encoding=\"koi8-r\"?><Catalog/>",
    };
    for (const QByteArray &content : broken) {
        const QString path = files.write(QStringLiteral("kaputt.xml"), content);
        r.catalog.setCatalogFile(path);
        EXPECT_EQ(
            r.errors.last(), QStringLiteral("Error while loading the catalog-file (%1) !...").arg(path));
        EXPECT_EQ(r.catalog.catalogFile(), path);
        EXPECT_EQ(r.catalog.model(), before);
        EXPECT_EQ(r.catalog.lensCounter(), 2);
    }
}

TEST(CatalogReaderStrictness, NotWellFormedFilesLoadNothing)
{
    // Drops what stands before the root tag. The offset is taken from an empty catalog, so the cut
    // is right only while catalogXml writes the same text before <Catalog> whatever the articles
    // are.
    const QByteArray root
        = catalogXml(lensArticle("1", "K@ln-RT")).sliced(catalogXml({}).indexOf("<Catalog"));
    for (const MalformedXml &c : malformedAround(root)) {
        SCOPED_TRACE(c.name);
        // Each malformed variant gets fresh files and a fresh catalog. The test then expects
        // exactly one error, an empty model and a count of zero.
        CatalogFiles files;
        RecordingCatalog r;
        const QString path = files.write(QStringLiteral("Catalog.XML"), c.bytes);
        r.catalog.setCatalogFile(path);
        EXPECT_EQ(r.errors,
            QStringList { QStringLiteral("Error while loading the catalog-file (%1) !...").arg(path) });
        EXPECT_EQ(r.catalog.model(), CatalogModel());
        EXPECT_EQ(r.catalog.lensCounter(), 0);
    }
}

TEST_F(CatalogReaderTest, SingleByteFilesAreDecoded)
{
    // Both single-byte encodings are read before templates are looked up: the decoded template id
    // maps to DatField "r02" and the colour comes back as "grün".
    for (const char *encoding : { "ISO-8859-1", "windows-1252" }) {
        SCOPED_TRACE(encoding);
        // "1. Radius 180°" and "grün" in a single-byte code page.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding)
            + "\"?><Catalog><Articles>"
            + lensArticle("1", "A-RT",
                "<FeatureValue templateID=\"1. Radius 180\xB0\" deliveryTypeID=\"BASIS\"/>",
                material("Fluorat 30", { "gr\xFCn" }))
            + lensArticle("2", "B") + "</Articles></Catalog>";
        load(xml);
        // On failure, prints every recorded error joined by '|'.
        ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
        ASSERT_EQ(lens(0).Variations.size(), 1);
        ASSERT_EQ(lens(0).Variations[0].Fields.size(), 1);
        EXPECT_EQ(lens(0).Variations[0].Fields[0].DatField, u"r02");
        EXPECT_EQ(lens(0).Materials[0].Colors[0].Name, QString::fromUtf8("grün"));
    }
    // This checks that windows-1252 is not read as ISO-8859-1 in the byte range where the two
    // differ.
    load("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Catalog><Articles>"
        + lensArticle("1", "Euro \x80 \x96 Linse") + "</Articles></Catalog>");
    EXPECT_EQ(lens(0).Name, QString::fromUtf8("Euro € – Linse"));
}

TEST_F(CatalogReaderTest, TheWalkSkipsMarkupAndResolvesNoEntities)
{
    // The document type with an external entity, the comments and the processing instruction are
    // skipped. The commented-out Article adds no lens type, and the entity in descr is not
    // expanded from the file.
    const QByteArray xml
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE Catalog [<!ENTITY geheim SYSTEM \"file:///etc/passwd\">]>\n"
          "<!-- Kopf --><?orba hinweis?><Catalog><Articles><!-- <Article name=\"X\"/> -->"
          "<Article id=\"1\" name=\"A\" descr=\"&geheim;\"><Features>"
        + enumFeature("ArticleType", { "contactlenses" }) + "</Features></Article></Articles></Catalog>";
    load(xml);
    EXPECT_EQ(r.catalog.lines(), 5);
    ASSERT_EQ(r.catalog.lensCounter(), 1);
    EXPECT_FALSE(lens(0).Descr.contains(u"root:"));

    // Nesting far deeper than any stack would take.
    constexpr int depth = 200000;
    QByteArray deep = "<Catalog>";
    for (int i = 0; i < depth; ++i)
        deep += "<x>";
    for (int i = 0; i < depth; ++i)
        deep += "</x>";
    load(deep + "</Catalog>");
    EXPECT_EQ(r.catalog.lensCounter(), 0);
}

// The separator starts as QChar(0). Only '.' and ',' are taken; any other value leaves both the
// catalog's separator and Numbers' separator unchanged.
TEST(CatalogProperties, SeparatorAcceptsOnlyPointAndComma)
{
    TXMLCatalog catalog;
    EXPECT_EQ(catalog.separator(), QChar(0));
    // Setting the global separator first gives the check below a known value that an ignored call
    // must not change.
    Numbers::setDecimalSeparator(u'.');
    for (QChar ignored : { QChar(u';'), QChar(u'x'), QChar(0) }) {
        catalog.setSeparator(ignored);
        EXPECT_EQ(catalog.separator(), QChar(0));
        EXPECT_EQ(Numbers::decimalSeparator(), u'.');
    }
    catalog.setSeparator(u',');
    EXPECT_EQ(catalog.separator(), u',');
    EXPECT_EQ(Numbers::decimalSeparator(), u',');
    // Puts back the process-wide separator for the tests that follow.
    catalog.setSeparator(u'.');
}

// Each call to a setter emits its signal, even when the text is the same. The last error text can
// be read through the ErrorMsg property.
TEST(CatalogProperties, EveryMessageWriteIsAnEvent)
{
    TXMLCatalog catalog;
    int errors = 0;
    int loads = 0;
    QObject::connect(&catalog, &TXMLCatalog::OnError, [&] { ++errors; });
    QObject::connect(&catalog, &TXMLCatalog::OnLoad, [&] { ++loads; });
    catalog.setErrorMsg(QStringLiteral("x"));
    catalog.setErrorMsg(QStringLiteral("x"));
    catalog.setLoadMsg(QStringLiteral("y"));
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(catalog.property("ErrorMsg").toString(), u"x");
}

// Entries match anywhere in the trimmed name, a to z in either case; an entry
// that starts beyond ASCII matches only its own spelling of that letter.
TEST(TypeFilter, MatchesEntriesAnywhereInTheName)
{
    // Trace: "Kerafit Austaus" passes because a partial entry does not match. "Kera änderung"
    // passes because "Ä" matches only itself. "ÄÄnderung" fails because it contains "Änderung".
    // "Torisch 180°X" fails on "°x". The empty entry drops nothing, as every passing name shows.
    const CatalogReader::TypeFilter filter(
        { QStringLiteral(" austausch "), QStringLiteral("Änderung"), QStringLiteral("°x"), QString() });
    struct Case
    {
        const char *name;
        bool passes;
    };
    const Case cases[] = {
        { "Kerafit-RT", true },
        { "Kerafit AUSTAUSCH-RT", false },
        { "Austausch", false },
        { "  kerafit austauschlinse ", false },
        { "Kerafit Austaus", true },
        { "Kera ÄNDERUNG-RT", false },
        { "Kera Änderung", false },
        { "Kera änderung", true },
        { "ÄÄnderung", false },
        { "Torisch 180°X", false },
        { "Torisch 180°", true },
        { "", true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(filter.passes(QString::fromUtf8(c.name)), c.passes) << c.name;
    // With an empty list, every name passes.
    EXPECT_TRUE(CatalogReader::TypeFilter({}).passes(QStringLiteral("Austausch")));
}

// setUnvalidTypes copies its list: changing the local list to "BETA" after the call still drops
// "Alpha", matched without regard to case. Only setting it again drops "Beta".
TEST_F(CatalogReaderTest, FilterListsAreCopiedWhenSet)
{
    QStringList fragments { QStringLiteral("ALPHA") };
    r.catalog.setUnvalidTypes(fragments);
    fragments[0] = QStringLiteral("BETA");
    const QByteArray xml = catalogXml(lensArticle("1", "Alpha") + lensArticle("2", "Beta"));
    load(xml);
    ASSERT_EQ(r.catalog.lensCounter(), 1);
    EXPECT_EQ(lens(0).Name, u"Beta");

    r.catalog.setUnvalidTypes(fragments);
    load(xml);
    ASSERT_EQ(r.catalog.lensCounter(), 1);
    EXPECT_EQ(lens(0).Name, u"Alpha");
}

TEST(CatalogTemplates, ShortFieldNames)
{
    // Mapping is case-sensitive: "RadiusBasecurve" gives r0, while the lower-case spelling comes
    // back unchanged. Two different ids map to the same r11, and an empty id gives "none".
    const std::pair<QString, QString> cases[] = {
        { QString::fromUtf8("2. Radius 90°"), "r11" },
        { "Radius1Steap", "r11" },
        { "RadiusBasecurve", "r0" },
        { "radiusbasecurve", "radiusbasecurve" },
        { "", "none" },
    };
    for (const auto &[id, expected] : cases)
        EXPECT_EQ(TXMLCatalog::DatFieldOfTemplate(id), expected) << id.toStdString();
}

} // namespace
