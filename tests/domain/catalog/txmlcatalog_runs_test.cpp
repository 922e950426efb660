// A large catalog is parsed and read in runs of articles on several threads.
// Whatever the file holds, that must give the model, the messages and the
// answer of one reader walking the whole document.
#include "catalogtesting.h"

#include <QStringList>

#include <random>

namespace {

// Collects everything one load gives. Messages keep the order the reporter saw them in: errors are
// prefixed "ERROR " and the open callback adds "OPENED". runs stays 0 unless the run callback sets
// it.
struct Outcome
{
    // This is the value CatalogReader::load returns, compared as it is between the single reader
    // and the runs.
    std::optional<int> lines;
    CatalogModel model;
    QStringList messages;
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

// The default piece size, read from a default Settings, so that tests can pass it explicitly next
// to pieces of one byte.
const qsizetype defaultBytesPerPiece = CatalogReader::Settings().bytesPerPiece;

// Every call starts from earlierModel(), so the comparisons also cover what a failing load keeps.
// minBytesPerThread is set to 1 so that even small test files can be read on several threads;
// threads = 1 serves as the single reader that the runs must match.
Outcome load(const QString &path, int threads, qsizetype bytesPerPiece = defaultBytesPerPiece)
{
    Outcome outcome;
    outcome.model = earlierModel();
    CatalogReader::Settings settings { CatalogConfig::unvalidTypes(), CatalogConfig::validFolders(),
        CatalogConfig::navigationRoot() };
    settings.threads = threads;
    settings.minBytesPerThread = 1;
    settings.bytesPerPiece = bytesPerPiece;
    // All callbacks append to one list, so both the order and the text of messages are compared.
    const CatalogReader::Reporter reporter {
        [&](const QString &text) { outcome.messages.append(text); },
        [&](const QString &text) { outcome.messages.append(QStringLiteral("ERROR ") + text); },
        [&] { outcome.messages.append(QStringLiteral("OPENED")); },
        [&](int runs) { outcome.runs = runs; },
    };
    outcome.lines = CatalogReader::load(path, settings, reporter, outcome.model);
    return outcome;
}

// The name defaults to "Kera <id>-RT". Every article gets the same Diameter range and the Fluorat
// 30 material, plus any extra features given.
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

// Article ids run from from to to - 1, and each article starts a new line, so line numbers differ
// from article to article.
QByteArray articles(int from, int to)
{
    QByteArray xml;
    for (int id = from; id < to; ++id)
        xml += "\n  " + article(id);
    return xml;
}

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The items sit in one group "Kera" under the folder "formstabile Dodavuvorivad" below the root
// "Unser Angebot". Ids are written in the order given.
QByteArray navigation(const QList<int> &ids)
{
    QByteArray items;
    for (int id : ids)
        items += "<NavigationItem articleID=\"" + QByteArray::number(id) + "\"/>";
    return "<Navigation><NavigationFolder label=\"Unser Angebot\"><NavigationFolder "
           "label=\"formstabile Dodavuvorivad\"><NavigationFolder label=\"Kera\">"
        + items + "</NavigationFolder></NavigationFolder></NavigationFolder></Navigation>";
}

// before goes right after the Catalog start tag and ahead of the RT/BT table; after goes between
// the end of Articles and the end of Catalog.
QByteArray catalog(const QByteArray &inArticles, const QByteArray &before = {}, const QByteArray &after = {})
{
    return declaration + "<Catalog name=\"Groß\" version=\"2\">" + before + lensTypeTemplate({ "RT", "BT" })
        + "<Articles>" + inArticles + "\n</Articles>" + after + "</Catalog>\n";
}

// Each catalog is loaded by one reader, by two threads with default pieces, and by two threads
// with one-byte pieces. All three must agree on lines, model and messages. runs is also checked,
// so that files which must be read whole do not sneak through as runs.
TEST(CatalogRuns, SameOutcomeAsOneReader)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        int runs; // the runs the load is read in; 0: read whole
    };
    const QByteArray many = articles(1, 40);
    // Two runs cut the text at its middle, here at the Article tag after the
    // padding: where no article starts.
    const QByteArray padding(60000, 'x');
    // A case with 0 runs is read whole. That happens when an Article tag stands where no article
    // starts (in a comment, CDATA, an attribute or a processing instruction), when there is no
    // article or only one, when the navigation, the lens-type table or the supplier lies among the
    // articles, and when the markup there is broken. Cases with 2 runs include errors, nesting and
    // text between the articles, whose messages must come out in the same order.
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
    CatalogFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write(QStringLiteral("Catalog.XML"), c.xml);
        const Outcome whole = load(path, 1);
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
        // The single reader never reports runs.
        EXPECT_EQ(whole.runs, 0);
    }
}

TEST(CatalogRuns, LargeCatalogsAreReadInRuns)
{
    CatalogFiles files;
    // 59 articles with navigation to the last one: the item must find an article read in the last
    // run.
    const QString path
        = files.write(QStringLiteral("Catalog.XML"), catalog(articles(1, 60), {}, navigation({ 59 })));
    const Outcome whole = load(path, 1);
    const Outcome inRuns = load(path, 4);
    EXPECT_EQ(inRuns.runs, 4);
    EXPECT_EQ(inRuns.model, whole.model);
    EXPECT_EQ(inRuns.messages, whole.messages);
    // Small pieces make several runs for each thread, taken by whichever
    // thread is free, each with the reader that thread read its last run with.
    const Outcome inPieces = load(path, 4, 1);
    EXPECT_EQ(inPieces.runs, 8);
    EXPECT_EQ(inPieces.model, whole.model);
    EXPECT_EQ(inPieces.messages, whole.messages);
    ASSERT_EQ(inRuns.model.LensTypes.size(), 59);
    // The last article is split into the RT variation by the table written before the articles.
    EXPECT_EQ(inRuns.model.LensTypes.last().Variation, u"RT");
    EXPECT_EQ(inRuns.model.Navigation.Folders.value(0).Items.value(0).Items.size(), 1);
}

// A large file is searched for its cuts in windows that grow from 4 KiB:
// first and last Article tags on and around their edges still give cuts that
// parse, and the same outcome.
TEST(CatalogRuns, CutsAroundSearchWindowEdges)
{
    const QByteArray body = articles(1, 40);
    // Wraps before and after padding bytes in comments ahead of the articles and ahead of the
    // navigation. This moves the first Article tag away from the start and the last one away from
    // the end.
    auto padded = [&](qsizetype before, qsizetype after) {
        return catalog("<!--" + QByteArray(before, 'p') + "-->" + body, {},
            "<!--" + QByteArray(after, 'q') + "-->" + navigation({ 1, 39 }));
    };
    // Where the tags land with no padding.
    const QByteArray bare = padded(0, 0);
    // Measured with empty padding, so pad - firstAt bytes of padding put the first tag exactly at
    // pad; for instance, with firstAt 200 and pad 4096 that is 3896 bytes. The same goes for the
    // last tag, counted from the end.
    const qsizetype firstAt = bare.indexOf("<Article ");
    const qsizetype lastFromEnd = bare.size() - bare.lastIndexOf("<Article ");

    CatalogFiles files;
    for (const qsizetype edge : { 4 * 1024, 12 * 1024 - 16 }) {
        // Shifts of ten bytes either way put the tags before, on and after each edge.
        for (qsizetype shift = -10; shift <= 10; ++shift) {
            SCOPED_TRACE(edge + shift);
            const qsizetype pad = edge + shift;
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

// The shipped catalog and a windows-1252 copy of a generated one must both be cut into more than
// one run and still match the single reader. Only the declaration names utf-8, so the replace
// changes just its encoding.
TEST(CatalogRuns, ShippedAndSingleByteCatalogs)
{
    CatalogFiles files;
    QByteArray latin = catalog(articles(1, 10) + article(10, "Gr\xfcn-RT") + articles(11, 20));
    latin.replace("utf-8", "windows-1252");
    const QStringList paths { QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"),
        files.write(QStringLiteral("Latin.XML"), latin) };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Outcome whole = load(path, 1);
        const Outcome inRuns = load(path, 3);
        EXPECT_GT(inRuns.runs, 1);
        EXPECT_EQ(inRuns.model, whole.model);
        EXPECT_EQ(inRuns.messages, whole.messages);
    }
}

// A catalog made from the seed: ids from a small pool, so that they repeat and
// come in case twins; names the type filter drops; articles without a lens
// type, failing or in upper case; markup between the articles; and a
// navigation before the articles, after them, inside the last one or, now and
// then, among them.
struct RandomCatalog
{
    QByteArray xml;
    std::optional<bool> inRuns; // whether a load reads it in runs, where that is sure
};

// The same seed always gives the same file, because every choice comes from one mt19937 seeded
// here.
RandomCatalog randomCatalog(unsigned seed)
{
    std::mt19937 random(seed);
    auto below = [&](size_t n) { return size_t(random() % n); };
    auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    auto any = [&](const auto &list) -> const auto &
    {
        return list[below(std::size(list))];
    };

    // The last two name no article.
    static const QByteArray ids[] = { "1", "2", "3", "k1", "K1", "k2", "K2", "Ab", "AB", "", "99", "k9" };
    // Draws only from the ids before the last two, so the two that name no article appear only in
    // navigation items.
    auto articleId = [&] { return ids[below(std::size(ids) - 2)]; };
    static const QByteArray names[]
        = { "Kera %1-RT", "Kera %1-bt", "Soft %1", "Kera %1 Demo-RT", "Material %1", "Probelinse %1-BT" };
    static const QByteArray features[] = {
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"9.2\" rangeMax=\"10.4\" "
        "rangeStep=\"0.1\"/>",
        "<FeatureValue templateID=\"Diameter\" deliveryTypeID=\"BASIS\" rangeMin=\"9.6\" rangeMax=\"10.8\" "
        "rangeStep=\"0.2\"/>",
        "<FeatureEnum templateID=\"CLType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem "
        "value=\"rigid\"/></FeatureEnum>",
        "<FeatureEnum templateID=\"BaseCurveType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem value=\"asph\"/>"
        "<FeatureEnumItem value=\"sph\"/></FeatureEnum>",
        "<FeatureEnum templateID=\"TransactionCode\"><FeatureEnumItem "
        "value=\"withoutReturn\"/></FeatureEnum>",
    };
    static const QByteArray failing[] = {
        "<FeatureValue templateID=\"Sphere\"/>",
        "<FeatureValue templateID=\"Sphere\" deliveryTypeID=\"BASIS\" rangeMin=\"a\" rangeMax=\"2\"/>",
    };
    static const QByteArray ranges[] = {
        "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem value=\"Fluorat "
        "30\"/></FeatureEnum>",
        "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem value=\"Boston "
        "XO\"/></FeatureEnum><FeatureEnum templateID=\"Color\" deliveryTypeID=\"MATERIAL\"><FeatureEnumItem "
        "value=\"Standard blau\"/></FeatureEnum>",
    };
    // Features between articles belong to the one before.
    static const QByteArray between[] = { "<!-- k -->", "<?pi x?>", "Text",
        "<Features><FeatureEnum templateID=\"CLType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem "
        "value=\"soft\"/></FeatureEnum></Features>" };
    static const QByteArray groups[] = { "Kera", "Soft", "Muster" };
    QList<QByteArray> folders { "Zubehör", "FORMSTABILE Dodavuvorivad" };
    for (const QString &folder : CatalogConfig::validFolders())
        folders.append(folder.toUtf8());

    // One draw in 12 gives an accessory article and one in 12 a nameless article that fails. The
    // rest are lens articles with up to two features, a failing feature 8% of the time, one
    // material range and, 10% of the time, an optional article "Z" plus its id.
    auto article = [&]() -> QByteArray {
        const QByteArray id = articleId();
        const QByteArray name = QByteArray(any(names)).replace("%1", id);
        switch (below(12)) {
        case 0:
            return "<Article id=\"" + id + "\" name=\"" + name
                + "\"><Features><FeatureEnum templateID=\"ArticleType\"><FeatureEnumItem "
                  "value=\"accessories\"/></FeatureEnum></Features></Article>";
        case 1: // without a name the article fails
            return "<Article id=\"" + id + "\"><Features/></Article>";
        default:
            QByteArray own;
            for (size_t n = below(3); n > 0; --n)
                own += any(features);
            if (chance(8))
                own += any(failing);
            return lensArticle(id, name, own, any(ranges),
                chance(10) ? "<Relationships><Relationship templateID=\"optionalArticle\" articleID=\"Z" + id
                        + "\"/></Relationships>"
                           : QByteArray());
        }
    };
    // 1 to 3 folders, drawn from the configured valid ones and the two that are not. Each holds 1
    // to 3 groups of 1 to 4 items. 3% of items lack an articleID, and 10% of groups are wrapped in
    // a subfolder.
    auto navigation = [&] {
        QByteArray xml
            = "<Navigation><NavigationFolder label=\"" + CatalogConfig::navigationRoot().toUtf8() + "\">";
        for (size_t f = 1 + below(3); f > 0; --f) {
            xml += "<NavigationFolder label=\"" + any(folders) + "\">";
            for (size_t g = 1 + below(3); g > 0; --g) {
                QByteArray items;
                for (size_t i = 1 + below(4); i > 0; --i)
                    items += chance(3) ? QByteArray("<NavigationItem/>")
                                       : "<NavigationItem articleID=\"" + any(ids) + "\"/>";
                if (chance(10)) // a group of folders, whose items are not taken
                    items = "<NavigationFolder label=\"Unter\">" + items + "</NavigationFolder>";
                xml += "<NavigationFolder label=\"" + any(groups) + "\">" + items + "</NavigationFolder>";
            }
            xml += "</NavigationFolder>";
        }
        return xml + "</NavigationFolder></Navigation>";
    };

    // From 5 to 40 articles. At most one of them, with a 10% chance, is wrapped inside an outer
    // "Aussen-RT" article; otherwise each article is written in upper case 8% of the time.
    const size_t count = 5 + below(36);
    const bool nested = chance(10);
    const size_t nestedAt = below(count);
    QList<QByteArray> articles;
    for (size_t i = 0; i < count; ++i) {
        QByteArray xml = article();
        if (nested && i == nestedAt)
            xml = lensArticle(articleId(), "Aussen-RT", {}, {}, xml);
        else if (chance(8))
            xml.replace("<Article ", "<ARTICLE ").replace("</Article>", "</ARTICLE>");
        articles.append(xml);
    }
    enum Place
    {
        Before,
        After,
        InLast,
        Among
    };
    const size_t roll = below(10);
    // Rolls 0–2 give Before, 3–5 After, 6–8 InLast and 9 Among, that is 30, 30, 30 and 10%.
    const Place place = roll < 3 ? Before : roll < 6 ? After : roll < 9 ? InLast : Among;
    // Inside the Articles element or outside it; inside the last article at
    // its start or its end.
    const bool inArticles = chance(50);
    const QByteArray nav = navigation();
    if (place == InLast) {
        QByteArray &last = articles.last();
        // Inserts either just after the first '>' of the last article, which is its start tag, or
        // before its last "</", which is its end tag.
        last.insert(inArticles ? last.indexOf('>') + 1 : last.lastIndexOf("</"), nav);
    }
    // The index runs from 1 to the article count minus 1, so this navigation never precedes the
    // first article. count is at least 5, so the size passed to below() is never zero.
    const size_t among = 1 + below(size_t(articles.size()) - 1);

    QByteArray xml = declaration + "<Catalog name=\"Zufall\" version=\"2\">";
    if (chance(30))
        xml += "<Supplier vatID=\"DE1\"><Addresses><Address label=\"Mainaddress\" "
               "name=\"Z\"/></Addresses></Supplier>";
    const QByteArray table
        = chance(50) ? lensTypeTemplate({ "RT", "BT" }) : lensTypeTemplate({ "BT", "TO", "rt" });
    // 70% of the time the table comes before the articles; otherwise it follows the Articles
    // element.
    const bool tableFirst = chance(70);
    if (tableFirst)
        xml += table;
    if (place == Before && !inArticles)
        xml += nav;
    xml += "<Articles>";
    if (place == Before && inArticles)
        xml += nav;
    for (size_t i = 0; i < size_t(articles.size()); ++i) {
        if (place == Among && i == among)
            xml += nav;
        xml += "\n  " + articles[i];
        if (chance(15))
            xml += any(between);
    }
    if (place == After && inArticles)
        xml += nav;
    xml += "\n</Articles>";
    if (place == After && !inArticles)
        xml += nav;
    if (!tableFirst)
        xml += table;
    if (chance(10)) // a second navigation, its folders after those of the first
        xml += navigation();
    xml += "</Catalog>\n";
    if (chance(20))
        xml += "<!-- Ende -->\n";

    // A navigation between the first and the last Article tag is in a run,
    // which gives up: the file is read whole. Otherwise only an article in
    // another may leave it to the cuts.
    const qsizetype first = xml.indexOf("<Article ");
    const qsizetype last = xml.lastIndexOf("<Article ");
    bool navigationInRun = false;
    // Searches on from one past each match, so every navigation is tested. Upper-case ARTICLE tags
    // are not counted by the searches for first and last.
    for (qsizetype at = xml.indexOf("<Navigation>"); at >= 0; at = xml.indexOf("<Navigation>", at + 1))
        navigationInRun = navigationInRun || (first < at && at < last);
    // With a nested article, inRuns is left empty because the outcome is not certain. Without
    // navigation among them, a file needs two distinct Article tags to be read in runs; when there
    // are none, first and last are both -1.
    RandomCatalog generated { xml, {} };
    if (navigationInRun)
        generated.inRuns = false;
    else if (!nested)
        generated.inRuns = first < last;
    return generated;
}

TEST(CatalogRuns, RandomCatalogs)
{
    CatalogFiles files;
    int readInRuns = 0;
    constexpr unsigned seeds = 300;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const RandomCatalog generated = randomCatalog(seed);
        const QString path = files.write(QStringLiteral("Catalog.XML"), generated.xml);
        const Outcome whole = load(path, 1);
        EXPECT_EQ(whole.runs, 0);
        // Six loads per seed: two, three and four threads, each with one-byte and default pieces.
        for (const int threads : { 2, 3, 4 }) {
            for (const qsizetype bytesPerPiece : { qsizetype(1), defaultBytesPerPiece }) {
                SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << bytesPerPiece);
                const Outcome inRuns = load(path, threads, bytesPerPiece);
                EXPECT_EQ(inRuns.lines, whole.lines);
                EXPECT_EQ(inRuns.model, whole.model);
                EXPECT_EQ(inRuns.messages, whole.messages);
                if (generated.inRuns.has_value()) {
                    EXPECT_EQ(inRuns.runs > 0, *generated.inRuns);
                }
                readInRuns += inRuns.runs > 0;
            }
        }
        // One file's differences say enough; the seed makes it again.
        if (HasFailure())
            break;
    }
    // The generator still makes files that the runs can read.
    EXPECT_GT(readInRuns, int(seeds) * 6 / 2);
}

} // namespace
