// The catalog order page inside the main window: the tree chooses the article, the
// finished position lands in the order list of the window's database.
#include "app/navigationtree.h"
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "lensorder/toptionform.h"
#include "mainformfolders.h"
#include "numbers.h"
#include "pages/settingspage.h"
#include "services/pageindex.h"
#include "widgets/tvelmoedit.h"
#include "widgets/tvelmoeditx.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

class CatalogOrderWindowTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        copyShippedData();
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
    // The values go on as leaving their fields writes them.
    EXPECT_TRUE(stored.contains(QStringLiteral("Sphere=-2.50"), Qt::CaseInsensitive))
        << stored.join(u'|').toStdString();
    // Answered No: on to the order list.
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::OrderList);
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("BESTELLLISTE"));

    // A folder node resets the page.
    emit tree.nodeClicked(article->parent());
    EXPECT_FALSE(page.paramPanelsBuilt());
    EXPECT_FALSE(material->isEnabled());
}

// Asks the widget at `at` for its tooltip, as a resting mouse does; the text shown, if any.
QString tipAt(QWidget *widget, QPoint at)
{
    // A tip fades out after a moment: the last one must be gone before asking.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the last tooltip stays)");
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// In a 1024 x 768 window the order page's texts read whole: a combo box's prompt or name
// that its box cuts in a tooltip, every chosen option in its list.
TEST_F(CatalogOrderWindowTest, TextsReadWholeInA1024By768Window)
{
    TMainForm form(m_paths);
    SettingsPage &settings = *form.settingsPage();
    settings.findChild<QLineEdit *>(QStringLiteral("clientName"))->setText(QStringLiteral("Optik Hörgut"));
    settings.save();
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    CatalogOrderPage &page = *form.catalogOrderPage();
    form.showPage(PageIndex::CatalogOrder);

    const auto expectCutTextsInTooltips = [&page](int atLeast) {
        int cut = 0;
        for (const char *name : { "VAR_BOX", "OPT_Box", "MAT_BOX", "COLOR_Box" }) {
            SCOPED_TRACE(name);
            auto *box = page.findChild<QComboBox *>(QLatin1String(name));
            QLineEdit *edit = box->lineEdit();
            const QString text = box->currentText();
            const bool isCut = edit->fontMetrics().horizontalAdvance(text) > edit->width() - 4;
            cut += isCut;
            EXPECT_EQ(tipAt(edit, edit->rect().center()), isCut ? text : QString()) << text.toStdString();
        }
        EXPECT_GE(cut, atLeast);
    };
    // The prompts before an article is chosen ("Bitte wählen Sie die Ausführung").
    expectCutTextsInTooltips(1);

    NavigationTree &tree = *form.Main_TreeView();
    QTreeWidgetItem *article = leaf(tree, QStringLiteral("Kerafit-RT"));
    ASSERT_TRUE(article);
    emit tree.nodeClicked(article);
    auto *material = page.findChild<QComboBox *>(QStringLiteral("MAT_BOX"));
    material->setCurrentIndex(material->findText(QStringLiteral("Fluorat 30")));
    expectCutTextsInTooltips(0);

    // Every option the article offers, accepted in its dialog.
    auto *options = page.findChild<QComboBox *>(QStringLiteral("OPT_Box"));
    QStringList offered;
    for (int i = 0; i < options->count(); ++i)
        offered << options->itemText(i);
    for (const QString &name : offered) {
        // The pick opens the dialog once its own input has been handled.
        options->setCurrentIndex(options->findText(name));
        emit options->activated(options->currentIndex());
        QTimer::singleShot(0, &page, [] {
            auto *dialog = qobject_cast<TOptionForm *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Each input at its smallest value; an option the dialog still refuses is left out.
            for (TVelmoEdit *edit : dialog->findChildren<TVelmoEdit *>())
                if (edit->isVisible())
                    edit->setText(Numbers::shortest(edit->minValue()));
            dialog->save();
            if (dialog->isVisible())
                dialog->cancel();
        });
        QApplication::processEvents();
    }
    auto *chosen = page.findChild<QListWidget *>(QStringLiteral("OPT_LISTBOX"));
    ASSERT_GE(chosen->count(), 4);
    QApplication::processEvents();
    EXPECT_FALSE(chosen->verticalScrollBar()->isVisible());
    EXPECT_FALSE(chosen->horizontalScrollBar()->isVisible());
    const QRect shown = chosen->viewport()->rect();
    for (int row = 0; row < chosen->count(); ++row) {
        SCOPED_TRACE(chosen->item(row)->text().toStdString());
        const QRect item = chosen->visualItemRect(chosen->item(row));
        EXPECT_TRUE(shown.contains(item)) << item.top() << " " << item.bottom() << " in " << shown.bottom();
        EXPECT_LE(chosen->sizeHintForIndex(chosen->model()->index(row, 0)).width(), shown.width());
    }
    // The list stands inside the page, above the parameter grid.
    const QRect onPage(chosen->mapTo(&page, QPoint(0, 0)), chosen->size());
    EXPECT_TRUE(page.rect().contains(onPage));
    EXPECT_LE(onPage.bottom(), page.alignGrid()->mapTo(&page, QPoint(0, 0)).y());

    // A new article starts the list afresh at its designed size.
    emit tree.nodeClicked(article);
    EXPECT_TRUE(chosen->isHidden());
    EXPECT_EQ(chosen->size(), QSize(136, 46));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
