// The catalog order page inside the main window: the tree chooses the article, the
// finished position lands in the order list of the window's database.
#include "app/navigationtree.h"
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "mainformfolders.h"
#include "pages/settingspage.h"
#include "widgets/tvelmoeditx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

class CatalogOrderWindowTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        for (const char *name : { "Catalog.XML", "Orba-rovari.XML", "datafields.xml" })
            copyData(QLatin1String(name));
    }

    // The article leaf of that name (a group may carry the same label).
    static QTreeWidgetItem *leaf(NavigationTree &tree, const QString &text)
    {
        for (QTreeWidgetItem *item : tree.allNodes())
            if (item->text(0) == text && item->childCount() == 0)
                return item;
        return nullptr;
    }
};

TEST_F(CatalogOrderWindowTest, TreeChoosesTheArticleAndThePositionIsStored)
{
    TMainForm form(m_paths);
    SettingsPage &settings = *form.settingsPage();
    settings.findChild<QLineEdit *>(QStringLiteral("clientName"))->setText(QStringLiteral("Optik Hörgut"));
    settings.findChild<QLineEdit *>(QStringLiteral("clientID"))->setText(QStringLiteral("K-77"));
    settings.save();
    m_messages.messages.clear();

    NavigationTree &tree = *form.Main_TreeView();
    QTreeWidgetItem *article = leaf(tree, QStringLiteral("Siloxa"));
    ASSERT_TRUE(article);
    emit tree.nodeClicked(article);
    CatalogOrderPage &page = *form.catalogOrderPage();
    EXPECT_EQ(form.Right_PageControl()->currentWidget(), &page);
    EXPECT_EQ(page.orderChoice().Name, QStringLiteral("Siloxa"));
    auto *material = page.findChild<QComboBox *>(QStringLiteral("MAT_BOX"));
    ASSERT_EQ(material->count(), 1);
    material->setCurrentIndex(0);
    page.findChild<QPushButton *>(QStringLiteral("ParamBtn"))->click();
    ASSERT_TRUE(page.paramPanelsBuilt());
    const char *values[] = { "8.6", "14.2", "-2.5" };
    int i = 0;
    for (QWidget *control : page.paramControls())
        if (auto *edit = qobject_cast<TVELMOEditX *>(control))
            edit->setText(QString::fromLatin1(values[i++]));
    ASSERT_EQ(i, 3);

    QTimer::singleShot(0, &page, [] {
        if (auto *dialog = qobject_cast<TPreOrderForm *>(QApplication::activeModalWidget()))
            dialog->AddBtnClick();
    });
    m_messages.answers = { false };
    page.addToOrderListButton()->click();

    const QStringList stored = form.database().positions().orderItemLines(1);
    EXPECT_TRUE(stored.contains(QStringLiteral("MAT=Silikon-Hydrogel 46"), Qt::CaseInsensitive))
        << stored.join(u'|').toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("Sphere=-2.5"), Qt::CaseInsensitive))
        << stored.join(u'|').toStdString();
    // Answered No: on to the order list.
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::OrderList);
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("BESTELLLISTE"));

    // A folder node resets the page.
    emit tree.nodeClicked(article->parent());
    EXPECT_FALSE(page.paramPanelsBuilt());
    EXPECT_FALSE(material->isEnabled());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
