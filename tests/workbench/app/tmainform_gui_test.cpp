// The main window's frame: pages, activation, Enter as Tab, run-time edits and
// the database operations it offers the pages.
#include "app/navigationtree.h"
#include "app/orbaapplication.h"
#include "app/pagenavigator.h"
#include "mainformfolders.h"
#include "pages/fitterspage.h"
#include "pages/orderlistpage.h"
#include "pages/settingspage.h"
#include "testrun.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpwizard.h"
#include "wizards/softinputpage.h"
#include "wizards/softlenspanel.h"
#include "wizards/softlenswizard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Five rounds of processEvents let queued focus, activation and layout events land before a check.
// It is a fixed count, not a wait for a condition.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void activate(QWidget &w)
{
    w.activateWindow();
    settle();
}

class MainFormTest : public MainFormFolders
{
protected:
    // Copies the given file into the folders under the name datafields.xml, which the window reads
    // as its field definitions.
    void useDefinitions(const QString &source) { copyIn(source, QStringLiteral("datafields.xml")); }
};

// The stack holds eight pages in a fixed order, so PageIndex values and the object names below
// must agree position by position.
TEST_F(MainFormTest, PagesByIndexAndStartPage)
{
    TMainForm form(m_paths);
    const char *names[] = { "BESTELLUNG", "Einstellungen", "ANPASSER", "Bestellliste", "FORMSTABILECL",
        "WEICHECL", "STARTSCREEN", "INFO" };
    ASSERT_EQ(form.Right_PageControl()->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form.page(i)->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(form.page(PageIndex::RigidLensWizard)->windowTitle(), QStringLiteral("FORMSTABILE CL"));
    EXPECT_EQ(form.objectName(), QStringLiteral("MainForm"));
    // The lookup is given lower-case names but returns widgets whose names differ in case, so it
    // matches names without regard to case.
    EXPECT_EQ(form.findComponent(QStringLiteral("right_pagecontrol")), form.Right_PageControl());
    EXPECT_EQ(form.findComponent(QStringLiteral("rgpwizardpage3")), form.RGPWizardPage3());
    form.show();
    EXPECT_EQ(form.Right_PageControl()->currentWidget()->objectName(), QStringLiteral("STARTSCREEN"));
    // The window must be shown without a maximize button.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    form.close();
}

// Activation work runs when the window first shows and when the focus comes
// back from another window of the program, never when a modal dialog closes.
TEST_F(MainFormTest, ActivationOnceAfterShowNotAfterModalDialogs)
{
    TMainForm form(m_paths);
    int activations = 0;
    QObject::connect(&form, &TMainForm::formActivated, [&] { ++activations; });
    form.show();
    activate(form);
    EXPECT_EQ(activations, 1);

    // Three rounds show that closing an application-modal dialog and refocusing the window never
    // counts as an activation.
    for (int round = 0; round < 3; ++round) {
        QDialog dialog(&form);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        activate(dialog);
        dialog.close();
        activate(form);
    }
    EXPECT_EQ(activations, 1) << "a modal dialog hands the focus back without activation";

    QWidget other;
    other.show();
    activate(other);
    // Some platform plugins, for example offscreen ones, never move the focus to another window;
    // the last step would then prove nothing, so the test is skipped.
    if (QGuiApplication::focusWindow() != other.windowHandle())
        GTEST_SKIP() << "this platform plugin does not move the focus between windows";
    activate(form);
    EXPECT_EQ(activations, 2) << "focus from a non-modal window of the program";
    form.close();
}

TEST_F(MainFormTest, EnterMovesTheFocusExceptOnButtons)
{
    TMainForm form(m_paths);
    QWidget *page = form.page(PageIndex::Info);
    // If the Info page has no layout, a new QVBoxLayout is installed on the page so the added
    // widgets are laid out on it.
    QLayout *layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    auto *first = new QLineEdit(page);
    auto *second = new TVelmoEdit(page);
    // The second field is a numeric TVelmoEdit, to show that Enter still moves on from an edit
    // that handles Enter itself.
    second->setDataType(TDataEditType::deFloat);
    auto *button = new QPushButton(QStringLiteral("OK"), page);
    auto *list = new QListWidget(page);
    list->addItems({ QStringLiteral("Rechts"), QStringLiteral("Links") });
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    layout->addWidget(list);
    form.show();
    form.showPage(PageIndex::Info);
    activate(form);
    first->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), first);

    auto pressEnter = [] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        settle();
    };
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), second);
    pressEnter(); // the numeric edit swallows Enter itself, but the window moves on
    EXPECT_EQ(QApplication::focusWidget(), button);
    // The plain "OK" button has no handler, so Enter on it presses it and the focus stays there
    // instead of moving on.
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), button);
    list->setFocus(Qt::OtherFocusReason);
    settle();
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), list) << "lists take Enter themselves";
    form.close();
}

// Enter as Tab leads the fitter onto "Speichern" and the add button; there Enter presses them.
TEST_F(MainFormTest, EnterPressesTheButtonItLeadsTo)
{
    TMainForm form(m_paths);
    form.show();
    auto pressEnter = [] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        settle();
    };

    form.showPage(PageIndex::Fitters);
    activate(form);
    auto *fitter = form.fittersPage()->findChild<QLineEdit *>(QStringLiteral("FitterEdit"));
    fitter->setFocus(Qt::OtherFocusReason);
    fitter->setText(QStringLiteral("Müller"));
    settle();
    pressEnter();
    // Enter in the filled name field lands on the add button.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("AddBtn"));
    // This Enter presses the add button, so the fitter appears in the page's list.
    pressEnter();
    EXPECT_EQ(form.fittersPage()->listedFitters(), QStringList { "Müller" });

    form.showPage(PageIndex::Settings);
    auto *save = form.settingsPage()->findChild<QPushButton *>(QStringLiteral("SaveBtn"));
    save->setFocus(Qt::OtherFocusReason);
    settle();
    // Enter on "Speichern" saves, and its one message is the success text, while the focus stays
    // on the button.
    pressEnter();
    EXPECT_EQ(m_messages.texts(), QStringList { "Die Daten wurden übernommen!" });
    EXPECT_EQ(QApplication::focusWidget(), save);
    form.close();
}

// A fitter added on the fitters page is offered at once by both wizards and the order list.
TEST_F(MainFormTest, FittersAddedOnTheirPageReachBothWizards)
{
    TMainForm form(m_paths);
    form.show();
    activate(form);
    form.showPage(PageIndex::Fitters);
    // Adding through the page's own field and button, with no further step, must fill both
    // wizards' combo boxes and the order list's pick list.
    form.fittersPage()
        ->findChild<QLineEdit *>(QStringLiteral("FitterEdit"))
        ->setText(QStringLiteral("Jonas Weber"));
    form.fittersPage()->findChild<QAbstractButton *>(QStringLiteral("AddBtn"))->click();
    for (const char *name : { "RGPFitterList", "WlFitterList" }) {
        SCOPED_TRACE(name);
        auto *list = form.findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->findText(QStringLiteral("Jonas Weber")), 0);
    }
    EXPECT_TRUE(form.orderListPage()->fitterPickList().contains(QStringLiteral("Jonas Weber")));
    form.close();
}

TEST_F(MainFormTest, RuntimeEditsOncePerIdWhateverItsCase)
{
    // The fixture declares three fields, of which two ids differ only in case. The page must get
    // only two edits and two labels, one per id whatever its case.
    useDefinitions(QStringLiteral(ORBA_FIXTURES "/core/datafields-case.xml"));
    TMainForm form(m_paths);
    ASSERT_EQ(form.XCatalog().dataFields().size(), 3);
    form.show();
    const auto edits
        = form.RGPWizardPage3()->findChildren<TVelmoEdit *>(QRegularExpression(QStringLiteral("^C_")));
    const auto labels
        = form.RGPWizardPage3()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^L_")));
    EXPECT_EQ(edits.size(), 2);
    EXPECT_EQ(labels.size(), 2);

    auto *sphere = qobject_cast<TVelmoEdit *>(form.findComponent(QStringLiteral("c_sphere")));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->objectName(), QStringLiteral("C_SPHERE"));
    EXPECT_EQ(sphere->digits(), 2);
    EXPECT_DOUBLE_EQ(sphere->roundIt(), 0.25);
    EXPECT_TRUE(sphere->isSigned());
    EXPECT_EQ(sphere->dataType(), TDataEditType::deFloat);
    // Range, step, digits, tooltip and position below all come from the fixture's definition of
    // the sphere field.
    EXPECT_DOUBLE_EQ(sphere->minValue(), 4.0);
    EXPECT_DOUBLE_EQ(sphere->maxValue(), 12.0);
    EXPECT_TRUE(sphere->doFormatValue() && sphere->doCheckRange());
    EXPECT_EQ(sphere->datField(), QStringLiteral("dptfl"));
    EXPECT_EQ(sphere->toolTip(), QStringLiteral("Scheitelbrechwert in dpt"));
    EXPECT_EQ(sphere->pos(), QPoint(8, 64));
    EXPECT_EQ(sphere->width(), 95);
    auto *label = qobject_cast<QLabel *>(form.findComponent(QStringLiteral("L_SPHERE")));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Sphäre"));
    EXPECT_EQ(label->pos(), QPoint(8, 51));
    auto *diameter = qobject_cast<TVelmoEdit *>(form.findComponent(QStringLiteral("C_DIAMETER")));
    ASSERT_TRUE(diameter);
    EXPECT_DOUBLE_EQ(diameter->roundIt(), 1.0) << "a step of 0 becomes 1";
    form.close();
}

// The rigid-lens wizard lives on its page: its positions go to the order list,
// the tree's reset clears it, the activation leaves a fitting in progress alone.
TEST_F(MainFormTest, RigidLensWizardIsWired)
{
    copyData(QStringLiteral("Catalog.XML"));
    copyData(QStringLiteral("datafields.xml"));
    TMainForm form(m_paths);
    form.show();
    RGPWizard *wizard = form.rigidLensWizard();
    ASSERT_EQ(wizard->parentWidget(), form.page(PageIndex::RigidLensWizard));
    EXPECT_TRUE(wizard->infoText().startsWith(QStringLiteral("Service-Center: ")));
    EXPECT_EQ(
        form.findComponent(QStringLiteral("C_RADIUSBASECURVE"))->parent()->parent(), form.RGPWizardPage3());

    // next() moves the wizard to its second page (index 1), where a geometry is picked, so an
    // unfinished fitting exists before the focus round trip.
    wizard->next();
    auto *geometry = qobject_cast<QComboBox *>(form.findComponent(QStringLiteral("RGPMLTypeList")));
    geometry->setCurrentIndex(4);
    emit geometry->activated(4);
    int activations = 0;
    QObject::connect(&form, &TMainForm::formActivated, [&] { ++activations; });
    // Focus moves to another window of the program and back, so exactly one activation runs; it
    // must leave the wizard page and the chosen geometry as they are.
    QWidget other;
    other.show();
    activate(other);
    activate(form);
    ASSERT_EQ(activations, 1);
    EXPECT_EQ(wizard->currentIndex(), 1) << "a fitting in progress stays";
    EXPECT_EQ(geometry->currentIndex(), 4);
    // The navigator's reset request returns the wizard to its first page and clears the geometry
    // choice to -1.
    emit form.navigator().rigidLensWizardResetRequested();
    EXPECT_EQ(wizard->currentIndex(), 0);
    EXPECT_EQ(geometry->currentIndex(), -1);

    // The queued answer false declines "eine weitere Linse", so after storing the position the
    // window goes back to the start page.
    m_messages.answers = { false };
    emit wizard->positionReady(
        OrderPosition({ QStringLiteral("TYP=Kerafit"), QStringLiteral("SIDE=Rechts") }));
    // The position's key=value pairs become columns of OrderItems: TYP holds "Kerafit" and SIDE
    // holds "Rechts".
    QSqlQuery stored(QStringLiteral("SELECT TYP, SIDE FROM OrderItems"), form.database().connection());
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("Kerafit"));
    EXPECT_EQ(stored.value(1).toString(), QStringLiteral("Rechts"));
    EXPECT_EQ(m_messages.texts().last(),
        "Die Contactlinse wurde auf die Bestellliste übernommen!\r\nWollen Sie eine weitere Linse anpassen?");
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), int(PageIndex::Start));
    form.close();
}

// Tab runs through a rigid-lens page's fields in reading order, then the wizard's buttons,
// then on to the tree; no stop that shows nothing.
TEST_F(MainFormTest, RigidLensWizardTabsThroughTheFieldsThenTheButtons)
{
    copyData(QStringLiteral("Catalog.XML"));
    copyData(QStringLiteral("datafields.xml"));
    TMainForm form(m_paths);
    form.show();
    form.showPage(PageIndex::RigidLensWizard);
    activate(form);
    RGPWizard *wizard = form.rigidLensWizard();
    // The box is found by name, its entry chosen by text, and activated is emitted by hand because
    // setCurrentIndex alone does not emit it.
    auto choose = [&form](const char *name, const QString &text) {
        auto *box = qobject_cast<QComboBox *>(form.findComponent(QLatin1String(name)));
        ASSERT_TRUE(box);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    // Focuses the first widget, then records each focus stop after sending Tab: the object name,
    // or a button's text when the button has no name. It stops at the first widget outside the
    // wizard or at 16 names, so the last entry is where Tab leaves the wizard.
    auto tabStops = [wizard](QWidget *first) {
        QStringList names;
        first->setFocus(Qt::OtherFocusReason);
        settle();
        for (QWidget *w = first; names.size() < 16; w = QApplication::focusWidget()) {
            const auto *button = qobject_cast<QAbstractButton *>(w);
            // The wizard's Back and Next buttons carry no object name, so their texts with the
            // mnemonic ampersand are what the expected lists hold.
            names << (w->objectName().isEmpty() && button ? button->text() : w->objectName());
            if (!wizard->isAncestorOf(w))
                break;
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(w, &tab);
            settle();
        }
        return names;
    };

    wizard->next();
    choose("RGPMLTypeList", QStringLiteral("BTX - Bitorisch schiefgekreuzt"));
    auto widget = [&form](const QString &name) { return qobject_cast<QWidget *>(form.findComponent(name)); };
    EXPECT_EQ(tabStops(widget(QStringLiteral("RGPMLTypeList"))),
        (QStringList { "RGPMLTypeList", "RgpMlR0FlEdit", "RgpMlR0StEdit", "RgpMlDptflEdit", "RgpMlDptstEdit",
            "RgpMlAxisEdit", "< &Back", "&Next >", "Main_TreeView" }));

    wizard->showPage(RGPWizard::FinalLensPage);
    choose("RGPTypeList", QStringLiteral("Kerafit"));
    choose("RGPMatList", QStringLiteral("Fluorat 30"));
    const QStringList stops = tabStops(widget(QStringLiteral("RGPTypeList")));
    ASSERT_GE(stops.size(), 6);
    EXPECT_EQ(stops.mid(0, 5),
        (QStringList { "RGPTypeList", "RGPCatalogBtn", "RGPMatList", "RGPMatAssistBtn", "RGPColList" }));
    EXPECT_EQ(stops.mid(stops.size() - 3), (QStringList { "< &Back", "&Next >", "Main_TreeView" }));
    // The parameters between them, line by line as they stand on the page.
    QList<QPoint> places;
    // Entries 5 to size-4 lie between the five list and button stops and the three trailing ones;
    // each must be a run-time C_ field.
    for (const QString &name : stops.mid(5, stops.size() - 8)) {
        ASSERT_TRUE(name.startsWith(u"C_")) << name.toStdString();
        places << widget(name)->pos();
    }
    EXPECT_GE(places.size(), 3);
    // Sorting by (y, x) means reading order: row first, then column within the row.
    EXPECT_TRUE(std::is_sorted(places.cbegin(), places.cend(),
        [](const QPoint &a, const QPoint &b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); }));
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::RigidLensWizard)
        << "reaching the tree by Tab changes no page";
    form.close();
}

TEST_F(MainFormTest, PositionsThroughTheWindowsDatabase)
{
    TMainForm form(m_paths);
    ASSERT_TRUE(form.database().isOpen());
    // The NOTICE value has surrounding spaces and an apostrophe; it must come back trimmed, with
    // the quote kept as text.
    const OrderPosition position({ QStringLiteral("TYP=Kerafit"), QStringLiteral("NOTICE= Kunde's Wunsch "),
        QStringLiteral("NOCOLUMN=1"), QStringLiteral("SIDE=") });
    qint64 first = 0;
    ASSERT_TRUE(form.InsertOrderItem(position, &first))
        << m_messages.texts().join(QLatin1Char('|')).toStdString();
    qint64 second = 0;
    ASSERT_TRUE(form.InsertOrderItem(position, &second));
    // A second insert of the same position makes a new row with a higher id instead of replacing
    // the first.
    EXPECT_GT(second, first);

    // A lower-case column name and the text "false" are accepted; both unsent rows match.
    ASSERT_TRUE(form.FilterOrderItems(QStringLiteral("orderItemStatus"), QStringLiteral("false")));
    QSqlQueryModel *shared = form.sharedQuery();
    ASSERT_EQ(shared->rowCount(), 2);
    const QSqlRecord row = shared->record(0);
    EXPECT_EQ(row.value(QStringLiteral("NOTICE")).toString(), QStringLiteral("Kunde's Wunsch"));

    form.SentIds() = { QString::number(first) };
    // A return of 0 means the listed ids were marked sent; the id list is emptied afterwards.
    EXPECT_EQ(form.MarkOrdersSent(QStringLiteral("EMail")), 0);
    EXPECT_TRUE(form.SentIds().isEmpty());
    // An upper-case column name and "TRUE" work as well, finding only the row just marked with its
    // medium "EMail".
    ASSERT_TRUE(form.FilterOrderItems(QStringLiteral("ORDERITEMSTATUS"), QStringLiteral("TRUE")));
    ASSERT_EQ(shared->rowCount(), 1);
    EXPECT_EQ(shared->record(0).value(QStringLiteral("Bestellmedium")).toString(), QStringLiteral("EMail"));
    EXPECT_EQ(form.MarkOrdersSent(QStringLiteral("Fax")), 0) << "an empty list marks nothing";

    // Names from outside never become statement text.
    EXPECT_FALSE(form.FilterOrderItems(QStringLiteral("1=1 OR ID"), QStringLiteral("1")));
    EXPECT_FALSE(form.OpenTable(QStringLiteral("anpassd; DROP TABLE OrderItems")));
    ASSERT_TRUE(form.OpenTable(QStringLiteral("ANPASSD")));
    ASSERT_TRUE(form.FilterOrderItems(QStringLiteral("TYP"), QStringLiteral("Kerafit' OR '1'='1")));
    EXPECT_EQ(shared->rowCount(), 0);
    EXPECT_TRUE(m_messages.messages.isEmpty());
    form.close();
}

// The soft-lens wizard lives on WEICHECL; the window fills its lists on activation and
// stores the positions it hands out.
TEST_F(MainFormTest, SoftLensWizardPositionsAreStoredByTheWindow)
{
    copyData(QStringLiteral("Catalog.XML"));
    copyData(QStringLiteral("datafields.xml"));
    TMainForm form(m_paths);
    form.show();
    activate(form);
    SoftLensWizard *wizard = form.softLensWizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->objectName(), QStringLiteral("WLWizard"));
    EXPECT_TRUE(form.page(PageIndex::SoftLensWizard)->isAncestorOf(wizard));
    // The window's soft-lens type list is the one softLensTypeList builds from the loaded catalog,
    // and the wizard's type box holds exactly as many entries.
    EXPECT_EQ(form.WLLensTypeList(), softLensTypeList(form.XCatalog()));
    EXPECT_EQ(wizard->inputPage()->typeList()->count(), form.WLLensTypeList().size());

    form.showPage(PageIndex::SoftLensWizard);
    m_messages.answers = { false }; // no further lens: back to the start page
    emit wizard->positionFinished(
        OrderPosition({ QStringLiteral("TYP=AQUAMED"), QStringLiteral("SIDE=Rechts") }));
    EXPECT_EQ(m_messages.texts(),
        QStringList {
            "Die Contactlinse wurde auf die Bestellliste übernommen!\r\nWollen Sie eine weitere Linse "
            "anpassen?" });
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), int(PageIndex::Start));
    ASSERT_TRUE(form.FilterOrderItems(QStringLiteral("TYP"), QStringLiteral("AQUAMED")));
    EXPECT_EQ(form.sharedQuery()->rowCount(), 1);
    form.close();
}

// The side bar opens wide enough for the menu's top-level nodes and its splitter still
// narrows it.
TEST_F(MainFormTest, SideBarFitsTheTopLevelNodes)
{
    for (const char *name : { "Catalog.XML", "Orba-rovari.XML" })
        copyData(QLatin1String(name));
    TMainForm form(m_paths);
    form.show();
    settle();
    NavigationTree *tree = form.Main_TreeView();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // Without dragging, the tree is at least as wide as its top-level nodes, so no horizontal
    // scroll bar shows.
    EXPECT_GE(tree->width(), tree->topLevelWidth());
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());

    auto *splitter = form.findChild<QSplitter *>(QStringLiteral("spltMain"));
    ASSERT_TRUE(splitter);
    // The splitter gives the tree 120 pixels and the rest to the pages; the tree must then be
    // narrower than 130 and scroll horizontally.
    splitter->setSizes({ 120, splitter->width() - 120 });
    settle();
    EXPECT_LT(tree->width(), 130);
    EXPECT_TRUE(tree->horizontalScrollBar()->isVisible());
    form.close();
}

TEST(OrbaApplicationTest, AnExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    RecordingMessageService messages;
    QObject receiver;
    // The exception leaves a timer slot inside the running event loop; its what() text must reach
    // the recording service as the only message, and the test goes on running.
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("Division durch Null"); });
    settle();
    EXPECT_EQ(messages.texts(), QStringList { QStringLiteral("Division durch Null") });
}

} // namespace

int main(int argc, char **argv)
{
    // OrbaApplication is the application object, so the exception test above runs under the
    // program's own application class.
    OrbaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
