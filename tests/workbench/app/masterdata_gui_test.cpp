// The pages inside the main window: the tree from the shipped menu and catalog, its click
// through the master-data gate, the settings page feeding new positions, the fitter pick
// list, and a menu file that cannot be read (the built-in nodes with the catalog's part).
#include "app/navigationtree.h"
#include "app/pagenavigator.h"
#include "mainformfolders.h"
#include "pages/orderlistpage.h"
#include "pages/settingspage.h"
#include "services/masterdatagate.h"
#include "services/pageindex.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts with the base fixture's setup and then copyShippedData, in that order.
class MasterDataTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        copyShippedData();
    }

    // Walks from the second entry of allNodes() down the first children to a leaf. The navigation
    // test shows that entry is the catalog root below BESTELLUNG, so the result is the first
    // article of the first folder. allNodes() must hold at least two nodes.
    static QTreeWidgetItem *firstArticle(NavigationTree &tree)
    {
        QTreeWidgetItem *item = tree.allNodes().at(1);
        while (item->childCount() > 0)
            item = item->child(0);
        return item;
    }
};

TEST_F(MasterDataTest, TreeClickInTheMainWindowPassesTheGate)
{
    TMainForm form(m_paths);
    NavigationTree &tree = *form.Main_TreeView();
    ASSERT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("BESTELLUNG"));
    QTreeWidgetItem *article = firstArticle(tree);
    // A parent rules out a top-level node, so the click below is on an article inside the catalog.
    ASSERT_NE(article->parent(), nullptr);

    // Emitting the signal runs the connected handlers as a click would, without real mouse input.
    emit tree.nodeClicked(article);
    EXPECT_EQ(m_messages.texts(), QStringList { "Bitte vervollständigen Sie zuerst Ihre Stammdaten!" });
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::Settings);
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("EINSTELLUNGEN"));

    // Master data typed and saved on the page; the next click goes through.
    SettingsPage &settings = *form.settingsPage();
    settings.findChild<QLineEdit *>(QStringLiteral("clientName"))->setText(QStringLiteral("Optik Hörgut"));
    settings.findChild<QLineEdit *>(QStringLiteral("clientID"))->setText(QStringLiteral("K-77"));
    // The gate goes by saved master data: the navigation test shows typed but unsaved values being
    // refused.
    settings.save();
    // Cleared so the next expectation sees only what the second click says.
    m_messages.messages.clear();
    emit tree.nodeClicked(article);
    EXPECT_TRUE(m_messages.messages.isEmpty());
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::CatalogOrder);

    // The other callers use the same gate.
    EXPECT_TRUE(passMasterDataGate(form.navigator(), QStringLiteral("Stammdaten fehlen")));

    // A new position carries the client number of the settings page.
    qint64 id = -1;
    // The new position's id comes back through the pointer and is used to read its ClientId, which
    // must be the number saved on the settings page.
    ASSERT_TRUE(form.InsertOrderItem(OrderPosition({ QStringLiteral("TYP=Kerafit") }), &id));
    EXPECT_EQ(
        form.database().positions().orderItemText(id, QStringLiteral("ClientId")), QStringLiteral("K-77"));
    form.close();
}

TEST_F(MasterDataTest, FittersReachThePickListAndBrokenMenusFallBackToTheBuiltInNodes)
{
    {
        // The scope ends this connection before the main window is created; the fitter it adds is
        // checked through the window's own database below.
        OrbaDatabase db;
        ASSERT_TRUE(db.open(QDir(m_program.path()).filePath(QStringLiteral("OrbA.db"))));
        ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Müller")));
    }
    QFile shipped(QStringLiteral(ORBA_DATA_DIR "/Orba-rovari.XML"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The shipped menu is read once so the truncated case can take its first half.
    const QByteArray menuText = shipped.readAll();
    // Each case pairs menu content with a fragment that the log entry must name after its error
    // prefix.
    const struct
    {
        const char *name;
        QByteArray content;
        const char *reason; // in the log
    } cases[] = {
        { "bad index",
            "<M><A text=\"INFO\" imageIndex=\"0\" selectedIndex=\"0\" stateIndex=\"7\"/><B text=\"x\"/></M>",
            "Menüeintrag \"x\"" },
        { "garbage", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(64, '\xff'), "Orba-rovari.XML" },
        { "truncated", menuText.left(menuText.size() / 2), "Orba-rovari.XML" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.messages.clear();
        // The menu is overwritten in the working folder before each window is built, so each case
        // loads only its own content.
        QFile menu(QDir(m_working.path()).filePath(QStringLiteral("Orba-rovari.XML")));
        ASSERT_TRUE(menu.open(QIODevice::WriteOnly | QIODevice::Truncate));
        menu.write(c.content);
        menu.close();

        TMainForm form(m_paths);
        // Exactly one message comes up while the window is built: the menu failure.
        ASSERT_EQ(m_messages.messages.size(), 1);
        EXPECT_EQ(m_messages.messages[0].icon, MessageService::Icon::Error);
        EXPECT_EQ(m_messages.texts().first(),
            QStringLiteral("Die Menüdatei konnte nicht gelesen werden. Es wird das Standardmenü verwendet."));
        NavigationTree &tree = *form.Main_TreeView();
        QStringList topLevel;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            topLevel << tree.topLevelItem(i)->text(0);
        // These are the same six nodes that buildDefault makes in the navigation test, with
        // ANPASSER under the fourth.
        EXPECT_EQ(topLevel,
            (QStringList { "BESTELLUNG", "FORMSTABILE CL BERECHNEN", "WEICHE CL BERECHNEN", "EINSTELLUNGEN",
                "BESTELLLISTE", "INFO" }))
            << "the built-in nodes, as without a menu file";
        EXPECT_EQ(tree.topLevelItem(3)->child(0)->text(0), QStringLiteral("ANPASSER"));
        // The catalog's own part below "BESTELLUNG": every article can still be ordered.
        QTreeWidgetItem *order = tree.topLevelItem(0);
        // The fallback puts only the catalog root under BESTELLUNG.
        ASSERT_EQ(order->childCount(), 1);
        EXPECT_EQ(order->child(0)->text(0), form.XCatalog().navigation().Label);
        QTreeWidgetItem *article = firstArticle(tree);
        // The leaf differs from the root only if the catalog has a folder with content.
        EXPECT_NE(article, order->child(0));
        EXPECT_GE(form.XCatalog().IndexOfArticle(article->text(0)), 0) << article->text(0).toStdString();
        QFile log(QDir(m_working.path()).filePath(QStringLiteral("ORBA.TXT")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        // lastIndexOf takes the newest entry, because earlier rounds of the loop may have written
        // the same prefix into the same log file.
        const qsizetype entry
            = logText.lastIndexOf(QStringLiteral("]ERROR: >menu file not loaded, built-in menu used: "));
        ASSERT_GE(entry, 0);
        // Searching from entry ties the reason to this round's entry, not to an older one.
        EXPECT_TRUE(logText.indexOf(QString::fromUtf8(c.reason), entry) > entry)
            << logText.mid(entry).toStdString();
        // The menu failure does not stop the rest of the setup: the fitter stored before is read
        // back.
        EXPECT_FALSE(form.database().masterData().fitters().isEmpty()) << "creation went on to the database";

        form.show();
        // The expected pick list is the stored fitter followed by an empty entry.
        EXPECT_EQ(form.orderListPage()->fitterPickList(), (QStringList { "Müller", "" }));
        form.close();
    }
}

} // namespace
