/*
 * Drives the soft-lens wizard through its real widgets in a shown, active window and checks what
 * each user step leads to: which controls are visible, the calculated lens fields, the messages
 * the fixture's service records, where focus lands, and the order position handed out on
 * finishing. SetUp builds the wizard over the shipped catalog, the fixture database and the
 * recording message service, then moves it from the intro page to the input page. The helpers type
 * into a field and then move focus elsewhere, so the field's exit handling runs as it would for a
 * user. Several tests go on to the summary page, finish, and store the emitted position in the
 * database to read its lines back.
 */
#include "commissiontyping.h"
#include "databasefixture.h"
#include "lens/twlcalculate.h"
#include "widgets/enterastab.h"
#include "widgets/tvelmoedit.h"
#include "widgets/tvelmospinbuttonx.h"
#include "windowkeys.h"
#include "wizardcatalog.h"
#include "wizards/softinputpage.h"
#include "wizards/softlenspanel.h"
#include "wizards/softlenswizard.h"
#include "wizards/softsummarypage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// gtest uses a PrintTo overload for the printed type, so a failed QString comparison shows the
// text in quotes, converted with toStdString, instead of raw bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Same text that missing("flacher HH-Radius") builds; it is kept as a constant because several
// tests expect exactly this first message.
const QString kMissingFlatRadius
    = QStringLiteral("Es fehlt die Angabe für [flacher HH-Radius]\n\rFehlende Daten bitte nachtragen!...");

// Builds the missing-input message around a UTF-8 hint; an empty hint gives empty brackets, which
// is what the radius list reports.
QString missing(const char *hint)
{
    return QStringLiteral("Es fehlt die Angabe für [") + QString::fromUtf8(hint)
        + QStringLiteral("]\n\rFehlende Daten bitte nachtragen!...");
}

// The soft-lens wizard on a fresh database with the shipped catalog, shown in an
// active window so that focus moves are real field exits.
class SoftLensWizardTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the wizard is built over its db and messages.
        DatabaseFixture::SetUp();
        wizard = std::make_unique<SoftLensWizard>(
            WorkbenchServices { .catalog = &shipped.catalog, .database = &db, .messages = &messages },
            calculation);
        // The type list must be filled before any test chooses a type; chooseType asserts the text
        // is present.
        wizard->setLensTypes(softLensTypeList(shipped.catalog));
        wizard->setFitters({ QStringLiteral("Anna"), QStringLiteral("Bert") });
        // Every position handed out is appended to finished, so its size tells a test whether
        // finishing went through.
        QObject::connect(wizard.get(), &SoftLensWizard::positionFinished,
            [this](const OrderPosition &position) { finished << position; });
        wizard->resize(1000, 700);
        wizard->show();
        QApplication::setActiveWindow(wizard.get());
        // Leaves the intro page for the input page; a fresh wizard has no data yet, so entering
        // asks no clear question.
        wizard->next();
        // Both pages belong to the wizard and stay valid as long as it lives.
        input = wizard->inputPage();
        summary = wizard->summaryPage();
    }

    // Looks up an input-page field by its object name.
    TVelmoEdit *edit(const char *name) const { return input->edit(name); }
    // Searches the wizard's whole child tree by object name and returns null when nothing matches.
    template <typename T> T *child(const char *name) const
    {
        return wizard->findChild<T *>(QLatin1String(name));
    }
    // Counts a widget as shown when it and every ancestor up to the wizard are not hidden; a name
    // that matches nothing counts as not shown instead of crashing.
    bool shown(const char *name) const
    {
        const QWidget *w = child<QWidget>(name);
        return w && w->isVisibleTo(wizard.get());
    }

    // Enters a field, types text as the user would and leaves it for the next field.
    void typeAndLeave(TVelmoEdit *field, const QString &text, QWidget *next)
    {
        // TabFocusReason makes the entry look like tab navigation; selectAll followed by insert
        // replaces any earlier text, just as typing over a selection would.
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        field->insert(text);
        // Moving the focus away is what runs the field's exit handling, including any
        // recalculation.
        next->setFocus(Qt::TabFocusReason);
    }
    void typeAndLeave(const char *name, const char *text)
    {
        // Leaves towards the type list by default, which lies outside the refraction fields, so no
        // other field is entered by accident.
        typeAndLeave(edit(name), QString::fromLatin1(text), input->typeList());
    }

    // The refraction of the worked example, left field by field in tab order.
    void enterRefraction()
    {
        // The order matters: the cylinder of -1 calls for the axis, so the axis comes after it,
        // and the vertex distance (HSA) comes last because only then are the inputs complete
        // enough to calculate.
        typeAndLeave("WLHHRflEdit", "7.8");
        typeAndLeave("WLHHRstEdit", "7.6");
        typeAndLeave("WLIrisEdit", "11.8");
        typeAndLeave("WLBRSphEdit", "-3");
        typeAndLeave("WLBRCylEdit", "-1");
        typeAndLeave("WLBRAxisEdit", "10");
        typeAndLeave("WLBRVisusEdit", "1");
        typeAndLeave("WLBRHSAEdit", "12");
    }

    void chooseType(const QString &type)
    {
        QComboBox *list = input->typeList();
        // findText needs an exact match; an ASSERT inside a void helper stops only the helper, so
        // the calling test carries on after reporting the failure.
        const int index = list->findText(type);
        ASSERT_GE(index, 0) << type.toStdString();
        list->setCurrentIndex(index);
        // activated is the signal for a user's choice and setCurrentIndex never emits it, so it is
        // emitted by hand to act like a pick by the user.
        emit list->activated(index);
        // Lets queued work, such as a deferred focus move after the choice, finish before the test
        // checks.
        QApplication::processEvents();
    }

    QStringList lensTexts() const
    {
        // Same order as the expectations: base curve, diameter, sphere, cylinder, tolerance text,
        // axis, for example 8.20, 13.60, -2.75, -0.75, ±14°, 10.
        return { edit("WlR0Edit")->text(), edit("WlDgEdit")->text(), edit("WlSphEdit")->text(),
            edit("WlCylEdit")->text(), input->tolerancePanel()->text(), edit("WlAxisEdit")->text() };
    }

    ShippedCatalog shipped;
    TWLCalculate calculation;
    // Declared after shipped and calculation, so it is destroyed before the catalog and
    // calculation it was built with.
    std::unique_ptr<SoftLensWizard> wizard;
    SoftInputPage *input = nullptr;
    SoftSummaryPage *summary = nullptr;
    // Positions received through positionFinished; tests that go through the loop more than once
    // clear it each time.
    QList<OrderPosition> finished;
};

TEST_F(SoftLensWizardTest, PagesButtonsAndNames)
{
    EXPECT_EQ(wizard->objectName(), QStringLiteral("WLWizard"));
    EXPECT_EQ(wizard->currentPage()->objectName(), QStringLiteral("WLWizardPage1"));
    EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Hornhautwerte und Brillenrefraktion"));
    // The input page offers Back, but Finish only appears on the summary page.
    EXPECT_TRUE(wizard->button(WizardPage::Button::Back)->isVisibleTo(wizard.get()));
    EXPECT_FALSE(wizard->button(WizardPage::Button::Finish)->isVisibleTo(wizard.get()));
    // The leading space and the & mnemonic on R are part of the expected text.
    EXPECT_EQ(wizard->button(WizardPage::Button::Start)->text(), QStringLiteral(" Neu &Rechnen"));
    // The axis and the lens-dependent controls wait for their cue.
    for (const char *name : { "WLBRAxisEdit", "WlBrAxisLabel", "WLInputPanel", "WlMatBox", "WLMatAssistBtn",
             "WLCLMatLabel", "KatalogBtn" })
        EXPECT_FALSE(shown(name)) << name;
    // The main window connects their dialogs and the print; the buttons can be pressed.
    EXPECT_TRUE(child<QPushButton>("KatalogBtn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("WLMatAssistBtn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("WlPrintBtn")->isEnabled());
    // These are the summary defaults that a later reset must bring back: return check off, right
    // eye on.
    EXPECT_FALSE(summary->withoutReturnCheck()->isChecked());
    EXPECT_TRUE(summary->rightEyeButton()->isChecked());
}

// Each page opens with the focus on its first field.
TEST_F(SoftLensWizardTest, PagesOpenWithTheFocusOnTheirFirstField)
{
    EXPECT_EQ(QApplication::focusWidget(), edit("WLHHRflEdit"));
    // The focused field stays readable.
    const QPalette look = edit("WLHHRflEdit")->palette();
    // The focus highlight must not give the text the same color as its background.
    EXPECT_NE(look.color(QPalette::Text), look.color(QPalette::Base));
    enterRefraction();
    chooseType(QStringLiteral("AQUAMED-TO"));
    // Next also needs a material, so the first one is chosen before moving on.
    input->materialBox()->setCurrentIndex(0);
    wizard->next();
    ASSERT_EQ(wizard->currentIndex(), SoftLensWizard::SummaryPage);
    // On the summary page, the first field that takes focus is the WlRACheck control.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("WlRACheck"));
    wizard->back();
    // Going back puts the focus on the input page's first field again.
    EXPECT_EQ(QApplication::focusWidget(), edit("WLHHRflEdit"));
}

TEST_F(SoftLensWizardTest, TypeChoiceShowsTheInputsOfTheCatalogSetOrTheDesignWords)
{
    // belowMinimum marks a type whose calculated diameter is refused; one message is then expected
    // and the input panel stays hidden.
    struct Case
    {
        const char *type;
        QStringList shownNames;
        QStringList hiddenNames;
        QStringList materials;
        QStringList radiusClasses;
        const char *diameter;
        bool belowMinimum;
    };
    // The toric controls, which only cylinder types show.
    const QStringList toric { "WlCylEdit", "WlCylEditSpin", "WlCylLabel", "WlAxisEdit", "WlAxisLabel",
        "WlInklEdit", "WlInklEditSpin", "WlInklLabel", "WlTolLabel", "InklPanel" };
    // The near-zone and addition controls, which only multifocal types show.
    const QStringList near { "WLNWZBox", "WlNWZLabel", "WlAddBox", "WlAddLabel" };
    const Case cases[] = {
        { "AQUAMED-TO", toric + QStringList { "WlR0Edit", "WlR0EditSpin", "KatalogBtn" },
            near + QStringList { "WlRadiusList", "WlCSPBox" }, { "Hydrogel 55" }, {}, "13.60", false },
        // Outside the catalog the diameter minimum is 13.99.
        { "AQUAMED VARIO MULT-TO", toric + near + QStringList { "WlRadiusList" },
            { "WlR0Edit", "WlR0EditSpin", "KatalogBtn", "WlCSPBox" },
            { "Hydrogel 55", "Silikon-Hydrogel 46" }, { "ES", "S", "N", "F", "EF" }, "13.99", true },
        { "AQUAMED", { "WlR0Edit", "KatalogBtn" }, toric + near + QStringList { "WlRadiusList", "WlCSPBox" },
            { "Hydrogel 55" }, {}, "13.60", false },
        // The profile comes with the calculation, before the diameter check.
        { "LIMBUS SKLERA", { "WlR0Edit", "WlCSPBox", "WlCSPLabel" }, toric + near,
            { "Hydrogel 55", "Silikon-Hydrogel 46" }, {}, "14.00", true },
    };
    // The refraction is typed once, and every choice in the loop recalculates from these same
    // inputs.
    enterRefraction();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Each case counts only its own messages.
        messages.messages.clear();
        chooseType(QString::fromLatin1(c.type));
        EXPECT_EQ(messages.texts().size(), c.belowMinimum ? 1 : 0)
            << messages.texts().join(u'|').toStdString();
        // A type refused for its diameter takes its panel with it; the panel stays set up
        // for the next choice.
        EXPECT_EQ(shown("WLInputPanel"), !c.belowMinimum);
        // Inside a hidden panel no child can be visible to the wizard, so for a refused type the
        // child's own hidden flag is checked instead; that tells whether the choice still set the
        // control up for later.
        const auto configured = [this, &c](const QString &name) {
            const QWidget *w = child<QWidget>(name.toLatin1().constData());
            return c.belowMinimum && w->parentWidget()->objectName() == u"WLInputPanel"
                ? !w->isHidden()
                : shown(name.toLatin1().constData());
        };
        for (const QString &name : c.shownNames)
            EXPECT_TRUE(configured(name)) << name.toStdString();
        for (const QString &name : c.hiddenNames)
            EXPECT_FALSE(configured(name)) << name.toStdString();
        QStringList materials;
        for (int i = 0; i < input->materialBox()->count(); ++i)
            materials << input->materialBox()->itemText(i);
        EXPECT_EQ(materials, c.materials);
        // Only the cases that list radius classes check the list's contents.
        if (!c.radiusClasses.isEmpty()) {
            QStringList classes;
            for (int i = 0; i < input->radiusList()->count(); ++i)
                classes << input->radiusList()->itemText(i);
            EXPECT_EQ(classes, c.radiusClasses);
        }
        // Every choice calculates: 8.20 is radius class "S".
        EXPECT_EQ(input->radiusList()->currentText(), QStringLiteral("S"));
        // Sphere, cylinder, tolerance and axis come out the same for every type; only the diameter
        // changes, from 13.60 to 13.99 or 14.00.
        EXPECT_EQ(lensTexts(), QStringList({ "8.20", c.diameter, "-2.75", "-0.75", "±14°", "10" }));
    }
}

TEST_F(SoftLensWizardTest, LeavingFieldsRecalculatesOnceTheInputsAreComplete)
{
    // Choosing a type with nothing typed reports the first missing input, the flat radius.
    chooseType(QStringLiteral("AQUAMED"));
    EXPECT_EQ(messages.texts(), QStringList { kMissingFlatRadius });
    // Before any calculation the radius class reads from base curve 0.
    EXPECT_EQ(input->radiusList()->currentText(), QStringLiteral("XS"));
    messages.messages.clear();

    typeAndLeave("WLHHRflEdit", "7.8");
    typeAndLeave("WLHHRstEdit", "7.6");
    typeAndLeave("WLIrisEdit", "11.8");
    typeAndLeave("WLBRSphEdit", "-3");
    // A cylinder beyond 0.25 asks for the axis and moves there.
    typeAndLeave(edit("WLBRCylEdit"), QStringLiteral("-1"), edit("WLBRVisusEdit"));
    EXPECT_TRUE(shown("WLBRAxisEdit"));
    EXPECT_EQ(QApplication::focusWidget(), edit("WLBRAxisEdit"));
    typeAndLeave("WLBRAxisEdit", "10");
    typeAndLeave("WLBRVisusEdit", "1");
    // Nothing is written until the vertex distance completes the inputs.
    EXPECT_EQ(lensTexts(), QStringList({ "", "", "", "", "", "" })) << "incomplete: nothing calculated";
    typeAndLeave("WLBRHSAEdit", "12");
    EXPECT_EQ(lensTexts(), QStringList({ "8.20", "13.60", "-2.75", "-0.75", "±14°", "10" }));
    // Leaving the sphere field writes it back with two decimals.
    EXPECT_EQ(edit("WLBRSphEdit")->text(), QStringLiteral("-3.00"));

    // A larger iris: diameter 14.0 and the base-curve step that goes with it.
    typeAndLeave("WLIrisEdit", "12.2");
    EXPECT_EQ(lensTexts(), QStringList({ "8.30", "14.00", "-2.75", "-0.75", "±14°", "10" }));
    // Equal radii recalculate as well; a steep radius above the flat one does not.
    typeAndLeave("WLHHRstEdit", "7.8");
    EXPECT_EQ(edit("WlR0Edit")->text(), QStringLiteral("8.40"));
    // A steep radius of 7.9 above the flat 7.8 leaves the 8.40 as it is and, as checked below,
    // shows no message on leaving the field.
    typeAndLeave("WLHHRstEdit", "7.9");
    EXPECT_EQ(edit("WlR0Edit")->text(), QStringLiteral("8.40"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

    // A small cylinder needs no axis.
    typeAndLeave("WLBRCylEdit", "-0.25");
    EXPECT_FALSE(shown("WLBRAxisEdit"));
}

TEST_F(SoftLensWizardTest, CalculatedDiameterBelowTheLastSetsMinimumEmptiesTheType)
{
    enterRefraction();
    // SILOXA's calculated diameter of 13.6 lies below its smallest set at 14.0, so the type is
    // refused.
    chooseType(QStringLiteral("SILOXA"));
    EXPECT_EQ(messages.texts(),
        QStringList {
            "Es wurde eine Gesamtdurchmesser mit [13.6] berechnet, der unterhalb des Lieferbereichs "
            "[14.0] liegt\n\rLinse nicht herstellbar! Bitte Rücksprache mit Service-Center" });
    // The field shows the lower limit of 14.00 while the type list is emptied and takes the focus
    // back.
    EXPECT_EQ(edit("WlDgEdit")->text(), QStringLiteral("14.00"));
    EXPECT_EQ(input->typeList()->currentIndex(), -1);
    EXPECT_TRUE(input->typeText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), input->typeList());
    // What is shown belongs to the type shown: none.
    for (const char *name : { "WLInputPanel", "WlMatBox", "WLCLMatLabel", "WLMatAssistBtn", "KatalogBtn" })
        EXPECT_FALSE(shown(name)) << name;

    // Aquamed's last set (SONDER) starts at 13.0: the 13.6 stands.
    messages.messages.clear();
    // The same refraction under AQUAMED keeps its 13.60, and the focus moves on to the material
    // box.
    chooseType(QStringLiteral("AQUAMED"));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(edit("WlDgEdit")->text(), QStringLiteral("13.60"));
    EXPECT_EQ(QApplication::focusWidget(), input->materialBox());
}

// The summary keeps the reference as typed; the references of this run are only offered.
TEST_F(SoftLensWizardTest, TypedReferenceIsKept)
{
    enterRefraction();
    chooseType(QStringLiteral("AQUAMED-TO"));
    input->materialBox()->setCurrentIndex(0);
    wizard->next();
    ASSERT_EQ(wizard->currentIndex(), SoftLensWizard::SummaryPage);
    // The shared check gets the reference combo and a getter that reads the reference the summary
    // writes into a snapshot.
    expectTypedCommissionKept(summary->referenceList(), [this] {
        SoftLensSnapshot lens;
        summary->fillSnapshot(lens);
        return lens.reference;
    });
}

TEST_F(SoftLensWizardTest, TypeChoiceReportsMissingTypeAndRadiiInTheirOrder)
{
    enterRefraction();
    typeAndLeave("WLIrisEdit", "12.2"); // 14.0: above the 13.99 of a type outside the catalog
    // "-" is in the list but is not a final type, so choosing it only reports the missing type.
    chooseType(QStringLiteral("-"));
    EXPECT_EQ(messages.texts(),
        QStringList { "Es wurde kein endgültiger Linsentyp gewählt\n\rFehlender Typ bitte nachtragen!..." });
    // The calculation still runs, so the diameter field is filled.
    EXPECT_EQ(edit("WlDgEdit")->text(), QStringLiteral("14.00")) << "still calculated";

    messages.messages.clear();
    // A steep radius of 7.9 above the flat 7.8 is reported when the type is chosen, and the focus
    // goes to the flat radius field.
    typeAndLeave("WLHHRstEdit", "7.9");
    chooseType(QStringLiteral("AQUAMED"));
    EXPECT_EQ(messages.texts(),
        QStringList { "Der flache HH-Radius ist kleiner als der steile HH-Radius\n\rBitte die HH-Radienwerte "
                      "ändern!..." });
    EXPECT_EQ(QApplication::focusWidget(), edit("WLHHRflEdit"));
}

TEST_F(SoftLensWizardTest, NextReportsTheFirstMissingInputOfPageOne)
{
    // Returns the first message, or an empty QString when there is none, since QList::value falls
    // back to a default value.
    const auto next = [&] {
        messages.messages.clear();
        wizard->next();
        return messages.texts().value(0);
    };
    EXPECT_EQ(next(), kMissingFlatRadius);
    EXPECT_EQ(QApplication::focusWidget(), edit("WLHHRflEdit"));
    enterRefraction();
    typeAndLeave("WLIrisEdit", "12.2"); // 14.0: above the 13.99 of a type outside the catalog
    // Missing inputs are reported one at a time in a fixed order: type, material, addition, near
    // zone, radius class, cylinder.
    EXPECT_EQ(next(), missing("Linsentyp"));
    chooseType(QStringLiteral("AQUAMED VARIO MULT-TO"));
    EXPECT_EQ(next(), missing("Material"));
    // Index 1 is "Silikon-Hydrogel 46" in this type's material list.
    input->materialBox()->setCurrentIndex(1);
    EXPECT_EQ(next(), missing("Addition"));
    input->additionBox()->setCurrentIndex(0);
    EXPECT_EQ(next(), missing("Nahwirkzone"));
    input->nearZoneBox()->setCurrentIndex(2);
    // Clearing the editable radius list counts as a missing radius class.
    input->radiusList()->setEditText(QString());
    EXPECT_EQ(next(), missing("")) << "the radius list has no hint";
    input->radiusList()->setEditText(QStringLiteral("F"));
    edit("WlCylEdit")->clear();
    EXPECT_EQ(next(), missing("CYL"));
    edit("WlCylEdit")->setText(QStringLiteral("-0.75"));
    // Still on the input page; the next call must move on and report nothing.
    EXPECT_EQ(wizard->currentIndex(), SoftLensWizard::InputPage);
    EXPECT_EQ(next(), QString());
    EXPECT_EQ(wizard->currentIndex(), SoftLensWizard::SummaryPage);
    EXPECT_EQ(summary->typeLabel()->text(), QStringLiteral("AQUAMED VARIO MULT-TO"));
    EXPECT_EQ(summary->materialLabel()->text(), QStringLiteral("Silikon-Hydrogel 46"));
    // For this type the label shows the radius class F instead of a base curve.
    EXPECT_EQ(summary->parameterLabel()->text(),
        QStringLiteral("Ro F  Dg 14.0  sph -2.75dpt / cyl -0.75dpt  A 10°  "))
        << "the diameter as leaving its field writes it, with one decimal";
    EXPECT_EQ(summary->nearParameterLabel()->text(), QStringLiteral("Add S  Nwz C  "));
}

TEST_F(SoftLensWizardTest, BestellenChecksTheParameterSetsAndHandsOutThePosition)
{
    enterRefraction();
    chooseType(QStringLiteral("AQUAMED-TO"));
    input->materialBox()->setCurrentIndex(0);
    wizard->next();
    ASSERT_EQ(wizard->currentIndex(), SoftLensWizard::SummaryPage);
    // The calculated 8.20 and 13.60 go on as their fields settle them on the type's steps.
    EXPECT_EQ(summary->parameterLabel()->text(),
        QStringLiteral("Ro 8.10  Dg 13.5  sph -2.75dpt / cyl -0.75dpt  A 10°  "));

    // A cylinder beyond both sets: one error with the last set's violation, nothing handed out.
    messages.answers = { false }; // keep the data on the way back
    wizard->back();
    // Set directly, without leaving the field; finish checks it against the parameter sets.
    edit("WlCylEdit")->setText(QStringLiteral("-9.00"));
    wizard->next();
    messages.messages.clear();
    // Finishing checks the lens values against the type's parameter sets, and a failure keeps the
    // wizard on the summary page.
    wizard->finish();
    EXPECT_EQ(
        messages.texts(), QStringList { "[dptst] ist nicht im zulässigen Bereich von -8.00 bis -0.25\n\r" });
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(wizard->currentIndex(), SoftLensWizard::SummaryPage);

    // Inside INDIV only (the base curve 8.10 on its 0.3 steps): ordered as INDIV.
    edit("WlCylEdit")->setText(QStringLiteral("-0.75"));
    summary->leftEyeButton()->setChecked(true);
    // The leading and trailing spaces stay in the handed-out line and are only trimmed where the
    // reference is stored or offered again.
    summary->referenceList()->setEditText(QStringLiteral(" mueller "));
    // Index 1 is "Bert" in the fitter list set up in SetUp.
    summary->fitterList()->setCurrentIndex(1);
    messages.messages.clear();
    wizard->finish();
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_EQ(finished.size(), 1);
    // SIDE comes from the left-eye button and FITTER from the chosen fitter.
    const QStringList lines { "TYP=AQUAMED-TO", "VARIANTE=INDIV", "MAT=Hydrogel 55", "DIAMETER=13.5",
        "SPHERE=-2.75", "RADIUSBASECURVE=8.10", "CYLINDER=-0.75", "AXISCYLINDER=10", "SIDE=Links",
        "EXCHANGE=1", "REFERENCENAME= mueller ", "FITTER=Bert" };
    EXPECT_EQ(finished[0].lines(), lines);
    // The reference is offered again, upper case and trimmed.
    EXPECT_GE(summary->referenceList()->findText(QStringLiteral("MUELLER")), 0);

    // The owner stores it; the stored row reads back the same lines.
    qint64 id = -1;
    // Stores the position under a user and a key, and returns the new row's id through the
    // pointer.
    ASSERT_TRUE(
        db.positions().insertOrderItem(finished[0], QStringLiteral("tester"), QStringLiteral("K-1"), &id));
    const QStringList stored = db.positions().orderItemLines(id);
    // Compared without regard to case, since the stored keys are written in a different case than
    // the handed-out ones.
    for (const char *line : { "Typ=AQUAMED-TO", "VARIANTE=INDIV", "Diameter=13.5", "Sphere=-2.75",
             "RadiusBasecurve=8.10", "Cylinder=-0.75", "AxisCylinder=10", "SIDE=Links", "EXCHANGE=1",
             "referenceName=mueller", "FITTER=Bert" }) // values are stored trimmed
        EXPECT_TRUE(stored.contains(QString::fromUtf8(line), Qt::CaseInsensitive)) << line;

    // "No" to another lens: everything cleared, first page, the owner shows its start page.
    bool startScreen = false;
    QObject::connect(wizard.get(), &SoftLensWizard::startScreenRequested, [&] { startScreen = true; });
    // Answers "No" to the question about fitting another lens.
    messages.answers = { false };
    messages.messages.clear();
    // The owner reports that the position was stored; the wizard then asks whether to fit another
    // lens and resets itself on "No".
    wizard->positionStored();
    EXPECT_EQ(messages.texts(),
        QStringList {
            "Die Contactlinse wurde auf die Bestellliste übernommen!\r\nWollen Sie eine weitere Linse "
            "anpassen?" });
    EXPECT_EQ(messages.messages.last().icon, MessageService::Icon::Information);
    EXPECT_TRUE(startScreen);
    EXPECT_EQ(wizard->currentIndex(), SoftLensWizard::IntroPage);
    EXPECT_TRUE(input->dataCleared());
    EXPECT_TRUE(edit("WLIrisEdit")->text().isEmpty());
    EXPECT_FALSE(summary->withoutReturnCheck()->isChecked());
    EXPECT_TRUE(summary->rightEyeButton()->isChecked());
    EXPECT_FALSE(shown("WLInputPanel"));
    // Cleared data need no question on the way back in.
    messages.messages.clear();
    wizard->next();
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(SoftLensWizardTest, NewListsKeepTheChoicesInProgress)
{
    enterRefraction();
    chooseType(QStringLiteral("AQUAMED"));
    summary->fitterList()->setCurrentIndex(1);
    // The new list adds "NEU"; the type chosen before is found again by its text.
    wizard->setLensTypes(softLensTypeList(shipped.catalog) << QStringLiteral("NEU"));
    // "Bert" moves from index 1 to index 0, and the selection follows the text rather than the
    // index.
    wizard->setFitters({ QStringLiteral("Bert"), QStringLiteral("Carla") });
    EXPECT_EQ(input->typeText(), QStringLiteral("AQUAMED"));
    EXPECT_EQ(summary->fitterList()->currentText(), QStringLiteral("Bert"));
    // The calculated base curve survives the new lists.
    EXPECT_EQ(edit("WlR0Edit")->text(), QStringLiteral("8.20"));
    EXPECT_TRUE(shown("WLInputPanel"));
}

TEST_F(SoftLensWizardTest, EnteringThePageWithDataAsksBeforeClearing)
{
    typeAndLeave("WLIrisEdit", "11.8");
    wizard->back();
    // "No" to the clear question keeps the typed iris.
    messages.answers = { false };
    wizard->next();
    EXPECT_EQ(messages.texts(), QStringList { "Sollen die eingegebenen Linsen-Daten gelöscht werden ?" });
    EXPECT_EQ(edit("WLIrisEdit")->text(), QStringLiteral("11.8"));
    wizard->back();
    wizard->next(); // answered Yes
    EXPECT_TRUE(edit("WLIrisEdit")->text().isEmpty());
    EXPECT_TRUE(input->dataCleared());
}

// However the fitter leaves the input page, what goes on is what its fields settle to on
// leaving: AQUAMED's calculated base curve and diameter (8.30 and 13.60) stand off the type's
// steps (0.3 and 0.5) in fields the fitter never enters. Keys and the click go through Qt's
// routing, with Enter moving on as in the main window; the stored row is the evidence.
TEST_F(SoftLensWizardTest, EveryWayOfLeavingTheInputPageHandsOnWhatTheFieldsSettleTo)
{
    new EnterAsTab(wizard.get());
    QPushButton *next = wizard->button(WizardPage::Button::Next);
    // Presses Tab up to 40 times until the Next button has the focus, then sends the given key to
    // it; the ASSERT ends only this lambda.
    const auto tabToNextAnd = [this, next](Qt::Key key) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != next; ++i)
            WindowKeys::press(wizard.get(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        WindowKeys::press(wizard.get(), key);
    };
    struct Way
    {
        const char *name;
        const char *typedBaseCurve; // typed into R0 and not left; none: the calculation's value
        std::function<void()> leave;
    };
    const Way ways[] = {
        { "Tab to the button, Enter", nullptr, [&] { tabToNextAnd(Qt::Key_Return); } },
        { "Tab to the button, Space", nullptr, [&] { tabToNextAnd(Qt::Key_Space); } },
        { "click", nullptr, [next] { QTest::mouseClick(next, Qt::LeftButton); } },
        { "Alt+N", nullptr, [this] { WindowKeys::press(wizard.get(), Qt::Key_N, Qt::AltModifier); } },
        { "typed, click", "8.35", [next] { QTest::mouseClick(next, Qt::LeftButton); } },
        { "typed, Alt+N", "8.35", [this] { WindowKeys::press(wizard.get(), Qt::Key_N, Qt::AltModifier); } },
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from cleared data on the input page, with no earlier positions.
        wizard->clearLensData();
        wizard->showPage(SoftLensWizard::InputPage);
        finished.clear();
        typeAndLeave("WLHHRflEdit", "7.80");
        typeAndLeave("WLHHRstEdit", "7.70");
        typeAndLeave("WLIrisEdit", "11.8");
        typeAndLeave("WLBRSphEdit", "-3");
        // A cylinder of 0 needs no axis, so the axis step is skipped.
        typeAndLeave("WLBRCylEdit", "0");
        typeAndLeave("WLBRVisusEdit", "1.0");
        typeAndLeave("WLBRHSAEdit", "12");
        chooseType(QStringLiteral("AQUAMED"));
        input->materialBox()->setCurrentIndex(input->materialBox()->findText(QStringLiteral("Hydrogel 55")));
        // The calculated 8.30 and 13.60, before any field has settled them onto the type's steps.
        ASSERT_EQ(edit("WlR0Edit")->text(), QStringLiteral("8.30"));
        ASSERT_EQ(edit("WlDgEdit")->text(), QStringLiteral("13.60"));
        ASSERT_EQ(QApplication::focusWidget(), input->materialBox());
        // In the typed ways, 8.35 is typed over the base curve and its field is never left; the
        // button press alone has to settle it.
        if (way.typedBaseCurve) {
            edit("WlR0Edit")->setFocus(Qt::MouseFocusReason);
            edit("WlR0Edit")->selectAll();
            WindowKeys::type(wizard.get(), way.typedBaseCurve);
        }
        messages.messages.clear();

        way.leave();
        // A button's Alt key presses it after a short show of the press.
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return wizard->currentIndex() == SoftLensWizard::SummaryPage; }));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // What goes on is what the fields show.
        EXPECT_EQ(edit("WlR0Edit")->text(), QStringLiteral("8.40"));
        EXPECT_EQ(edit("WlDgEdit")->text(), QStringLiteral("13.5"));
        EXPECT_EQ(summary->parameterLabel()->text(), QStringLiteral("Ro 8.40  Dg 13.5  F´v -2.75dpt  "));

        QTest::mouseClick(wizard->button(WizardPage::Button::Finish), Qt::LeftButton);
        ASSERT_EQ(finished.size(), 1) << messages.texts().join(u'|').toStdString();
        qint64 id = -1;
        ASSERT_TRUE(db.positions().insertOrderItem(
            finished[0], QStringLiteral("tester"), QStringLiteral("K-1"), &id));
        const QStringList stored = db.positions().orderItemLines(id);
        for (const char *line : { "RadiusBasecurve=8.40", "Diameter=13.5" })
            EXPECT_TRUE(stored.contains(QString::fromUtf8(line), Qt::CaseInsensitive))
                << line << " in " << stored.join(u'|').toStdString();
    }
}

// Shows each message the way a modal box does: the box takes the focus from the
// program's window and gives it back when it closes.
class ModalMessageService : public RecordingMessageService
{
public:
    // Records the message first, then activates a separate top-level widget and reactivates the
    // program's window, so focus leaves and comes back as it would around a modal box.
    void show(Icon icon, const QString &text, const QString &caption = {}) override
    {
        RecordingMessageService::show(icon, text, caption);
        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        QApplication::setActiveWindow(window);
    }

    // Set by the test right after it builds its wizard, before any message can be shown.
    QWidget *window = nullptr;
};

TEST_F(SoftLensWizardTest, RangeMessageOnLeavingAFieldIsNoExitOfTheNextField)
{
    ModalMessageService modal;
    // A separate wizard, so that its messages go to the modal service instead of the fixture's
    // service.
    SoftLensWizard modalWizard(
        WorkbenchServices { .catalog = &shipped.catalog, .database = &db, .messages = &modal }, calculation);
    modal.window = &modalWizard;
    modalWizard.show();
    QApplication::setActiveWindow(&modalWizard);
    modalWizard.next();
    SoftInputPage *page = modalWizard.inputPage();
    TVelmoEdit *sphere = page->edit("WLBRSphEdit");
    TVelmoEdit *cylinder = page->edit("WLBRCylEdit");
    // Set without giving it focus, so its exit handling never runs here.
    cylinder->setText(QStringLiteral("-1.00")); // leaving it would ask for the axis

    sphere->setFocus(Qt::TabFocusReason);
    // 35 lies outside the sphere range of -30.00 to 30.00.
    sphere->insert(QStringLiteral("35"));
    // Leaving the sphere shows the range message; the focus comes back to the sphere, and this
    // must not count as the cylinder being entered and left.
    cylinder->setFocus(Qt::TabFocusReason);

    EXPECT_EQ(modal.texts(),
        QStringList { "Eingabewert für [SPH Brillenrefraktion] nicht im zulässigen Bereich von [-30.00 bis "
                      "30.00]\n\rEingabewerte bitte korrigieren!..." });
    EXPECT_TRUE(sphere->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), sphere);
    EXPECT_FALSE(page->edit("WLBRAxisEdit")->isVisibleTo(&modalWizard)) << "the cylinder was never left";
}

TEST_F(SoftLensWizardTest, SpinButtonsStepWithinTheLimits)
{
    enterRefraction();
    chooseType(QStringLiteral("AQUAMED-TO"));
    TVelmoEdit *diameter = edit("WlDgEdit");
    // With a minimum of 13.5 and a step of 0.1, a down step from 13.6 reaches 13.5 and then stays
    // there.
    diameter->setMinValue(13.5);
    diameter->setRoundIt(0.1);
    diameter->setText(QStringLiteral("13.6"));
    auto *spin = child<TVELMOSpinButtonX>("WlDgEditSpin");
    emit spin->downClicked();
    EXPECT_EQ(diameter->text(), QStringLiteral("13.5"));
    emit spin->downClicked();
    EXPECT_EQ(diameter->text(), QStringLiteral("13.5"));

    // Inclination against a spectacle axis of 10.
    struct Step
    {
        int direction;
        const char *inclination;
        const char *axis;
    };
    auto *inclinationSpin = child<TVELMOSpinButtonX>("WlInklEditSpin");
    // Emits the spin signal directly, then reads the inclination and the axis that follows it.
    const auto press = [&](int direction) {
        direction > 0 ? emit inclinationSpin->upClicked() : emit inclinationSpin->downClicked();
        return QStringList { edit("WlInklEdit")->text(), edit("WlAxisEdit")->text() };
    };
    edit("WlInklEdit")->setText(QStringLiteral("90"));
    EXPECT_EQ(press(1), QStringList({ "91", "99" }));
    EXPECT_EQ(press(-1), QStringList({ "90", "100" }));
    edit("WlInklEdit")->setText(QStringLiteral("0"));
    // A down step from 0 wraps round to 179 instead of going negative.
    EXPECT_EQ(press(-1), QStringList({ "179", "11" }));
    EXPECT_EQ(press(1), QStringList({ "0", "10" }));
}

} // namespace
