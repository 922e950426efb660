// The catalog order page with the shipped catalog and a real database file: choosing an
// article, its panels, the checks before adding, the pre-order dialog and the lines stored.
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "lensorder/toptionform.h"

#include "commissiontyping.h"
#include "databasefixture.h"
#include "widgets/tvelmoeditx.h"
#include "widgets/tvelmospinbuttonx.h"
#include "wizardcatalog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <ostream>

// Failures show texts as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Sends the focus event straight to the widget, so its focus handling runs even when the page is
// neither shown nor active.
void sendFocus(QWidget *w, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Types the text into the edit and leaves it, as the fitter would.
void enterValue(TVELMOEditX *edit, const QString &text)
{
    // Entering and leaving around setText makes the edit's checks on leaving run on the new text.
    // A bare setText, as the spin tests use, leaves the typed text unchecked.
    sendFocus(edit, QEvent::FocusIn);
    edit->setText(text);
    sendFocus(edit, QEvent::FocusOut);
}

// Collects every entry of the box in order, whatever its current index or edit text.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Builds the catalog order page on the shipped catalog, the fixture's database and a message
// recorder. Each finished position is recorded and stored the way the main window would store it.
class CatalogOrderPageTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // Every test names shipped articles, so a catalog without lenses would fail them all for
        // the wrong reason.
        ASSERT_GT(shipped.catalog.lensCounter(), 0);
        page = std::make_unique<CatalogOrderPage>(
            WorkbenchServices { .catalog = &shipped.catalog,
                .database = &db,
                .messages = &messages,
                .folders = { QStringLiteral(ORBA_DATA_DIR), dir.path(), dir.path() } },
            [this] { return clientNumber; });
        // The client number is read through a lambda at each use, so a test that clears
        // clientNumber changes what the page sees from then on.
        QObject::connect(
            page.get(), &CatalogOrderPage::orderPositionFinished, [this](const OrderPosition &p) {
                positions << p;
                // Every finished position is recorded, but the page hears positionStored only when
                // the insert reports more than zero lines. A failed insert therefore still shows
                // up in positions.
                if (insertPosition(p.lines()) > 0)
                    page->positionStored();
            });
        page->resize(985, 480);
    }

    QComboBox *box(const char *name) const { return page->findChild<QComboBox *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const
    {
        return page->findChild<QPushButton *>(QLatin1String(name));
    }

    // The tree click on an article, then a material picked from the list.
    void choose(const char *article, const char *material = nullptr)
    {
        // Clearing the panels and the order entry first means each call starts from the same page,
        // even when one test chooses several articles in a row.
        page->RemoveParamPanels();
        page->ResetOrderEntry();
        page->chooseArticle(QString::fromUtf8(article));
        // Without a material the box stays at its prompt, as the first test checks.
        if (material)
            box("MAT_BOX")->setCurrentText(QString::fromUtf8(material));
    }

    // Parameter edits are found by their database id among the built controls. Before the panels
    // are built, or for an unknown id, the result is null.
    TVELMOEditX *edit(const char *id) const
    {
        for (QWidget *w : page->paramControls())
            if (auto *e = qobject_cast<TVELMOEditX *>(w); e && e->dbId() == QString::fromUtf8(id))
                return e;
        return nullptr;
    }
    // List fields carry their id in the tooltip rather than in the object name.
    QComboBox *list(const char *id) const
    {
        for (QWidget *w : page->paramControls())
            if (auto *c = qobject_cast<QComboBox *>(w); c && c->toolTip() == QString::fromUtf8(id))
                return c;
        return nullptr;
    }
    // The spin button is looked up inside the same panel widget as the edit.
    TVELMOSpinButtonX *spinOf(TVELMOEditX *e) const
    {
        return e->parentWidget()->findChild<TVELMOSpinButtonX *>();
    }

    // An unknown id stops only this helper, since ASSERT in a void function returns from that
    // function. The test goes on and fails later.
    void fill(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (const auto &[id, text] : values) {
            TVELMOEditX *e = edit(id);
            ASSERT_TRUE(e) << id;
            enterValue(e, QString::fromUtf8(text));
        }
    }

    // Runs the pre-order dialog through `fillIn` once it is up, then "Übernehmen".
    void whenPreOrderShows(std::function<void(TPreOrderForm &)> fillIn)
    {
        // Bound to the page: a dialog that never comes leaves no timer to a later test.
        QTimer::singleShot(0, page.get(), [this, fillIn] {
            // The zero-delay timer fires once an event loop runs, which happens inside the modal
            // dialog that add() opens, so the active modal widget is then that dialog.
            auto *dialog = qobject_cast<TPreOrderForm *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no pre-order dialog";
                return;
            }
            // Only dialogs actually found are counted, so the tests can tell "asked" from "stopped
            // before asking".
            dialogsShown++;
            fillIn(*dialog);
            // "Übernehmen" is the only way out of this dialog; see PreOrderDialogHasNoCancel.
            dialog->findChild<QPushButton *>(QStringLiteral("AddBtn"))->click();
        });
    }

    // The page's add button is a child created with the panels, so this works only after ParamBtn
    // has built them.
    void add() { page->addToOrderListButton()->click(); }

    ShippedCatalog shipped;
    std::unique_ptr<CatalogOrderPage> page;
    // Any non-empty client number lets positions through; ChecksBeforeTheDialog clears it to see
    // the refusal.
    QString clientNumber = QStringLiteral("K-1");
    QList<OrderPosition> positions;
    int dialogsShown = 0;
};

TEST_F(CatalogOrderPageTest, ArticleOffersMaterialsColoursOptionsAndVariants)
{
    choose("Kerafit-RT");
    EXPECT_EQ(items(box("MAT_BOX")), (QStringList { "Fluorat 30", "Fluorat 60", "Fluorat 92" }));
    EXPECT_TRUE(box("MAT_BOX")->isEnabled());
    EXPECT_EQ(box("MAT_BOX")->currentText(), QStringLiteral("Bitte wählen Sie das Material"));
    EXPECT_EQ(items(box("VAR_BOX")), (QStringList { "BASIS", "INDIV" }));
    // Worked example: "Kerafit-RT" has two variations, and the second, INDIV, is preselected
    // rather than the first.
    EXPECT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("INDIV"))
        << "the second variation is preselected";
    EXPECT_FALSE(box("VAR_BOX")->isHidden());
    EXPECT_FALSE(button("ParamBtn")->isEnabled());
    // The article name is split at its dash: "Kerafit-RT" gives type "Kerafit" and variation "RT".
    EXPECT_EQ(page->orderChoice().TypeName, QStringLiteral("Kerafit"));
    EXPECT_EQ(page->orderChoice().Variation, QStringLiteral("RT"));
    EXPECT_EQ(page->orderChoice().CLType, QStringLiteral("HARD"));

    // A material with several colours: its standard colour shown, none picked.
    box("MAT_BOX")->setCurrentText(QStringLiteral("Fluorat 60"));
    EXPECT_EQ(items(box("COLOR_Box")), (QStringList { "klar", "blau", "grau" }));
    EXPECT_EQ(box("COLOR_Box")->currentText(), QStringLiteral("blau"));
    // The standard colour appears only as text. The index stays at -1, so no colour counts as
    // picked.
    EXPECT_EQ(box("COLOR_Box")->currentIndex(), -1);
    EXPECT_TRUE(box("COLOR_Box")->isEnabled());
    EXPECT_TRUE(button("ParamBtn")->isEnabled());
    // Rigid: the options by their names, the surcharges left out.
    EXPECT_EQ(items(box("OPT_Box")),
        (QStringList { "Vorderoptikzone", "Prismenballast", "Übergangsgestaltung", "Stabilisierungskante",
            "Dickenreduktion", "Ventilationsbohrung", "Sondergravur" }));
    EXPECT_TRUE(box("OPT_Box")->isEnabled());

    // One colour, no colour.
    choose("Reverso 2", "Fluorat 60");
    EXPECT_EQ(box("COLOR_Box")->currentText(), QStringLiteral("blau"));
    // With Fluorat 92, Reverso 2 offers no colour, and the box shows a notice and is disabled.
    choose("Reverso 2", "Fluorat 92");
    EXPECT_EQ(box("COLOR_Box")->currentText(), QStringLiteral("Keine Farbauswahl möglich!"));
    EXPECT_FALSE(box("COLOR_Box")->isEnabled());

    // Three variations, soft: no options.
    choose("Aquamed", "Hydrogel 55");
    EXPECT_EQ(items(box("VAR_BOX")), (QStringList { "BASIS", "INDIV", "SONDER" }));
    EXPECT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("INDIV"));
    EXPECT_FALSE(box("OPT_Box")->isEnabled());
    EXPECT_EQ(box("OPT_Box")->count(), 0);

    // One variation: nothing to choose.
    choose("Siloxa");
    EXPECT_TRUE(box("VAR_BOX")->isHidden());
    EXPECT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("BASIS"));
    EXPECT_TRUE(box("MAT_BOX")->isEnabled());

    // A name the catalog does not know leaves the page as it was reset.
    choose("Kerafit-XX");
    EXPECT_FALSE(box("MAT_BOX")->isEnabled());
}

TEST_F(CatalogOrderPageTest, TypingIntoColourOrOptionBoxWithNothingPickedChangesNothing)
{
    choose("Kerafit-RT", "Fluorat 60");
    box("COLOR_Box")->lineEdit()->setText(QStringLiteral("türkis"));
    box("OPT_Box")->lineEdit()->setText(QStringLiteral("Gravur"));
    // Typed text on a box with no entry picked leaves the order choice empty.
    EXPECT_TRUE(page->orderChoice().Materials[0].Colors[0].Name.isEmpty());
    EXPECT_TRUE(page->orderChoice().OptionalArticles[0].isEmpty());

    // Index 2 in the colour list from above is "grau".
    box("COLOR_Box")->setCurrentIndex(2);
    EXPECT_EQ(page->orderChoice().Materials[0].Colors[0].Name, QStringLiteral("grau"));
    box("COLOR_Box")->lineEdit()->setText(QStringLiteral("grün"));
    EXPECT_EQ(page->orderChoice().Materials[0].Colors[0].Name, QStringLiteral("grau"))
        << "typed over a picked entry: the entry at the selected place counts";
}

// A box entered by Tab shows its prompt from the first word, selected, so typing replaces it.
TEST_F(CatalogOrderPageTest, BoxEnteredByTabShowsItsPromptFromItsStart)
{
    choose("Kerafit-RT", "Fluorat 60");
    // The page has to be shown and active, or setFocus would not give it focus and hasFocus would
    // fail.
    page->show();
    QApplication::setActiveWindow(page.get());
    for (const char *name : { "OPT_Box", "COLOR_Box" }) {
        SCOPED_TRACE(name);
        QComboBox *entered = box(name);
        entered->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(entered->hasFocus());
        QLineEdit *line = entered->lineEdit();
        EXPECT_EQ(line->cursorPosition(), 0) << line->text().toStdString();
        EXPECT_EQ(line->selectedText(), line->text());
    }
    EXPECT_EQ(box("OPT_Box")->currentText(), QStringLiteral("Bitte wählen Sie die Optionen"));
}

TEST_F(CatalogOrderPageTest, PanelsStandAtTheirGridCells)
{
    choose("Reverso 3", "Fluorat 60");
    button("ParamBtn")->click();
    // The second click rebuilds nothing extra: the counts below are for a single set.
    button("ParamBtn")->click(); // twice: still one set
    ASSERT_TRUE(page->paramPanelsBuilt());
    // Seven panels with three controls each, 21 in all.
    EXPECT_EQ(page->paramControls().size(), 7 * 3);
    EXPECT_EQ(page->alignGrid()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size(), 7);

    struct Row
    {
        const char *id;
        // Worked numbers: columns step 153 px (a 125 px panel plus a 28 px gap) and rows 50 px.
        // Diameter at x 306 is column 2, Sphere at 459 column 3, and the row at y 50 is left
        // empty.
        QRect panel;
    } rows[] = {
        { "RadiusBasecurve", { 0, 0, 125, 50 } },
        { "Diameter", { 306, 0, 125, 50 } },
        { "Sphere", { 459, 0, 125, 50 } },
        { "BackOpticDiameter", { 0, 100, 125, 50 } },
        { "BackOpticDiameter1", { 153, 100, 125, 50 } },
        { "Radius1Flat", { 0, 150, 125, 50 } },
        { "Radius2Flat", { 153, 150, 125, 50 } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        TVELMOEditX *e = edit(row.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->parentWidget()->geometry(), row.panel);
        // Inside each panel the edit starts at x 8 and is 70 wide, so the spin button follows at 8
        // + 70 = 78.
        EXPECT_EQ(e->geometry(), QRect(8, 18, 70, 20));
        EXPECT_EQ(spinOf(e)->geometry(), QRect(78, 18, 25, 20));
    }
    EXPECT_EQ(edit("BackOpticDiameter1")->editLabel()->text(), QStringLiteral("Zonendurchmesser D1"));
    // The add button sits at column 4 (4 × 153 = 612) and row 6 (6 × 50 = 300).
    EXPECT_EQ(page->addToOrderListButton()->geometry(), QRect(612, 300, 150, 50));
    EXPECT_EQ(page->addToOrderListButton()->text(), QStringLiteral("Auf Bestellliste setzen"));

    // A list field: a choice of the variation's items with its caption above.
    choose("Asfera", "Fluorat 30");
    button("ParamBtn")->click();
    QComboBox *oval = list("OVALOPTICZONE");
    ASSERT_TRUE(oval);
    // Column 4, row 2 of the same grid.
    EXPECT_EQ(oval->parentWidget()->geometry(), QRect(612, 100, 125, 50));
    EXPECT_EQ(oval->count(), 3);
    EXPECT_EQ(oval->currentIndex(), -1);
    EXPECT_EQ(oval->placeholderText(), QStringLiteral("Bitte wählen"));
    EXPECT_EQ(oval->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Ovale Optikzone"));

    // The variant changed by the fitter takes the panels away.
    box("VAR_BOX")->setCurrentIndex(0);
    EXPECT_FALSE(page->paramPanelsBuilt());
    EXPECT_TRUE(page->paramControls().isEmpty());
    EXPECT_EQ(page->addToOrderListButton(), nullptr);
}

TEST_F(CatalogOrderPageTest, ListItemsComeFromTheVariationShown)
{
    choose("Aquamed MULTI", "Hydrogel 55");
    ASSERT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("INDIV"));
    button("ParamBtn")->click();
    ASSERT_TRUE(list("NEARPROFILE"));
    EXPECT_EQ(items(list("NEARPROFILE")), (QStringList { "XS", "S", "M", "L", "XL" }));
    // ParamBtn is clicked again after the change, because the panels are built from whichever
    // variation is shown when it is clicked.
    box("VAR_BOX")->setCurrentText(QStringLiteral("BASIS"));
    button("ParamBtn")->click();
    EXPECT_EQ(items(list("NEARPROFILE")), (QStringList { "S", "M", "L" }));
}

TEST_F(CatalogOrderPageTest, NothingMatchedBuildsNoPanelsAndSaysWhy)
{
    choose("Aquamed", "Hydrogel 55");
    // EXPRESS is only typed into the variation box. The catalog holds no parameters for it, so
    // nothing is built and the message names both the variation and the article.
    box("VAR_BOX")->setEditText(QStringLiteral("EXPRESS"));
    button("ParamBtn")->click();
    EXPECT_FALSE(page->paramPanelsBuilt());
    EXPECT_EQ(page->addToOrderListButton(), nullptr);
    EXPECT_EQ(messages.texts(),
        QStringList { "Für die Ausführung \"EXPRESS\" des Artikels \"Aquamed\" enthält der Katalog keine "
                      "Parameter!" });
}

TEST_F(CatalogOrderPageTest, EditsCheckRangeAndStepAndSpinFromTheMidpoint)
{
    choose("Keratokonus K2-RT", "Fluorat 60");
    ASSERT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("INDIV"));
    button("ParamBtn")->click();
    TVELMOEditX *radius = edit("RadiusBasecurve");
    TVELMOEditX *sphere = edit("Sphere");
    ASSERT_TRUE(radius && sphere);
    // The edit's range and step show in its tooltip. The midpoint is (5 + 8.2) / 2 = 6.6.
    EXPECT_EQ(radius->toolTip(), QStringLiteral("Minimum: 5\r\nMaximum: 8.2\r\nAbstufung: 0.05"));
    EXPECT_EQ(radius->midpoint(), QStringLiteral("6.6"));

    // The eighth-dioptre step keeps its three decimals.
    enterValue(sphere, QStringLiteral("7,125"));
    EXPECT_EQ(sphere->text(), QStringLiteral("7.125"));
    // 7.82 is snapped to the 0.05 step and shown with two decimals: 7.80.
    enterValue(radius, QStringLiteral("7.82"));
    EXPECT_EQ(radius->text(), QStringLiteral("7.80"));

    // Outside the delivery range: the message, the edit emptied.
    enterValue(radius, QStringLiteral("8.5"));
    EXPECT_EQ(messages.texts(), QStringList { "Der Wert befindet sich außerhalb des Lieferbereiches!" });
    EXPECT_EQ(messages.messages.last().icon, MessageService::Icon::Plain);
    EXPECT_TRUE(radius->text().isEmpty());

    // Spin buttons: from the midpoint on an empty edit, held at the bounds.
    spinOf(radius)->upButton()->click();
    // An empty edit spins from the midpoint: 6.6 + 0.05 = 6.65.
    EXPECT_EQ(radius->text(), QStringLiteral("6.65"));
    radius->setText(QStringLiteral("8.2"));
    // At the maximum of 8.2 the up button leaves the value as it is.
    spinOf(radius)->upButton()->click();
    EXPECT_EQ(radius->text(), QStringLiteral("8.2"));
    // A value typed with a comma and not yet left: parsed with either separator.
    radius->setText(QStringLiteral("7,5"));
    // Text that was typed but not left is still parsed: 7,5 − 0.05 = 7.45.
    spinOf(radius)->downButton()->click();
    EXPECT_EQ(radius->text(), QStringLiteral("7.45"));
    // No number at all: from the midpoint.
    radius->setText(QStringLiteral("7..5"));
    // "7..5" is no number, so the spin starts from the midpoint: 6.6 − 0.05 = 6.55.
    spinOf(radius)->downButton()->click();
    EXPECT_EQ(radius->text(), QStringLiteral("6.55"));
}

TEST_F(CatalogOrderPageTest, AddingStoresTheDialogLinesThenTheArticle)
{
    choose("Kerafit-RT", "Fluorat 60");
    box("COLOR_Box")->setCurrentIndex(0);
    box("VAR_BOX")->setCurrentText(QStringLiteral("INDIV"));
    button("ParamBtn")->click();
    fill({ { "RadiusBasecurve", "7.8" }, { "RadiusBaseCurve2", "7.4" }, { "Diameter", "9.6" },
        { "Sphere", "-3" }, { "Excentricity", "0.5" } });
    // The fitters are stored before the dialog opens, because the dialog fills its fitter box from
    // the database.
    ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Jürgen")));
    ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Petra")));
    whenPreOrderShows([](TPreOrderForm &dialog) {
        // RadioButton2 leads to SIDE=Links. The checked exchange box gives EXCHANGE=0, against the
        // -1 the untouched dialog gives in DefaultsAKnownCommissionAndYesForTheNextLens.
        dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("ExchangeBox"))->setChecked(true);
        dialog.commissionBox()->setEditText(QStringLiteral("Frau O'Neill"));
        dialog.findChild<QLineEdit *>(QStringLiteral("RGPBemList"))->setText(QStringLiteral("eilt"));
        EXPECT_EQ(items(dialog.fitterBox()), (QStringList { "Jürgen", "Petra" }));
        EXPECT_EQ(dialog.fitterBox()->currentText(), QStringLiteral("Bitte auswählen"));
        dialog.fitterBox()->setCurrentIndex(1);
    });
    // The one question after adding, "another lens?", is answered No.
    messages.answers = { false };
    // An empty position is appended when the order list is requested, so the size and order of
    // positions show that this signal comes after the finished position.
    QObject::connect(
        page.get(), &CatalogOrderPage::orderListRequested, [this] { positions << OrderPosition(); });
    add();
    EXPECT_EQ(dialogsShown, 1);
    ASSERT_EQ(positions.size(), 2) << "the position, then the way to the order list";
    // Every value is inside BASIS: ordered as BASIS.
    EXPECT_EQ(positions[0].lines(),
        (QStringList { "SIDE=Links", "EXCHANGE=0", "REFERENCENAME=Frau O'Neill", "NOTICE=eilt",
            "FITTER=Petra", "TYP=Kerafit", "UTYP=RT", "MAT=Fluorat 60", "COLOR=klar", "VARIANTE=BASIS",
            "RADIUSBASECURVE=7.80", "RADIUSBASECURVE2=7.40", "DIAMETER=9.6", "SPHERE=-3.00",
            "EXCENTRICITY=0.50" }));
    // INDIV was chosen, but every value fits inside BASIS, so both the stored lines and the box
    // switch to BASIS.
    EXPECT_EQ(box("VAR_BOX")->currentText(), QStringLiteral("BASIS"));
    EXPECT_TRUE(page->paramPanelsBuilt()) << "answered No: the panels stay";
    EXPECT_EQ(messages.texts().last(),
        QStringLiteral("Die Contactlinse wurde auf die Bestellliste übernommen!\r\n"
                       "Wollen Sie eine weitere Linse eingeben?"));
    EXPECT_EQ(messages.messages.last().icon, MessageService::Icon::Information);
    // The new commission, quote and all, is known to the next dialog.
    EXPECT_EQ(db.masterData().referenceNames(), QStringList { "Frau O'Neill" });
    // Item 1 is the first position stored into the fresh database. The commission is read back
    // from it, apostrophe included, as typed.
    const QStringList stored
        = db.positions().orderItemLines(1).filter(QStringLiteral("REFERENCENAME="), Qt::CaseInsensitive);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(OrderPosition::split(stored[0]).second, QStringLiteral("Frau O'Neill"));
}

// A spin click writes its value as a number without the field's decimals, into a field the
// fitter need not enter: it goes on as leaving the field shows it, with the field's decimals.
TEST_F(CatalogOrderPageTest, ValueASpinClickWroteGoesOnAsLeavingTheFieldShowsIt)
{
    choose("Aquamed", "Hydrogel 55");
    button("ParamBtn")->click();
    TVELMOEditX *radius = edit("RadiusBasecurve");
    ASSERT_TRUE(radius);
    ASSERT_EQ(radius->midpoint(), QStringLiteral("8.7"));
    spinOf(radius)->upButton()->click();
    // The spin wrote "9" without the field's decimals. Adding formats it as "9.0" both in the edit
    // and in the lines.
    ASSERT_EQ(radius->text(), QStringLiteral("9"));
    fill({ { "Diameter", "15" }, { "Sphere", "-1.25" } });
    whenPreOrderShows([](TPreOrderForm &) {});
    messages.answers = { false };
    add();
    ASSERT_EQ(positions.size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(radius->text(), QStringLiteral("9.0"));
    EXPECT_TRUE(positions[0].lines().contains(QStringLiteral("RADIUSBASECURVE=9.0")))
        << positions[0].lines().join(u'|').toStdString();
    EXPECT_TRUE(
        db.positions().orderItemLines(1).contains(QStringLiteral("RadiusBasecurve=9.0"), Qt::CaseInsensitive))
        << db.positions().orderItemLines(1).join(u'|').toStdString();
}

TEST_F(CatalogOrderPageTest, DefaultsAKnownCommissionAndYesForTheNextLens)
{
    ASSERT_TRUE(db.masterData().addReferenceName(QStringLiteral("PRAXIS NORD")));
    choose("Aquamed", "Hydrogel 55");
    button("ParamBtn")->click();
    fill({ { "RadiusBasecurve", "9.6" }, { "Diameter", "15" }, { "Sphere", "-1.25" } });
    whenPreOrderShows([](TPreOrderForm &dialog) {
        // Worked example: " praxis nord " matches the stored "PRAXIS NORD" apart from spaces and
        // case. The position keeps the trimmed spelling "praxis nord", and no second name is
        // stored.
        dialog.commissionBox()->setEditText(QStringLiteral(" praxis nord "));
        dialog.fitterBox()->setEditText(QStringLiteral("Jürgen")); // typed, not picked
    });
    // No answer is queued, so the question takes the Yes path and the page asks for the next lens.
    bool nextLens = false;
    QObject::connect(page.get(), &CatalogOrderPage::nextLensRequested, [&] { nextLens = true; });
    add();
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions[0].lines().mid(0, 10),
        (QStringList { "SIDE=Rechts", "EXCHANGE=-1", "REFERENCENAME=praxis nord", "NOTICE=", "TYP=AQUAMED",
            "UTYP=", "MAT=Hydrogel 55", "VARIANTE=INDIV", "RADIUSBASECURVE=9.6", "DIAMETER=15.0" }))
        << "no fitter, no colour picked; outside BASIS keeps INDIV";
    EXPECT_EQ(db.masterData().referenceNames(), QStringList { "PRAXIS NORD" });
    // Yes: the page is reset for the next lens, no panels and no button.
    EXPECT_TRUE(nextLens);
    EXPECT_FALSE(page->paramPanelsBuilt());
    EXPECT_EQ(page->addToOrderListButton(), nullptr);
    EXPECT_FALSE(box("MAT_BOX")->isEnabled());
}

TEST_F(CatalogOrderPageTest, ChecksBeforeTheDialog)
{
    // An empty edit names itself; nothing is asked.
    choose("Aquamed", "Hydrogel 55");
    button("ParamBtn")->click();
    fill({ { "RadiusBasecurve", "8.4" }, { "Diameter", "14" } });
    add();
    // The first empty edit is named by its caption, "Sphäre", and the pre-order dialog is never
    // opened.
    EXPECT_EQ(messages.texts(), QStringList { "Daten unvollständig in Feld: Sphäre" });
    EXPECT_EQ(dialogsShown, 0);

    // Without a client number nothing is handed out.
    messages.messages.clear();
    fill({ { "Sphere", "1" } });
    // The page reads the number through the fixture's lambda, so this takes effect at the next
    // add: the dialog still shows, but no position is handed out.
    clientNumber.clear();
    whenPreOrderShows([](TPreOrderForm &) {});
    add();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList { "Bitte geben Sie Ihre Stammdaten vollständig ein!" });
}

TEST_F(CatalogOrderPageTest, AListLeftAtItsPromptStopsTheAdding)
{
    choose("Aquamed MULTI", "Hydrogel 55");
    button("ParamBtn")->click();
    ASSERT_TRUE(list("NEARPROFILE"));
    // Index -1 means the list still shows its prompt, which counts as an empty field.
    ASSERT_EQ(list("NEARPROFILE")->currentIndex(), -1);
    add();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Daten unvollständig in Feld: ")));
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(positions.isEmpty());
}

TEST_F(CatalogOrderPageTest, NoBasisVariationOrdersTheChosenOne)
{
    choose("Keratokonus K2-RT", "Fluorat 92");
    // This article has no BASIS variation, so nothing is switched: the chosen INDIV is what gets
    // ordered.
    ASSERT_EQ(items(box("VAR_BOX")), (QStringList { "STANDARD", "INDIV" }));
    button("ParamBtn")->click();
    fill({ { "RadiusBasecurve", "7.0" }, { "Diameter", "9" }, { "Sphere", "-12.125" },
        { "1. Radius 180°", "8" }, { "1. Radius 270°", "8.5" } });
    whenPreOrderShows([](TPreOrderForm &) {});
    add();
    ASSERT_EQ(positions.size(), 1);
    EXPECT_TRUE(positions[0].lines().contains(QStringLiteral("VARIANTE=INDIV")));
    EXPECT_TRUE(positions[0].lines().contains(QStringLiteral("SPHERE=-12.125")));
    // The standard colour "blau" is only shown, not picked, so no COLOR line may name it.
    EXPECT_TRUE(positions[0].lines().contains(QStringLiteral("COLOR=blau")) == false)
        << "the standard colour shown, none picked";
}

TEST_F(CatalogOrderPageTest, GeometryOfTheOrderPageIsChecked)
{
    struct Row
    {
        const char *name;
        const char *r0, *r01;
        QStringList messages;
    } rows[] = {
        { "steep above flat, and the small difference", "7.80", "7.90",
            { "Radius R0 st. muss kleiner sein als R0 fl.\n\rZentrale Radiendifferenz [-0.10] zu gering für "
              "torische Linse" } },
        { "a difference of 0.03 passes the order page", "7.80", "7.75", {} },
        { "too large", "8.90", "6.35",
            { "\n\rZentrale Radiendifferenz [2.55] zu groß für die Herstellung" } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.messages.clear();
        positions.clear();
        choose("Kerafit-RT", "Fluorat 30");
        box("VAR_BOX")->setCurrentText(QStringLiteral("INDIV"));
        button("ParamBtn")->click();
        fill({ { "RadiusBasecurve", row.r0 }, { "RadiusBaseCurve2", row.r01 }, { "Diameter", "9.6" },
            { "Sphere", "-3" }, { "Excentricity", "0.5" } });
        // A dialog is expected only when the row passes. A waiting timer for a row that is stopped
        // earlier would record "no pre-order dialog".
        if (row.messages.isEmpty())
            whenPreOrderShows([](TPreOrderForm &) {});
        messages.answers = { false };
        add();
        // Only the leading messages are compared, since a passing row also gets the "another
        // lens?" question.
        EXPECT_EQ(messages.texts().mid(0, row.messages.size()), row.messages);
        EXPECT_EQ(positions.size(), row.messages.isEmpty() ? 1 : 0);
    }

    // A reverse-geometry design: its zones against each other.
    messages.messages.clear();
    choose("Reverso 4-RT", "Fluorat 60");
    button("ParamBtn")->click();
    // D0 = 7.0 must not exceed D1 − 0.2 = 7.1 − 0.2 = 6.9, so this design is refused before any
    // dialog.
    fill({ { "RadiusBasecurve", "7.80" }, { "RadiusBaseCurve2", "7.80" }, { "Diameter", "10.0" },
        { "BackOpticDiameter", "7.0" }, { "BackOpticDiameter1", "7.1" }, { "BackOpticDiameter2", "9.0" },
        { "Radius1Flat", "8.00" }, { "Radius2Flat", "8.50" }, { "Radius3Flat", "9.00" }, { "Sphere", "1" } });
    add();
    EXPECT_EQ(messages.texts(),
        QStringList { "\n\rDurchmesser [D0=7.0] muss kleiner oder gleich sein als [D1-0.2=6.9]" });
}

TEST_F(CatalogOrderPageTest, AcceptedOptionsGoIntoThePosition)
{
    choose("Kerafit-RT", "Fluorat 30");
    auto pickOption = [this](const char *name, bool save) {
        // The pick opens the dialog once its own input has been handled.
        QComboBox *options = box("OPT_Box");
        options->setCurrentIndex(options->findText(QString::fromUtf8(name)));
        // setCurrentIndex alone does not emit activated, and the pick reacts to activated, so the
        // signal is sent as a user pick would send it.
        emit options->activated(options->currentIndex());
        // Queued after the pick's own deferred work: processEvents below lets the option dialog
        // open, and the timer then answers it from inside the dialog's loop.
        QTimer::singleShot(0, page.get(), [save] {
            auto *dialog = qobject_cast<TOptionForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // When the dialog shows its first value list, entry 1 is taken. For
            // Übergangsgestaltung this becomes JUNCTIONDESIGN=mittel.
            if (auto *list = dialog->findChild<QComboBox *>(QStringLiteral("OptComboBox1"));
                list && list->isVisible())
                list->setCurrentIndex(1);
            if (save)
                dialog->save();
            else
                dialog->cancel();
        });
        QApplication::processEvents();
    };
    pickOption("Dickenreduktion", false);
    // A cancelled option adds nothing, so the list of chosen options stays hidden.
    EXPECT_TRUE(page->findChild<QListWidget *>(QStringLiteral("OPT_LISTBOX"))->isHidden()) << "cancelled";
    pickOption("Übergangsgestaltung", true);
    auto *chosen = page->findChild<QListWidget *>(QStringLiteral("OPT_LISTBOX"));
    EXPECT_FALSE(chosen->isHidden());
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->item(0)->text(), QStringLiteral("Übergangsgestaltung"));
    // After an accepted option the box is cleared, ready for the next pick.
    EXPECT_TRUE(box("OPT_Box")->currentText().isEmpty());

    box("VAR_BOX")->setCurrentText(QStringLiteral("INDIV"));
    button("ParamBtn")->click();
    fill({ { "RadiusBasecurve", "7.8" }, { "RadiusBaseCurve2", "7.4" }, { "Diameter", "9.6" },
        { "Sphere", "-3" }, { "Excentricity", "1.1" } });
    whenPreOrderShows([](TPreOrderForm &) {});
    messages.answers = { false };
    add();
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions[0].lines().last(), QStringLiteral("JUNCTIONDESIGN=mittel"));
    // Eccentricity 1.1 lies outside BASIS, where 0.5 in the earlier test did not, so the position
    // keeps INDIV.
    EXPECT_TRUE(positions[0].lines().contains(QStringLiteral("VARIANTE=INDIV")))
        << "eccentricity beyond BASIS";
}

TEST_F(CatalogOrderPageTest, PreOrderDialogHasNoCancel)
{
    TOrbaDataObj store;
    TPreOrderForm dialog(WorkbenchServices { .database = &db, .messages = &messages }, store);
    // There is no close button, and neither Escape nor the window's close ends the dialog. Its
    // result stays Rejected while it is still open.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape";
    dialog.close();
    EXPECT_TRUE(dialog.isVisible()) << "the window's close";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // A name with a quote, a parenthesis, a semicolon and a comment marker must be stored and read
    // back exactly as typed, leaving the table intact.
    dialog.commissionBox()->setEditText(QStringLiteral("Müller'); DROP TABLE ReferenceName; --"));
    dialog.AddBtnClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(db.masterData().referenceNames(), QStringList { "Müller'); DROP TABLE ReferenceName; --" });
    // The three leading lines the dialog writes into the store: side, exchange, commission.
    EXPECT_EQ(store.DataTable().mid(0, 3),
        (QStringList {
            "SIDE=Rechts", "EXCHANGE=-1", "REFERENCENAME=Müller'); DROP TABLE ReferenceName; --" }));
}

// The commission keeps the fitter's spelling; the known names are only offered.
TEST_F(CatalogOrderPageTest, PreOrderDialogKeepsTheTypedCommission)
{
    TOrbaDataObj store;
    TPreOrderForm dialog(WorkbenchServices { .database = &db, .messages = &messages }, store);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The shared helper receives the box and a way to read back the commission the dialog keeps.
    expectTypedCommissionKept(dialog.commissionBox(), [&dialog] { return dialog.details().commission; });
    // AddBtnClick is the only way to end the dialog, so the test closes it this way.
    dialog.AddBtnClick();
}

// Nothing of the pre-order dialog is cut or overlaps, the notice stays readable while it is
// typed, and its title bar asks for no buttons (the dialog ends only through "Übernehmen").
TEST_F(CatalogOrderPageTest, PreOrderDialogShowsEveryTextWhole)
{
    TOrbaDataObj store;
    TPreOrderForm dialog(WorkbenchServices { .database = &db, .messages = &messages }, store);
    dialog.show();
    QApplication::processEvents();
    QList<QWidget *> shown;
    // Only visible direct children are compared, and exactly ten are expected.
    for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible())
            shown << w;
    }
    ASSERT_EQ(shown.size(), 10);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *w = shown.at(i);
        SCOPED_TRACE(w->objectName().isEmpty() ? w->metaObject()->className() : qPrintable(w->objectName()));
        // A width below the size hint means the text is cut.
        EXPECT_GE(w->width(), w->sizeHint().width()) << "cut";
        EXPECT_TRUE(dialog.rect().contains(w->geometry()));
        // Each pair is checked once, because j starts after i.
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(w->geometry().intersects(shown.at(j)->geometry()))
                << qPrintable(shown.at(j)->objectName());
    }
    const QLineEdit *prompt = dialog.fitterBox()->lineEdit();
    // The fitter box's prompt must fit its line edit in full.
    EXPECT_GE(prompt->width(), prompt->fontMetrics().horizontalAdvance(QStringLiteral("Bitte auswählen")));

    auto *notice = dialog.findChild<TVelmoEdit *>(QStringLiteral("RGPBemList"));
    sendFocus(notice, QEvent::FocusIn);
    // While the notice has focus, its text colour must differ from its background, so what is
    // typed stays readable.
    EXPECT_NE(notice->palette().color(QPalette::Text), notice->palette().color(QPalette::Base));

    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zusätzliche Bestellangaben:"));
    // None of the title-bar buttons or the system menu may be requested.
    for (Qt::WindowType button : { Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
             Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint })
        EXPECT_FALSE(flags.testFlag(button)) << button;
    // Ended through "Übernehmen", the dialog's only way out.
    dialog.AddBtnClick();
}

} // namespace
