// A large catalog is parsed and read in runs of articles on several threads.
// Whatever the file holds, that must give the model, the messages and the
// answer of one reader walking the whole document.
#include "catalogtesting.h"

#include <QStringList>

namespace {

// Everything one load produces; a whole read and a read in runs are compared field by field.
struct Outcome
{
    // The return value of CatalogReader::load, compared as is between the ways of reading.
    std::optional<int> lines;
    CatalogModel model;
    QStringList messages;
    // Set by the fourth reporter callback; it stays 0 when that callback never fires, which the
    // tests take as a whole read.
    int runs = 0;
};

// A model with something of an earlier load in it, which a load replaces or,
// when it fails, keeps.
CatalogModel earlierModel()
{
    CatalogModel model;
    model.CatalogName = QStringLiteral("Früher");
    TContactLensType old;
    old.Name = QStringLiteral("Alt-RT");
    model.LensTypes.append(old);
    model.LensTypeTable = QStringList { QStringLiteral("RT") };
    return model;
}

// Loads into a model that already holds earlierModel(), so both readings must also agree on what a
// failed load leaves in place.
Outcome load(const QString &path, int threads, qsizetype bytesPerPiece = 128 * 1024)
{
    Outcome outcome;
    outcome.model = earlierModel();
    CatalogReader::Settings settings { CatalogConfig::unvalidTypes(), CatalogConfig::validFolders(),
        CatalogConfig::navigationRoot() };
    settings.threads = threads;
    // A minimum of one byte per thread means file size alone never keeps a small test catalog from
    // being split.
    settings.minBytesPerThread = 1;
    settings.bytesPerPiece = bytesPerPiece;
    // Messages, errors prefixed ERROR, the open event as OPENED and the run count all go into
    // outcome, so their order is part of the comparison.
    const CatalogReader::Reporter reporter {
        [&](const QString &text) { outcome.messages.append(text); },
        [&](const QString &text) { outcome.messages.append(QStringLiteral("ERROR ") + text); },
        [&] { outcome.messages.append(QStringLiteral("OPENED")); },
        [&](int runs) { outcome.runs = runs; },
    };
    outcome.lines = CatalogReader::load(path, settings, reporter, outcome.model);
    return outcome;
}

// An article with a numeric id, the default name "Kera <id>-RT", a diameter range plus any extra
// features, and one material enum; article(7) is named Kera 7-RT.
QByteArray article(int id, const QByteArray &name = {}, const QByteArray &features = {})
{
    const QByteArray number = QByteArray::number(id);
    return lensArticle(number, name.isEmpty() ? "Kera " + number + "-RT" : name,
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"9.2\" rangeMax=\"10.4\" "
        "rangeStep=\"0.1\"/>"
            + features,
        "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem value=\"Fluorat "
        "30\"/></FeatureEnum>");
}

// Covers ids from up to but not including to, each on a new line; articles(1, 40) gives 39
// articles.
QByteArray articles(int from, int to)
{
    QByteArray xml;
    for (int id = from; id < to; ++id)
        xml += "\n  " + article(id);
    return xml;
}

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Three nested folders, the innermost holding one item per id; an id need not match an article, as
// 99 in the plain case shows.
QByteArray navigation(const QList<int> &ids)
{
    QByteArray items;
    for (int id : ids)
        items += "<NavigationItem articleID=\"" + QByteArray::number(id) + "\"/>";
    return "<Navigation><NavigationFolder label=\"Unser Angebot\"><NavigationFolder "
           "label=\"formstabile Dodavuvorivad\"><NavigationFolder label=\"Kera\">"
        + items + "</NavigationFolder></NavigationFolder></NavigationFolder></Navigation>";
}

// Puts the RT/BT lens-type table and then the Articles element inside a Catalog root; before goes
// ahead of the table, after goes between Articles and the closing tag.
QByteArray catalog(const QByteArray &inArticles, const QByteArray &before = {}, const QByteArray &after = {})
{
    return declaration + "<Catalog name=\"Groß\" version=\"2\">" + before + lensTypeTemplate({ "RT", "BT" })
        + "<Articles>" + inArticles + "\n</Articles>" + after + "</Catalog>\n";
}

TEST(CatalogRuns, SameOutcomeAsOneReader)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        int runs; // the runs the load is read in; 0: read whole
    };
    // Articles with ids 1 to 39.
    const QByteArray many = articles(1, 40);
    // Two runs cut the text at its middle, here at the Article tag after the
    // padding: where no article starts.
    const QByteArray padding(60000, 'x');
    // Each row puts something into the text that a cut at an Article tag could misread; rows with
    // runs 0 must be read whole, the others in two runs.
    const Case cases[] = {
        { "plain", catalog(many, {}, navigation({ 3, 17, 39, 99 })), 2 },
        { "navigation before the articles", catalog(many, navigation({ 3, 17 })), 2 },
        { "article tag in a comment of the head",
            catalog(many, "<!-- <Article id=\"c\" name=\"Kommentar\"> -->"), 0 },
        { "article tag in a comment among the articles",
            catalog(
                articles(1, 20) + "<!-- " + padding + "<Article id=\"c\" name=\"x\"> -->" + articles(20, 40)),
            0 },
        { "article tag in CDATA",
            catalog(articles(1, 20) + "<Sonstiges><![CDATA[" + padding + "<Article id=\"x\">]]></Sonstiges>"
                + articles(20, 40)),
            0 },
        { "article tag in an attribute",
            catalog(articles(1, 20) + "<Sonstiges a=\"" + padding + "<Article b\"/>" + articles(20, 40)), 0 },
        { "article tag in a processing instruction",
            catalog(articles(1, 20) + "<?pi " + padding + "<Article ?>" + articles(20, 40)), 0 },
        { "supplier among the articles",
            catalog(articles(1, 20)
                + "<Supplier vatID=\"DE2\"><Addresses><Address label=\"Mainaddress\" "
                  "name=\"Mitten\"/></Addresses>"
                  "</Supplier>"
                + articles(20, 40)),
            0 },
        { "navigation among the articles",
            catalog(articles(1, 20) + navigation({ 3, 25 }) + articles(20, 40), {}, navigation({ 3, 25 })),
            0 },
        { "lens-type table among the articles",
            catalog(articles(1, 20) + lensTypeTemplate({ "BTX" }) + articles(20, 40)), 0 },
        { "features after the last article",
            catalog(many
                + "<FeatureEnum templateID=\"CLType\"><FeatureEnumItem value=\"soft\"/></FeatureEnum>"
                  "<DeliveryRanges><DeliveryRange><FeatureEnum templateID=\"Color\" "
                  "deliveryTypeID=\"MATERIAL\">"
                  "<FeatureEnumItem value=\"Standard "
                  "blau\"/></FeatureEnum></DeliveryRange></DeliveryRanges>"),
            2 },
        { "failing elements in the middle",
            catalog(articles(1, 15) + "<Article id=\"x\"><Features/></Article>"
                + article(15, {},
                    "<FeatureValue templateID=\"Sphere\" deliveryTypeID=\"BASIS\" rangeMin=\"a\" "
                    "rangeMax=\"2\"/>"
                    "<FeatureValue templateID=\"Sphere\"/>")
                + articles(16, 40)),
            2 },
        { "nested and upper-case articles",
            catalog(articles(1, 10) + "<ARTICLE id=\"u\" name=\"GROSS-BT\"><Features/></ARTICLE>"
                + lensArticle("n", "Aussen", {}, {}, article(500)) + articles(10, 40)),
            2 },
        { "text and markup between the articles",
            catalog(articles(1, 10) + "Text<?pi x?><!-- k --><Sonstiges a=\"1\"/>" + articles(10, 40)), 2 },
        { "no article", catalog("<Sonstiges/>"), 0 },
        { "one article", catalog(article(1)), 0 },
        { "unclosed element among the articles", catalog(articles(1, 20) + "<Features>" + articles(20, 40)),
            0 },
        { "stray end tag among the articles", catalog(articles(1, 20) + "</Features>" + articles(20, 40)),
            0 },
        { "document type among the articles", catalog(articles(1, 20) + "<!DOCTYPE x>" + articles(20, 40)),
            0 },
        { "declaration among the articles",
            catalog(articles(1, 20) + "<?xml version=\"1.0\"?>" + articles(20, 40)), 0 },
        { "second root after the catalog", catalog(many) + "<Catalog/>", 0 },
    };
    // Every case overwrites the same Catalog.XML.
    CatalogFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write(QStringLiteral("Catalog.XML"), c.xml);
        // One thread gives the reference reading.
        const Outcome whole = load(path, 1);
        // Two threads at the default piece size give the split reading.
        const Outcome inRuns = load(path, 2);
        EXPECT_EQ(inRuns.runs, c.runs);
        EXPECT_EQ(inRuns.lines, whole.lines);
        EXPECT_EQ(inRuns.model, whole.model);
        EXPECT_EQ(inRuns.messages, whole.messages);
        // Pieces of one article each: cut wherever an Article tag stands.
        const Outcome inPieces = load(path, 2, 1);
        EXPECT_EQ(inPieces.lines, whole.lines);
        EXPECT_EQ(inPieces.model, whole.model);
        EXPECT_EQ(inPieces.messages, whole.messages);
        // A single thread never reports runs.
        EXPECT_EQ(whole.runs, 0);
    }
}

TEST(CatalogRuns, LargeCatalogsAreReadInRuns)
{
    CatalogFiles files;
    // 59 articles, with navigation pointing only at the last one.
    const QString path
        = files.write(QStringLiteral("Catalog.XML"), catalog(articles(1, 60), {}, navigation({ 59 })));
    const Outcome whole = load(path, 1);
    const Outcome inRuns = load(path, 4);
    // Four threads with default pieces give one run per thread.
    EXPECT_EQ(inRuns.runs, 4);
    EXPECT_EQ(inRuns.model, whole.model);
    EXPECT_EQ(inRuns.messages, whole.messages);
    // Small pieces make several runs for each thread, taken by whichever
    // thread is free, each with the reader that thread read its last run with.
    const Outcome inPieces = load(path, 4, 1);
    EXPECT_EQ(inPieces.runs, 8);
    EXPECT_EQ(inPieces.model, whole.model);
    EXPECT_EQ(inPieces.messages, whole.messages);
    // One lens type per article: the earlier model's Alt-RT is replaced, not kept.
    ASSERT_EQ(inRuns.model.LensTypes.size(), 59);
    // RT, as in the last article's name Kera 59-RT.
    EXPECT_EQ(inRuns.model.LensTypes.last().Variation, u"RT");
    // The single navigation item, for article 59, must arrive below the first folder's first entry
    // after a split read too.
    EXPECT_EQ(inRuns.model.Navigation.Folders.value(0).Items.value(0).Items.size(), 1);
}

// A large file is searched for its cuts in windows that grow from 4 KiB:
// first and last Article tags on and around their edges still give cuts that
// parse, and the same outcome.
TEST(CatalogRuns, CutsAroundSearchWindowEdges)
{
    const QByteArray body = articles(1, 40);
    // Comments of p and q bytes placed before and after the articles move the first Article tag
    // forward and the last one back by exactly their length.
    auto padded = [&](qsizetype before, qsizetype after) {
        return catalog("<!--" + QByteArray(before, 'p') + "-->" + body, {},
            "<!--" + QByteArray(after, 'q') + "-->" + navigation({ 1, 39 }));
    };
    // Where the tags land with no padding.
    const QByteArray bare = padded(0, 0);
    // Offset of the first Article tag and distance of the last one from the end, both with empty
    // padding comments.
    const qsizetype firstAt = bare.indexOf("<Article ");
    const qsizetype lastFromEnd = bare.size() - bare.lastIndexOf("<Article ");

    CatalogFiles files;
    for (const qsizetype edge : { 4 * 1024, 12 * 1024 - 16 }) {
        // Each edge is probed from ten bytes below it to ten above.
        for (qsizetype shift = -10; shift <= 10; ++shift) {
            SCOPED_TRACE(edge + shift);
            const qsizetype pad = edge + shift;
            // Subtracting the bare offsets puts the tags exactly at pad; for example, if firstAt
            // were 300 and pad 4096, 3796 p bytes would be added.
            const QByteArray xml = padded(pad - firstAt, pad - lastFromEnd);
            ASSERT_EQ(xml.indexOf("<Article "), pad);
            ASSERT_EQ(xml.size() - xml.lastIndexOf("<Article "), pad);
            const QString path = files.write(QStringLiteral("Catalog.XML"), xml);
            const Outcome whole = load(path, 1);
            const Outcome inRuns = load(path, 3);
            EXPECT_GE(inRuns.runs, 2); // a cut off a tag would not parse: the file is read whole
            EXPECT_EQ(inRuns.model, whole.model);
            EXPECT_EQ(inRuns.messages, whole.messages);
        }
    }
}

TEST(CatalogRuns, ShippedAndSingleByteCatalogs)
{
    CatalogFiles files;
    // This name holds a byte above 127, so the declaration is changed to windows-1252, a
    // single-byte encoding.
    QByteArray latin = catalog(articles(1, 10) + article(10, "Gr\xfcn-RT") + articles(11, 20));
    latin.replace("utf-8", "windows-1252");
    // The catalog from ORBA_DATA_DIR, together with the single-byte one written here.
    const QStringList paths { QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"),
        files.write(QStringLiteral("Latin.XML"), latin) };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Outcome whole = load(path, 1);
        const Outcome inRuns = load(path, 3);
        // Both are large enough to split into more than one run on three threads.
        EXPECT_GT(inRuns.runs, 1);
        EXPECT_EQ(inRuns.model, whole.model);
        EXPECT_EQ(inRuns.messages, whole.messages);
    }
}

} // namespace
