// The catalog order page inside the main window: the tree chooses the article, the
// finished position lands in the order list of the window's database.
#include "app/navigationtree.h"
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "dialogs/tmatform.h"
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

// A Kerafit-RT position through the window: the article clicked in the tree, the panels
// built, the values typed, "Auf Bestellliste setzen" and "Übernehmen" in the pre-order dialog.
class KerafitOrder : public CatalogOrderWindowTest
{
protected:
    void SetUp() override
    {
        CatalogOrderWindowTest::SetUp();
        ClientData client;
        client.clientName = QStringLiteral("Optik Hörgut");
        client.clientId = QStringLiteral("K-77");
        saveClient(client);
    }

    static QComboBox *box(CatalogOrderPage &page, const char *name)
    {
        return page.findChild<QComboBox *>(QLatin1String(name));
    }
    static QPushButton *button(CatalogOrderPage &page, const char *name)
    {
        return page.findChild<QPushButton *>(QLatin1String(name));
    }

    // The article chosen in the tree and its material picked from the list.
    static void chooseKerafit(TMainForm &form)
    {
        emit form.Main_TreeView()->nodeClicked(leaf(*form.Main_TreeView(), QStringLiteral("Kerafit-RT")));
        QComboBox *material = box(*form.catalogOrderPage(), "MAT_BOX");
        material->setCurrentIndex(material->findText(QStringLiteral("Fluorat 60")));
    }

    // "Parameter eingeben", the values, "Auf Bestellliste setzen"; the pre-order dialog, if it
    // comes, taken as it is. False when the panels could not be built.
    static bool enterAndAdd(CatalogOrderPage &page)
    {
        button(page, "ParamBtn")->click();
        if (!page.paramPanelsBuilt())
            return false;
        const QMap<QString, QString> values { { "RadiusBasecurve", "7.8" }, { "RadiusBaseCurve2", "7.4" },
            { "Diameter", "9.6" }, { "Sphere", "-3" }, { "Excentricity", "0.5" } };
        for (QWidget *control : page.paramControls())
            if (auto *edit = qobject_cast<TVELMOEditX *>(control))
                edit->setText(values.value(edit->dbId()));
        QTimer::singleShot(0, &page, [] {
            if (auto *dialog = qobject_cast<TPreOrderForm *>(QApplication::activeModalWidget()))
                dialog->AddBtnClick();
        });
        page.addToOrderListButton()->click();
        return true;
    }

    // The stored row's material, or "(no row)".
    static QString storedMaterial(TMainForm &form, qint64 id)
    {
        const QStringList lines = form.database().positions().orderItemLines(id);
        if (lines.isEmpty())
            return QStringLiteral("(no row)");
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("MAT="), Qt::CaseInsensitive))
                return line.mid(4);
        return QStringLiteral("(no material)");
    }
};

// "Ja" to another lens resets the page; the material assistant still opens there, and
// "Abbrechen" leaves the page as it was: nothing to enter, nothing stored with the prompt.
TEST_F(KerafitOrder, ACancelledAssistantAfterTheNextLensLeavesThePageAsItWas)
{
    TMainForm form(m_paths);
    CatalogOrderPage &page = *form.catalogOrderPage();
    chooseKerafit(form);
    m_messages.answers = { true }; // another lens
    ASSERT_TRUE(enterAndAdd(page));
    ASSERT_EQ(storedMaterial(form, 1), QStringLiteral("Fluorat 60"))
        << m_messages.texts().join(u'|').toStdString();
    ASSERT_FALSE(page.paramPanelsBuilt());
    EXPECT_EQ(box(page, "MAT_BOX")->currentText(), QStringLiteral("Bitte wählen Sie das Material"));
    EXPECT_FALSE(button(page, "ParamBtn")->isEnabled());

    // The reset leaves the assistant's button as it was.
    ASSERT_TRUE(page.materialButton()->isEnabled());
    bool cancelled = false;
    QTimer::singleShot(0, &page, [&cancelled] {
        if (auto *dialog = qobject_cast<TMatForm *>(QApplication::activeModalWidget())) {
            dialog->findChild<QPushButton *>(QStringLiteral("CloseBtn"))->click();
            cancelled = true;
        }
    });
    page.materialButton()->click();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(box(page, "MAT_BOX")->currentText(), QStringLiteral("Bitte wählen Sie das Material"));
    EXPECT_EQ(box(page, "COLOR_Box")->currentText(), QStringLiteral("Bitte wählen Sie die Farbe"));
    EXPECT_FALSE(box(page, "COLOR_Box")->isEnabled());
    EXPECT_FALSE(box(page, "OPT_Box")->isEnabled());
    EXPECT_FALSE(button(page, "ParamBtn")->isEnabled());

    // Going on as far as the page lets: no second position, and none with the prompt.
    m_messages.answers = { false };
    if (button(page, "ParamBtn")->isEnabled())
        enterAndAdd(page);
    EXPECT_EQ(storedMaterial(form, 2), QStringLiteral("(no row)"));
}

// A material typed into the box goes with the position only when it is one of the
// article's, in the catalog's spelling; anything else is refused as an empty value is.
TEST_F(KerafitOrder, OnlyAMaterialOfTheArticleIsStored)
{
    TMainForm form(m_paths);
    CatalogOrderPage &page = *form.catalogOrderPage();
    struct Row
    {
        const char *name;
        const char *typed;
        const char *stored; // nullptr: refused
    } rows[] = {
        { "picked from the list", nullptr, "Fluorat 60" },
        { "typed in other case", " fluorat 30 ", "Fluorat 30" },
        { "a name the article lacks", "Fluorat 99", nullptr },
        { "the box's prompt typed back", "Bitte wählen Sie das Material", nullptr },
    };
    qint64 next = 1;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_messages.messages.clear();
        chooseKerafit(form);
        if (row.typed)
            box(page, "MAT_BOX")->setEditText(QString::fromUtf8(row.typed));
        m_messages.answers = { true };
        ASSERT_TRUE(enterAndAdd(page));
        if (row.stored) {
            EXPECT_EQ(storedMaterial(form, next++), QString::fromUtf8(row.stored))
                << m_messages.texts().join(u'|').toStdString();
        } else {
            EXPECT_EQ(m_messages.texts(), QStringList { "Daten unvollständig in Feld: Material" });
            EXPECT_EQ(storedMaterial(form, next), QStringLiteral("(no row)"));
        }
    }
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
