/*
 * Checks NavigationTree and PageNavigator against the shipped catalog and menu files, without a
 * main window. The fixture loads Catalog.XML into a TXMLCatalog with the settings from
 * CatalogConfig, and loadShippedMenu hangs that catalog's navigation below the menu's BESTELLUNG
 * nodes. The tests cover which pages the nodes reach, which article names a refused fragment
 * hides, how broken or empty menu files end, the master-data gate on a click seen through
 * PageNavigator's signals, and the page shown when a node is selected by its caption.
 */
#include "app/navigationtree.h"
#include "app/pagenavigator.h"
#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "databasefixture.h"
#include "pages/settingspage.h"
#include "services/pageindex.h"

#include <QApplication>
#include <QFile>

namespace {

class NavigationTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // All catalog settings come before setCatalogFile, after which lensCounter must report
        // lenses read or errorMsg must say why not.
        catalog.setNavigationRoot(CatalogConfig::navigationRoot());
        catalog.setValidFolders(CatalogConfig::validFolders());
        catalog.setUnvalidTypes(CatalogConfig::unvalidTypes());
        catalog.setSeparator(QLatin1Char('.'));
        catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
        ASSERT_GT(catalog.lensCounter(), 0) << catalog.errorMsg().toStdString();
    }

    // The refused types default to the configured list. error must stay empty even on success; the
    // result is returned so the caller can assert on it.
    bool loadShippedMenu(const QStringList &unvalid = CatalogConfig::unvalidTypes())
    {
        QString error;
        const bool ok = tree.loadMenuFile(
            QStringLiteral(ORBA_DATA_DIR "/Orba-rovari.XML"), &catalog.navigation(), unvalid, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ok;
    }

    // Returns the first node in allNodes() order with exactly that caption, or nullptr when there
    // is none.
    QTreeWidgetItem *node(const QString &text) const
    {
        for (QTreeWidgetItem *item : tree.allNodes())
            if (item->text(0) == text)
                return item;
        return nullptr;
    }

    // f closes when the function returns, so the content is on disk before the caller loads the
    // path. Each call overwrites the same menu.xml.
    QString writeMenu(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("menu.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    TXMLCatalog catalog;
    NavigationTree tree;
    // Built on the fixture's database; PageNavigator later uses it for the gate.
    SettingsPage settings { WorkbenchServices { .database = &db } };
};

TEST_F(NavigationTest, ShippedMenuReachesEveryPageWithTheCatalogBelowBestellung)
{
    ASSERT_TRUE(loadShippedMenu());
    QList<int> pages;
    for (QTreeWidgetItem *item : tree.allNodes())
        pages << NavigationTree::stateIndex(item);
    // Every page index from 0 up to PageIndex::Count - 1 must be the stateIndex of some node.
    for (int page = 0; page < PageIndex::Count; ++page)
        EXPECT_TRUE(pages.contains(page)) << page;

    QTreeWidgetItem *order = tree.topLevelItem(0);
    ASSERT_EQ(order->text(0), QStringLiteral("BESTELLUNG"));
    ASSERT_GE(order->childCount(), 1);
    // Position 1 is the catalog's root, the node the master-data gate collapses.
    QTreeWidgetItem *root = tree.allNodes().at(1);
    EXPECT_EQ(root, order->child(0));
    EXPECT_EQ(root->text(0), catalog.navigation().Label);
    EXPECT_EQ(NavigationTree::stateIndex(root), 0);

    const TNavigation &nav = catalog.navigation();
    ASSERT_FALSE(nav.Folders.isEmpty());
    // The tree mirrors the navigation: one child per folder and one grandchild per item. The
    // leaves below are articles that open the catalog order page and have no children.
    ASSERT_EQ(root->childCount(), nav.Folders.size());
    int articles = 0;
    for (int f = 0; f < nav.Folders.size(); ++f) {
        QTreeWidgetItem *folder = root->child(f);
        EXPECT_EQ(folder->text(0), nav.Folders[f].Label);
        ASSERT_EQ(folder->childCount(), nav.Folders[f].Items.size());
        for (int g = 0; g < folder->childCount(); ++g) {
            EXPECT_EQ(folder->child(g)->text(0), nav.Folders[f].Items[g].Label);
            for (int a = 0; a < folder->child(g)->childCount(); ++a) {
                EXPECT_EQ(NavigationTree::stateIndex(folder->child(g)->child(a)), PageIndex::CatalogOrder);
                EXPECT_EQ(folder->child(g)->child(a)->childCount(), 0);
                ++articles;
            }
        }
    }
    // At least one article, so the loops above checked something.
    EXPECT_GT(articles, 0);
}

TEST_F(NavigationTest, LeavesOutArticlesHoldingAnInvalidFragmentInUpperCase)
{
    QString article;
    // Picks the first article name longer than three characters, so a three-character fragment is
    // a strict prefix of it.
    for (const TNavigationFolders &f : catalog.navigation().Folders)
        for (const TNavigationItems &g : f.Items)
            for (const TNavigationItemDescr &i : g.Items)
                if (article.isEmpty() && i.ArticleName.size() > 3)
                    article = i.ArticleName;
    ASSERT_FALSE(article.isEmpty());
    const QString fragment = article.left(3);
    // The fragment is upper-cased before the comparison, the article name is not.
    EXPECT_EQ(NavigationTree::isUnvalidType(
                  article, { QStringLiteral("  ") + fragment.toLower() + QStringLiteral(" ") }),
        article.contains(fragment.toUpper()));
    // A refused type made only of spaces matches nothing.
    EXPECT_FALSE(NavigationTree::isUnvalidType(article, { QStringLiteral("   ") }));
    ASSERT_TRUE(loadShippedMenu({ article }));
    // With the whole name refused, the node disappears only when the name is all upper case, since
    // only then does the upper-cased name occur in itself.
    const bool hidden = article == article.toUpper();
    EXPECT_EQ(node(article) == nullptr, hidden);
    // Example: "orba" becomes "ORBA", which occurs in "KAPPA ORBA" but not in "Kappa Orba",
    // because the name is compared as written.
    EXPECT_TRUE(NavigationTree::isUnvalidType(QStringLiteral("KAPPA ORBA"), { QStringLiteral("orba") }));
    EXPECT_FALSE(NavigationTree::isUnvalidType(QStringLiteral("Kappa Orba"), { QStringLiteral("orba") }));
}

TEST_F(NavigationTest, BrokenMenuFilesStopWithWhatWasBuilt)
{
    QString error;
    const QString bad
        = writeMenu("<M><A text=\"BESTELLLISTE\" imageIndex=\"0\" selectedIndex=\"0\" stateIndex=\"3\"/>"
                    "<B text=\"X\" imageIndex=\"0\" selectedIndex=\"zwei\" stateIndex=\"1\"/></M>");
    // selectedIndex "zwei" is not a number. The load fails, naming node X, and keeps the one
    // top-level node built before it.
    EXPECT_FALSE(tree.loadMenuFile(bad, nullptr, {}, &error));
    EXPECT_TRUE(error.contains(QLatin1String("X")));
    EXPECT_EQ(tree.topLevelItemCount(), 1);

    // An unterminated document fails as well.
    EXPECT_FALSE(tree.loadMenuFile(writeMenu("<M><A text=\"a\""), nullptr, {}, &error));

    // A document without nodes: "nil" and an empty tree.
    ASSERT_TRUE(tree.loadMenuFile(writeMenu(""), nullptr, {}, &error));
    // A count of zero after the earlier partial load shows that each load replaces the previous
    // tree.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(messages.texts(), QStringList { "nil" });

    // Two BESTELLUNG entries at any depth each get the catalog.
    ASSERT_TRUE(tree.loadMenuFile(
        writeMenu("<M><A text=\"BESTELLUNG\" imageIndex=\"0\" selectedIndex=\"0\" stateIndex=\"0\">"
                  "<B text=\"BESTELLUNG\" imageIndex=\"0\" selectedIndex=\"0\" stateIndex=\"0\"/></A></M>"),
        &catalog.navigation(), {}, &error));
    // The outer BESTELLUNG gets the catalog root as its first child, before its own menu child,
    // and the nested one gets its own copy.
    QTreeWidgetItem *outer = tree.topLevelItem(0);
    EXPECT_EQ(outer->child(0)->text(0), catalog.navigation().Label);
    EXPECT_EQ(outer->child(1)->text(0), QStringLiteral("BESTELLUNG"));
    EXPECT_EQ(outer->child(1)->child(0)->text(0), catalog.navigation().Label);

    // Without a catalog BESTELLUNG gets no blank node.
    const TNavigation noCatalog;
    // An empty TNavigation stands for no catalog: BESTELLUNG stays, but no node is added under it.
    ASSERT_TRUE(tree.loadMenuFile(QStringLiteral(ORBA_DATA_DIR "/Orba-rovari.XML"), &noCatalog, {}, &error));
    for (QTreeWidgetItem *item : tree.allNodes())
        EXPECT_FALSE(item->text(0).isEmpty());
    ASSERT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("BESTELLUNG"));

    // buildDefault needs no file and gives six top-level nodes.
    tree.buildDefault();
    EXPECT_EQ(tree.topLevelItemCount(), 6);
    EXPECT_EQ(tree.topLevelItem(3)->child(0)->text(0), QStringLiteral("ANPASSER"));
}

TEST_F(NavigationTest, ArticleClickPassesTheMasterDataGate)
{
    ASSERT_TRUE(loadShippedMenu());
    QTreeWidgetItem *article = tree.allNodes().at(1);
    while (article->childCount() > 0)
        article = article->child(0);
    // Expanded first, so the checks that the catalog nodes are collapsed show the gate collapsing
    // them.
    tree.expandAll();
    // The main window's hooks, recorded; tree and settings page are the real ones.
    QStringList calls;
    // Returns a slot that appends the fixed label; calls is captured by reference, the label by
    // value.
    auto record = [&calls](const QString &what) { return [&calls, what] { calls << what; }; };
    PageNavigator host(tree, settings, db);
    QObject::connect(&host, &PageNavigator::pageRequested,
        [&calls](int page) { calls << QStringLiteral("page %1").arg(page); });
    QObject::connect(&host, &PageNavigator::paramPanelsRemovalRequested, record(QStringLiteral("panels")));
    QObject::connect(&host, &PageNavigator::orderEntryResetRequested, record(QStringLiteral("entry")));
    QObject::connect(&host, &PageNavigator::articleChosen,
        [&calls](const QString &name) { calls << QStringLiteral("article ") + name; });
    QObject::connect(&host, &PageNavigator::softLensWizardResetRequested, record(QStringLiteral("soft")));
    QObject::connect(&host, &PageNavigator::rigidLensWizardResetRequested, record(QStringLiteral("rigid")));

    // Incomplete: message, settings page, EINSTELLUNGEN selected, catalog root collapsed,
    // wizards and the catalog choice left alone.
    ClientData typed;
    typed.clientName = QStringLiteral("getippt, nicht gespeichert");
    // Typed into the page but never saved, so the gate still refuses.
    settings.setClientData(typed);
    runTreeClick(host, article);
    EXPECT_EQ(messages.texts(), QStringList { "Bitte vervollständigen Sie zuerst Ihre Stammdaten!" });
    EXPECT_EQ(calls, (QStringList { "page 0", "panels", "entry", "page 1" }));
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("EINSTELLUNGEN"));
    EXPECT_FALSE(tree.allNodes().at(1)->isExpanded());
    EXPECT_FALSE(tree.allNodes().at(2)->isExpanded());
    // After the refusal the page shows the stored values again; nothing was saved, so the name is
    // empty.
    EXPECT_EQ(settings.clientData().clientName, QString()) << "the stored values come back";

    // Complete: the article goes to the catalog order page and both wizards restart.
    ClientData c;
    c.clientName = QStringLiteral("Augenoptik Süd");
    // Saved straight into the database, not through the page; the gate then lets the click
    // through.
    ASSERT_TRUE(db.masterData().saveClient(c));
    calls.clear();
    messages.messages.clear();
    runTreeClick(host, article);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(
        calls, (QStringList { "page 0", "panels", "entry", "article " + article->text(0), "soft", "rigid" }));

    // A folder (it has children) needs no master data.
    calls.clear();
    runTreeClick(host, article->parent());
    // No article signal comes for a folder, but both wizards are still reset.
    EXPECT_EQ(calls, (QStringList { "page 0", "panels", "entry", "soft", "rigid" }));
}

TEST_F(NavigationTest, SelectingANodeShowsThePageOfTheSameCaption)
{
    ASSERT_TRUE(loadShippedMenu());
    QList<int> pages;
    QObject::connect(&tree, &NavigationTree::pageByCaption, [&pages](int page) { pages << page; });
    tree.setCurrentItem(node(QStringLiteral("INFO")));
    tree.setCurrentItem(node(QStringLiteral("FORMSTABILE CL BERECHNEN")));
    tree.setCurrentItem(node(QStringLiteral("EINSTELLUNGEN")));
    // Only captions that name a page emit pageByCaption, so selecting FORMSTABILE CL BERECHNEN
    // adds nothing and two pages are recorded.
    EXPECT_EQ(pages, (QList<int> { PageIndex::Info, PageIndex::Settings }));
}

} // namespace
