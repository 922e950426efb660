/*
 * GUI tests that drive the RGP wizard through its pages (measuring lens, over-refraction, final
 * lens, summary) the way a user would, and check what each page shows, refuses and hands on. The
 * fixture builds the wizard on the shipped catalog, a test database, a log file and the fixture's
 * message service, then shows it and makes it the active window so focus and keys behave as on
 * screen. Modal dialogs do not block: the wizard's dialog runner calls runDialog, which answers
 * missing-value forms from missingValues and option forms through optionScript. Each emitted
 * position is collected in positions. Tests run pages in order, calling next, back, finish and
 * reset, and inspect widgets by object name.
 */
#include "commissiontyping.h"
#include "databasefixture.h"
#include "lens/tclcalculate.h"
#include "lensorder/tfieldform.h"
#include "lensorder/toptionform.h"
#include "logfile.h"
#include "rigidfitting.h"
#include "services/workbenchservices.h"
#include "widgets/enterastab.h"
#include "widgets/tvelmoedit.h"
#include "windowkeys.h"
#include "wizardcatalog.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpmeasuringlenspage.h"
#include "wizards/rgpoverrefractionpage.h"
#include "wizards/rgpsummarypage.h"
#include "wizards/rgpwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

// Lets googletest print a QString in a failed assertion as quoted text rather than as raw bytes;
// it sits in the global namespace so lookup finds it next to QString.
inline void PrintTo(const QString &s, std::ostream *out)
{
    *out << '"' << s.toStdString() << '"';
}

namespace {

// Holds one shown wizard per test together with every object it was given pointers to; most tests
// reset the wizard between cases instead of building a new one.
class RGPWizardTest : public DatabaseFixture
{
protected:
    // DatabaseFixture::SetUp must run first because db and dir come from it and everything below
    // uses them.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The fitter is added before the wizard exists, so the summary page's fitter list can
        // offer "Anna Anpasser" (the Bestellen test picks it); ASSERT here stops the test before
        // any wizard is built.
        ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Anna Anpasser")));
        // The log is written into the fixture's directory, and logText reads that same file back.
        log = std::make_unique<LogFile>(dir.filePath(QStringLiteral("ORBA.TXT")));
        // The services carry only pointers, so the catalog, database, log and message service must
        // outlive the wizard; wizard is declared after shipped, calculation and log, so it is
        // destroyed before them.
        WorkbenchServices services;
        services.catalog = &shipped.catalog;
        services.database = &db;
        services.log = log.get();
        services.messages = &messages;
        // The same calculation object is what tests read back (calculation.MeasuringLens) and make
        // fail (OnHSA0).
        wizard = std::make_unique<RGPWizard>(services, calculation);
        // Replaces running each dialog modally, so a dialog is answered synchronously in runDialog
        // and the test goes on without an event loop waiting for a user.
        wizard->setDialogRunner([this](QDialog &dialog) { runDialog(dialog); });
        // Every positionReady appends one position; tests that finish more than once clear the
        // list first or count its size.
        QObject::connect(wizard.get(), &RGPWizard::positionReady,
            [this](const OrderPosition &position) { positions.append(position); });
        wizard->resize(900, 600);
        wizard->show();
        // Without an active window, QApplication::focusWidget stays null and keys sent through
        // WindowKeys have no window to reach, so the focus checks would fail.
        QApplication::setActiveWindow(wizard.get());
    }

    // Answers the dialogs the wizard opens: a missing-value form takes the next queued answer, or
    // is cancelled once the queue is empty; an option form runs optionScript, or is cancelled when
    // none is set; any other dialog fails the test.
    void runDialog(QDialog &dialog)
    {
        dialogs.append(dialog.windowTitle());
        if (auto *form = qobject_cast<TFieldForm *>(&dialog)) {
            // The caption of Label1 names the value being asked, so asked grows by one per
            // missing-value form, answered or not.
            asked.append(form->findChild<QLabel *>(QStringLiteral("Label1"))->text());
            if (missingValues.isEmpty()) {
                form->cancel();
                return;
            }
            // takeFirst consumes answers in order, so a test that expects two asks supplies two
            // answers.
            enterValue(
                form->findChild<TVelmoEdit *>(QStringLiteral("InputField")), missingValues.takeFirst());
            form->save();
        } else if (auto *options = qobject_cast<TOptionForm *>(&dialog)) {
            if (optionScript)
                optionScript(*options);
            else
                options->cancel();
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        }
    }

    // Looks a widget up by object name anywhere below the wizard; it uses EXPECT rather than
    // ASSERT so it can sit inside expressions, and the name is streamed so a failure says which
    // lookup missed.
    template <class T> T *child(const char *name) const
    {
        T *found = wizard->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TVelmoEdit *edit(const char *name) const { return child<TVelmoEdit>(name); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }

    // The leading :: reaches the free functions of the same name, which the member names would
    // otherwise hide; each fills the wizard's current page.
    void enterMeasuringLens(const MeasuringLens &m) { ::enterMeasuringLens(*wizard, m); }
    void enterOverRefraction(const OverRefraction &o) { ::enterOverRefraction(*wizard, o); }
    void chooseFinalLens(const FinalLens &f) { ::chooseFinalLens(*wizard, f); }
    // Runs all pages in order with the given inputs; tests treat false as the run having stopped
    // early, as in the failed-calculation test where the wizard stays on page 3.
    bool fit(const MeasuringLens &m, const OverRefraction &o, const FinalLens &f)
    {
        return fitRigidLens(*wizard, m, o, f);
    }

    // Reads the whole log and splits it on CRLF, dropping empty pieces, so a trailing line end
    // adds no empty record; a file that cannot be opened gives a failure and an empty list.
    QStringList logText() const
    {
        QFile file(log->path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    ShippedCatalog shipped;
    TCLCalculate calculation;
    std::unique_ptr<LogFile> log;
    std::unique_ptr<RGPWizard> wizard;
    QList<OrderPosition> positions;
    QStringList dialogs;
    // Captions of the missing-value forms shown, in the order they came.
    QStringList asked;
    // Answers for missing-value forms, consumed from the front; an empty list makes the next form
    // be cancelled.
    QStringList missingValues;
    // Set per test to fill and save an option form; left empty, the form is cancelled and nothing
    // is added.
    std::function<void(TOptionForm &)> optionScript;
};

// Each geometry shows its own entries and makes its own measuring-lens record.
TEST_F(RGPWizardTest, MeasuringLensGeometries)
{
    // One geometry: the values entered, which of the five entries must be visible, whether the
    // material list shows, the steep-power entry's maximum, and the record expected after Next.
    struct Case
    {
        MeasuringLens lens;
        QStringList shown; // entries shown, in page order
        bool material;
        double steepPowerLimit;
        LensRecord record;
    };
    // Every entry is checked in every case, so an entry shown where it should be hidden fails as
    // well as a missing one.
    const QStringList all { "RgpMlR0FlEdit", "RgpMlR0StEdit", "RgpMlDptflEdit", "RgpMlDptstEdit",
        "RgpMlAxisEdit" };
    // Geometries 0 to 4 give records of kind RT, BT, BTX, VPT and SPH. Geometry 3 leaves the steep
    // radius empty and still records 7.8 for both radii, with the steep-power maximum 10 instead
    // of 30; only the geometry 0 case, the one with the material list, records 1.467 as its last
    // value, the others 1.439.
    const Case cases[] = {
        { kRtMeasuring, { "RgpMlR0FlEdit", "RgpMlR0StEdit", "RgpMlDptflEdit" }, true, 30,
            { LensKind::RT, 7.8, 7.4, 0, 0, 0, 0, -3.0, 0, 1.467 } },
        { { 1, "7.80", "7.40", "-3.00", "-4.00" },
            { "RgpMlR0FlEdit", "RgpMlR0StEdit", "RgpMlDptflEdit", "RgpMlDptstEdit" }, false, 30,
            { LensKind::BT, 7.8, 7.4, 0, 0, 0, 0, -3.0, -4.0, 1.439 } },
        { { 2, "7.80", "7.40", "-3.00", "-4.00", "20" }, all, false, 30,
            { LensKind::BTX, 7.8, 7.4, 0, 0, 20, 0, -3.0, -4.0, 1.439 } },
        { { 3, "7.80", "", "-3.00", "-1.00", "90" },
            { "RgpMlR0FlEdit", "RgpMlDptflEdit", "RgpMlDptstEdit", "RgpMlAxisEdit" }, false, 10,
            { LensKind::VPT, 7.8, 7.8, 0, 0, 90, 0, -3.0, -1.0, 1.439 } },
        { { 4, "7.80", "", "-3.00" }, { "RgpMlR0FlEdit", "RgpMlDptflEdit" }, false, 30,
            { LensKind::SPH, 7.8, 7.8, 0, 0, 0, 0, -3.0, 0, 1.439 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lens.geometry);
        // reset between cases keeps values of the previous geometry from reaching the next record.
        wizard->reset();
        enterMeasuringLens(c.lens);
        for (const QString &name : all)
            EXPECT_EQ(!edit(name.toLatin1())->isHidden(), c.shown.contains(name)) << name.toStdString();
        EXPECT_EQ(!child<QComboBox>("RgpMlMatList")->isHidden(), c.material);
        EXPECT_EQ(edit("RgpMlDptstEdit")->maxValue(), c.steepPowerLimit);
        wizard->next();
        // On failure the collected messages are printed, which tells why the wizard stayed on page
        // 1.
        EXPECT_EQ(wizard->currentIndex(), 2) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(wizard->measuringLensPage().measuringLens(), c.record);
        // The record must also have reached the calculation's input, not only the page.
        EXPECT_EQ(calculation.MeasuringLens, c.record);
    }
    // The loop ended on geometry 4, whose axis caption reads "Achse"; the next lines show that
    // entering another geometry relabels the same entries without a reset.
    EXPECT_EQ(text("RGPMLAxisLabel"), "Achse");
    wizard->reset();
    enterMeasuringLens({ 3, "7.80" });
    EXPECT_EQ(text("RGPMLDptflLabel"), "sph ");
    EXPECT_EQ(text("RGPMLDptstLabel"), "cyl ");
    // Switching from geometry 3 to 2 without reset relabels the axis and flat-radius captions
    // again.
    enterMeasuringLens({ 2, "7.80" });
    EXPECT_EQ(text("RGPMLAxisLabel"), "A. ges.");
    EXPECT_EQ(text("RGPMlR0FlLabel"), "R0 fl.");
}

TEST_F(RGPWizardTest, MeasuringLensChecks)
{
    const QString steep = "Radius R0 st. muss kleiner sein als R0 fl.";
    const QString small = "Radiendifferenz für torische Rückfläche zu gering!...";
    const QString power = "bei BT und BTX muss F´v fl. größer sein als F´v st. !...";
    const QString compensated
        = "Bei der angegebenen Stärken-Radien-Kombination handelt es sich um eine bitorisch "
          "kompensierte Linse (BTC)";
    // One invalid or notable measuring lens: the messages expected in their order, and the page
    // index the wizard stands on after Next.
    struct Case
    {
        const char *name;
        MeasuringLens lens;
        QStringList messages;
        int page;
    };
    // Only the compensated bitoric lens moves on to page 2 despite its message; a steep radius
    // above the flat one gives two messages, the radius order one first, then the radius
    // difference one.
    const Case cases[] = {
        { "no material", { 0, "7.80", "7.40", "-3.00" }, { RGPTexts::kIncomplete }, 1 },
        { "no steep radius", { 1, "7.80", "", "-3.00", "-4.00" }, { RGPTexts::kIncomplete }, 1 },
        { "equal radii", { 0, "7.80", "7.80", "-3.00", "", "", "Fluorat 30" }, { small }, 1 },
        { "steep above flat", { 0, "7.80", "7.90", "-3.00", "", "", "Fluorat 30" }, { steep, small }, 1 },
        { "steep power above flat", { 1, "7.80", "7.40", "-3.00", "-2.50" }, { power }, 1 },
        { "compensated bitoric", { 1, "7.80", "7.40", "-3.00", "-5.25" }, { compensated }, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wizard->reset();
        // The message service keeps what earlier cases produced, so it is emptied before each
        // entry.
        messages.messages.clear();
        enterMeasuringLens(c.lens);
        wizard->next();
        // Whole lists are compared, so an extra message or another order fails the case.
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(wizard->currentIndex(), c.page);
    }
}

// The entries of pages 1 and 2 are named by their label's caption as it stands.
TEST_F(RGPWizardTest, OutOfRangeEntryIsEmptiedWithTheRangeMessage)
{
    // One entry fed a value outside its range: the geometry chosen first, the caption the message
    // must use, and the range text it must give.
    struct Case
    {
        const char *entry;
        // Values from 0 up pick a measuring-lens geometry on page 1.
        int geometry; // -1: an entry of the over-refraction page
        const char *value;
        const char *name;
        const char *range;
    };
    // The caption follows the geometry, as on page 1: R0 flat is "Ro" under geometry 4, the flat
    // power "sph" under 3 and the axis "A. ges." under 2. For instance "13" above 12.00 empties R0
    // flat and names [Ro] with [5.00 bis 12.00].
    const Case cases[] = {
        { "RgpMlR0FlEdit", 4, "13", "Ro", "5.00 bis 12.00" },
        { "RgpMlR0StEdit", 0, "4", "R0 st.", "5.00 bis 12.00" },
        { "RgpMlDptflEdit", 3, "30", "sph", "-25.00 bis 25.00" },
        { "RgpMlDptstEdit", 1, "-31", "F´v st.", "-30.00 bis 30.00" },
        { "RgpMlAxisEdit", 2, "200", "A. ges.", "-100.00 bis 180.00" },
        { "RGPURSphEdit", -1, "26", "Sph", "-25.00 bis 25.00" },
        { "RGPURHsaEdit", -1, "30", "HSA", "6.00 bis 20.00" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        wizard->reset();
        messages.messages.clear();
        if (c.geometry >= 0) {
            // Only the geometry is entered, all values empty, so the page shows that geometry's
            // entries and captions before the bad value arrives.
            enterMeasuringLens({ c.geometry, "" });
        } else {
            // A valid RT measuring lens is needed to reach page 2 at all.
            enterMeasuringLens(kRtMeasuring);
            wizard->next();
            ASSERT_EQ(wizard->currentIndex(), RGPWizard::OverRefractionPage);
        }
        enterValue(edit(c.entry), QString::fromUtf8(c.value));
        // The entry is emptied, not clamped to the limit.
        EXPECT_EQ(edit(c.entry)->text(), "");
        // The message has one fixed form with the caption and range filled in; its line break is
        // written as LF then CR.
        EXPECT_EQ(messages.texts(),
            QStringList { QStringLiteral("Eingabewert für [%1] nicht im zulässigen Bereich von [%2]\n\r"
                                         "Eingabewerte bitte korrigieren!...")
                              .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.range)) });
    }
}

// Sphere -4.00, cylinder -1.00, axis 180 at vertex distance 12 must show -3.82, -0.90 and 180;
// these agree with F/(1-dF) at d = 0.012 m: -4.00 gives -3.82, the meridian -5.00 gives -4.72, and
// -4.72 minus -3.82 gives -0.90.
TEST_F(RGPWizardTest, OverRefractionShownAtVertexDistanceZero)
{
    enterMeasuringLens({ 4, "7.80", "", "-3.00" });
    wizard->next();
    enterOverRefraction({ "-4.00", "-1.00", "180", "12" });
    EXPECT_EQ(text("RGPURSph0Panel"), "-3.82");
    EXPECT_EQ(text("RGPURCyl0Panel"), "-0.90");
    EXPECT_EQ(text("RGPURAxisPanel"), "180");
    EXPECT_FALSE(edit("RGPURAxisEdit")->isHidden());

    // Without a cylinder there is no axis to ask for.
    enterValue(edit("RGPURCylEdit"), "0");
    for (const char *name : { "RGPURAxisEdit", "RGPURAxisLabel", "RGPURInklEdit", "RGPURInklLabel",
             "RGPURAxisPanel", "RGPUR0AxisLabel" })
        EXPECT_TRUE(child<QWidget>(name)->isHidden()) << name;
    // Entering the vertex distance again recalculates the panels, now with no cylinder: 0.00, and
    // the recorded axis is 0.
    enterValue(edit("RGPURHsaEdit"), "12");
    EXPECT_EQ(text("RGPURCyl0Panel"), "0.00");
    EXPECT_EQ(wizard->overRefractionPage().overRefraction().Axis, 0);
}

// An empty sphere, cylinder, vertex distance or shown axis would reach the
// calculation as -1.00.
TEST_F(RGPWizardTest, OverRefractionRefusesEmptyValues)
{
    // A spherical measuring lens keeps page 1 simple; the test is about page 2.
    enterMeasuringLens({ 4, "7.80", "", "-3.00" });
    wizard->next();
    const char *required[] = { "RGPURSphEdit", "RGPURCylEdit", "RGPURAxisEdit", "RGPURHsaEdit" };
    // Each pass first fills all four entries, then empties one, so every pass tests exactly one
    // empty field; the wizard must stay on page 2, say the input is incomplete and put the focus
    // on that entry.
    for (const char *empty : required) {
        SCOPED_TRACE(empty);
        enterOverRefraction({ "-1.00", "-1.00", "90", "12" });
        enterValue(edit(empty), "");
        messages.messages.clear();
        wizard->next();
        EXPECT_EQ(wizard->currentIndex(), 2);
        EXPECT_EQ(messages.texts(), QStringList { RGPTexts::kIncomplete });
        EXPECT_EQ(QApplication::focusWidget(), edit(empty));
    }
    // With cylinder 0 the axis entry is hidden, so its empty value is not asked for and Next
    // reaches page 3.
    enterOverRefraction({ "-1.00", "0", "", "12" });
    wizard->next();
    EXPECT_EQ(wizard->currentIndex(), 3);
}

// One fitting run from measuring lens to order: the inputs, answers for the missing-value form,
// the lens kind expected and the summary lines and UTYP value it must give.
struct KindCase
{
    const char *name;
    MeasuringLens measuring;
    OverRefraction over;
    FinalLens final;
    QStringList missing; // answers for the missing-value dialog
    LensKind kind;
    const char *utyp;
    const char *typeLine;
    const char *parameterLine;
};

// The steep radius 7.20 differs from the measuring lens's 7.40, which makes a bitoric lens with
// one value asked for.
const FinalLens kKerafitSteep { "Kerafit", "Fluorat 30",
    { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.20" }, { "C_DIAMETER", "9.60" } } };
// Has no steep radius; it starts as the flat one, as SteepRadiusFollowsTheFlatRadius checks.
const FinalLens kKerafitEqual { "Kerafit", "Fluorat 30",
    { { "C_RADIUSBASECURVE", "7.80" }, { "C_DIAMETER", "9.60" } } };

// Every kind the calculation makes is summarised and ordered from the shipped catalog.
TEST_F(RGPWizardTest, EveryCalculatedKindIsOrdered)
{
    // RT stays RT with no over-refraction cylinder: -3.00 plus -0.50 gives F´v -3.50. A -1.50
    // cylinder at axis 45 makes BTX, a different steep radius makes BT, and the compensated
    // measuring lens makes BTC. SPH orders with an empty UTYP and a type line without a suffix; BT
    // and VPT each need one answer.
    const KindCase cases[] = {
        { "RT", kRtMeasuring, { "-0.50", "0" }, kKerafit, {}, LensKind::RT, "RT", "Kerafit RT ",
            "R0 fl. 7.80 / R0 st. 7.40  F´v -3.50 dg 9.6" },
        { "BT", kRtMeasuring, { "-0.50", "0" }, kKerafitSteep, { "6.5" }, LensKind::BT, "BT", "Kerafit BT ",
            "R0 fl. 7.80 / R0 st. 7.20  F´v fl. -3.50 / F´v st. -8.00   dg 9.6" },
        { "BTX", kRtMeasuring, { "-0.50", "-1.50", "45" }, kKerafit, {}, LensKind::BTX, "BTX", "Kerafit BTX ",
            "R0 fl. 7.80 / R0 st. 7.40  F´v fl. -4.00 / F´v st. -7.75 Ag 12°  dg 9.6" },
        { "VPT", { 4, "7.80", "", "-3.00" }, { "-0.50", "-1.00", "180" }, kKerafitEqual, { "1.5" },
            LensKind::VPT, "VPT", "Kerafit VPT ", "R0 7.80  sph -3.50  cyl -1.00  Achse 180  dg 9.6" },
        { "SPH", { 4, "7.80", "", "-3.00" }, { "-0.50", "0" }, kKerafitEqual, {}, LensKind::SPH, "",
            "Kerafit ", "R0 7.80   F´v -3.50dpt  dg 9.6" },
        { "BTC", { 1, "7.80", "7.40", "-3.00", "-5.25" }, { "-0.50", "0" }, kKerafit, {}, LensKind::BTC,
            "BTC", "Kerafit BTC ", "R0 fl. 7.80 / R0 st. 7.40  F´v fl. -3.50 / F´v st. -5.75   dg 9.6" },
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        wizard->reset();
        positions.clear();
        // A fresh queue per case keeps an unused answer of one kind from answering the next kind's
        // dialog.
        missingValues = c.missing;
        // ASSERT ends the whole test, not only this case, since a failed fit leaves nothing to
        // summarise.
        ASSERT_TRUE(fit(c.measuring, c.over, c.final)) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(wizard->finalLens().Kind, c.kind);
        EXPECT_EQ(text("RGPCLTypeLabel"), QString::fromUtf8(c.typeLine));
        EXPECT_EQ(text("RGPCLMatLabel"), "Fluorat 30 - klar");
        EXPECT_EQ(text("RGPCLParamLabel"), QString::fromUtf8(c.parameterLine));
        wizard->finish();
        ASSERT_EQ(positions.size(), 1);
        EXPECT_EQ(positions.first().value("TYP"), "Kerafit");
        EXPECT_EQ(positions.first().value("UTYP"), QString::fromUtf8(c.utyp));
        // Every answer given was used, so each kind asked as often as its case expects at least.
        EXPECT_TRUE(missingValues.isEmpty());
    }
}

// Page 3 hands on what its fields settle to however it is left: a diameter typed off its
// 0.1 step and not yet left goes on as leaving it makes it, and one out of range keeps the
// page with the range message, also when the button's Alt key presses "Next" without moving
// the focus. Keys and clicks go through Qt's routing, Enter moving on as in the main window.
TEST_F(RGPWizardTest, EveryWayOfLeavingTheFinalLensPageHandsOnWhatTheFieldsSettleTo)
{
    // The filter is created on the wizard and stays for the rest of the test, so Return in a field
    // moves the focus on like Tab.
    new EnterAsTab(wizard.get());
    QPushButton *next = wizard->button(WizardPage::Button::Next);
    // Returns a closure for one key so each way below can store its leaving action as a plain
    // function.
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, key, modifiers] { WindowKeys::press(wizard.get(), key, modifiers); };
    };
    // Tabs at most 40 times until Next holds the focus, then presses Return on it; the bound turns
    // a tab chain that never reaches Next into a failure instead of an endless loop.
    const auto tabToNextThenEnter = [this, next] {
        for (int i = 0; i < 40 && QApplication::focusWidget() != next; ++i)
            WindowKeys::press(wizard.get(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        WindowKeys::press(wizard.get(), Qt::Key_Return);
    };
    // One way of leaving page 3: the text typed into the diameter, the action that leaves, and
    // whether a position must come out.
    struct Way
    {
        const char *name;
        const char *typed;
        std::function<void()> leave;
        bool ordered; // else the page stays with the range message
    };
    // 9.62 lies off the 0.1 step and settles to 9.6; 12 lies outside the diameter range, so those
    // three ways must keep the page.
    const Way ways[] = {
        { "Tab to the button, Enter", "9.62", tabToNextThenEnter, true },
        { "click", "9.62", [next] { QTest::mouseClick(next, Qt::LeftButton); }, true },
        { "Alt+N", "9.62", press(Qt::Key_N, Qt::AltModifier), true },
        { "out of range, Tab", "12", press(Qt::Key_Tab), false },
        { "out of range, Enter", "12", press(Qt::Key_Return), false },
        { "out of range, Alt+N", "12", press(Qt::Key_N, Qt::AltModifier), false },
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        wizard->reset();
        positions.clear();
        enterMeasuringLens(kRtMeasuring);
        wizard->next();
        enterOverRefraction({ "-0.50", "0" });
        wizard->next();
        ASSERT_EQ(wizard->currentIndex(), 3);
        chooseFinalLens({ "Kerafit", "Fluorat 30",
            { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" } } });
        // The diameter gets the focus as a click would give it, and the text then goes in key by
        // key through the window, not straight into the entry.
        TVelmoEdit *diameter = edit("C_DIAMETER");
        diameter->setFocus(Qt::MouseFocusReason);
        WindowKeys::type(wizard.get(), way.typed);
        // Messages are cleared after typing, so only what leaving produces is checked.
        messages.messages.clear();

        way.leave();
        // A button's Alt key presses it after a short show of the press.
        EXPECT_TRUE(QTest::qWaitFor([next] { return !next->isDown(); }));
        // Delivers what the press queued, such as focus changes and page switches, before the
        // checks.
        QApplication::processEvents();
        // Out of range: exactly one range message, still page 3, the diameter emptied and holding
        // the focus again.
        if (!way.ordered) {
            ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(" | ").toStdString();
            EXPECT_TRUE(messages.texts().first().startsWith("Eingabewert für ["))
                << messages.texts().first().toStdString();
            EXPECT_EQ(wizard->currentIndex(), 3);
            EXPECT_TRUE(diameter->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), diameter);
            continue;
        }
        ASSERT_EQ(wizard->currentIndex(), 4) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(diameter->text(), "9.6");
        EXPECT_EQ(text("RGPCLParamLabel"), "R0 fl. 7.80 / R0 st. 7.40  F´v -3.50 dg 9.6");
        wizard->finish();
        ASSERT_EQ(positions.size(), 1);
        qint64 id = -1;
        // The position is stored in the database and read back, so the settled 9.6 must survive
        // into the stored order lines, checked without regard to case.
        ASSERT_TRUE(db.positions().insertOrderItem(positions[0], "tester", "K-1", &id));
        EXPECT_TRUE(db.positions().orderItemLines(id).contains("Diameter=9.6", Qt::CaseInsensitive))
            << db.positions().orderItemLines(id).join(" | ").toStdString();
    }
}

// The lines of a position come in the order the order list and the order file expect.
TEST_F(RGPWizardTest, BestellenHandsOutThePositionLinesInOrder)
{
    // Excentricity typed as 0.5 and diameter as 9.60 come out in the lines as 0.50 and 9.6.
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" },
        { "Kerafit", "Fluorat 30",
            { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "9.60" },
                { "C_EXCENTRICITY", "0.5" } } }));
    EXPECT_EQ(text("RGPCLMatLabel"), "Fluorat 30 - klar");
    child<QRadioButton>("RGPLABtn")->setChecked(true);
    child<QCheckBox>("RGPRgaBtn")->setChecked(true);
    child<QComboBox>("RGPComList")->setEditText("Frau Müller");
    edit("RGPBemList")->setText("eilig");
    child<QComboBox>("RGPFitterList")->setCurrentText("Anna Anpasser");
    // The option form is saved as it opens, which adds the option's default line, JunctionDesign,
    // at the end.
    optionScript = [](TOptionForm &form) { form.save(); };
    choose(child<QComboBox>("RGPOptionList"), "Übergangsgestaltung");
    wizard->button(WizardPage::Button::Finish)->setFocus(); // as the click moves it
    wizard->finish();
    ASSERT_EQ(positions.size(), 1);
    // Whole list compared, so both order and every value count.
    EXPECT_EQ(positions.first().lines(),
        (QStringList { "TYP=Kerafit", "UTYP=RT", "VARIANTE=BASIS", "MAT=Fluorat 30", "COLOR=klar",
            "RadiusBasecurve=7.80", "RadiusBaseCurve2=7.40", "Diameter=9.6", "Sphere=-3.50",
            "Excentricity=0.50", "SIDE=Links", "EXCHANGE=0", "REFERENCENAME=Frau Müller", "NOTICE=eilig",
            "FITTER=Anna Anpasser", "JunctionDesign=weich verblendet" }));
    // The commission history reads in capitals, umlauts too.
    EXPECT_EQ(child<QComboBox>("RGPComList")->itemText(0), "FRAU MÜLLER");

    // The receiver stored it: another lens starts at the measuring lens, all empty but for
    // commission and remark (usually the other eye of the same client).
    wizard->positionStored();
    EXPECT_EQ(messages.messages.last().text,
        "Die Contactlinse wurde auf die Bestellliste übernommen!\r\nWollen Sie eine weitere Linse anpassen?");
    EXPECT_EQ(messages.messages.last().icon, MessageService::Icon::Information);
    // Measuring-lens type, diameter and exchange box are emptied, while commission and remark stay
    // as they were.
    EXPECT_EQ(wizard->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>("RGPMLTypeList")->currentIndex(), -1);
    EXPECT_EQ(edit("C_DIAMETER")->text(), "");
    EXPECT_FALSE(child<QCheckBox>("RGPRgaBtn")->isChecked());
    EXPECT_EQ(child<QComboBox>("RGPComList")->currentText(), "Frau Müller");
    EXPECT_EQ(edit("RGPBemList")->text(), "eilig");
}

// Page 4 keeps the commission as typed; the commissions of this run are only offered.
TEST_F(RGPWizardTest, TypedCommissionIsKept)
{
    // Delegates to a check shared with other wizards, passing the commission box and a getter for
    // the reference the summary page holds.
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    expectTypedCommissionKept(
        child<QComboBox>("RGPComList"), [this] { return wizard->summaryPage().reference(); });
}

TEST_F(RGPWizardTest, NoFurtherLensAsksForTheStartPage)
{
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    wizard->finish();
    bool startScreen = false;
    // Connected only after finish, so the signal is expected from positionStored alone.
    QObject::connect(wizard.get(), &RGPWizard::startScreenRequested, [&] { startScreen = true; });
    // The queued false answers "fit another lens?" with No, which must ask for the start screen
    // and go to page 0.
    messages.answers = { false };
    wizard->positionStored();
    EXPECT_TRUE(startScreen);
    EXPECT_EQ(wizard->currentIndex(), 0);
}

TEST_F(RGPWizardTest, TraceHasItsFourBlocks)
{
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    QStringList records;
    // Everything up to the first ']' is cut off; a line without one keeps its whole text because
    // indexOf then gives -1.
    for (const QString &line : logText())
        records << line.mid(line.indexOf(u']') + 1);
    // The trace opens with a header, then four blocks split by "--->": measuring lens,
    // over-refraction, final lens and the calculated result (Fv fl. -3.50 from -3.00 plus -0.50).
    const QStringList expected { "****>  NEUE RECHNUNG", "Messlinsen-Wert:>RT - Rücktorisch",
        "Messlinsen-Wert:> Index  =0", "Messlinsen-Wert:> R0 fl. =7.80", "Messlinsen-Wert:> R0 st. =7.40",
        "Messlinsen-Wert:> Sph    =0.00", "Messlinsen-Wert:> Cyl    =0.00", "Messlinsen-Wert:> Axis   =0",
        "Messlinsen-Wert:> Ag     =0", "Messlinsen-Wert:> Fv fl. =-3.00", "Messlinsen-Wert:> Fv st. =0.00",
        "Messlinsen-Wert:> n      =1.467", "Messlinsen-Wert:>Fluorat 30", "Messlinsen-Wert:> Stab   =0.00",
        "Messlinsen-Wert:> Axisk  =0.00", "Messlinsen-Wert:> AxisCK =0.00", "Messlinsen-Wert:> SphK   =0.00",
        "Messlinsen-Wert:> CylK   =0.00", "--->", "Überrefraktion:> Inkl. = 0", "Überrefraktion:> HSA   = 12",
        "Überrefraktion:> Sph   = -0.50", "Überrefraktion:> Cyl   = 0.00", "Überrefraktion:> Axis  = 0",
        "--->", "RF endgültig:> R0 fl. = 7.80", "RF endgültig:> R0 st. = 7.40",
        "RF endgültig:> n      = 1.467", "RF endgültig:>Fluorat 30", "--->", "Berechnet :>RT",
        "Berechnet :> Sph    = -3.50", "Berechnet :> Cyl    = 0.00", "Berechnet :> Axis   = 0",
        "Berechnet :> Ag     = 0", "Berechnet :> Fv fl. = -3.50", "Berechnet :> Fv st. = -6.75",
        "Berechnet :> Stab   = 0", "Berechnet :> AxisK  = 0" };
    // Compared line by line as a whole, so a missing or extra trace line fails.
    EXPECT_EQ(records, expected);
}

// A lens that fits the standard variant is ordered as BASIS without a word;
// Back shows the fitter's variant again.
TEST_F(RGPWizardTest, FittingLensSwitchesToBasis)
{
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" },
        { "Kerafit", "Fluorat 30",
            { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "9.60" },
                { "C_EXCENTRICITY", "0.5" } } }));
    // With these values the summary shows BASIS, and no message tells the fitter about the switch.
    EXPECT_EQ(text("RGPCLParam2Label"), "BASIS");
    EXPECT_EQ(wizard->finalLensPage().variantText(), "BASIS");
    EXPECT_TRUE(messages.texts().isEmpty());
    // Back to page 3 shows INDIV again, the variant page 3 had.
    wizard->back();
    EXPECT_EQ(wizard->finalLensPage().variantText(), "INDIV");

    // Outside the BASIS diameters the lens stays individual.
    enterValue(edit("C_DIAMETER"), "10.8");
    wizard->next();
    EXPECT_EQ(text("RGPCLParam2Label"), "INDIV");
}

TEST_F(RGPWizardTest, RangeMessagesForTheChosenVariant)
{
    // Reverso 2 offers the variant choice and starts at BASIS, whose sphere ends at -1.00.
    const FinalLens reverso { "Reverso 2", "Fluorat 60",
        { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "10.6" },
            { "C_BACKOPTICDIAMETER", "6.0" }, { "C_RADIUS1FLAT", "8.00" } } };
    // The run still succeeds; the sphere -3.50 lies outside BASIS's -1.00 to 1.00, which gives
    // only a message.
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, reverso));
    // The variant list shows for this type.
    EXPECT_FALSE(child<QComboBox>("RGPVariList")->isHidden());
    EXPECT_EQ(messages.texts(),
        QStringList { "Berechneter Wert für [Sphäre] nicht im bestellbaren Bereich von [-1.00 bis 1.00 / "
                      "0.25]\n\rBestellung nicht möglich!..." });
    EXPECT_EQ(text("RGPCLParam2Label"), "BASIS");
}

// Hidden parameters of the variant are asked for; their answers belong to
// the type and variant they were given for.
TEST_F(RGPWizardTest, MissingValuesBelongToTypeAndVariant)
{
    // An empty queue cancels the first missing-value form.
    missingValues = {};
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafitSteep));
    // Exactly one value was asked, captioned "d0 :".
    EXPECT_EQ(asked, QStringList { "d0 :" });
    EXPECT_EQ(
        messages.texts().last(), "Bestellangabe unvollständig\n\rEinfügen in Bestellliste nicht möglich!...");
    // With the value cancelled the summary refuses to store, so finish emits no position.
    wizard->finish();
    EXPECT_TRUE(positions.isEmpty()) << "a cancelled value stores nothing";

    // Back and Next with one answer queued asks again, now answered with 6.5.
    wizard->back();
    missingValues = { "6.5" };
    wizard->next();
    EXPECT_EQ(asked.size(), 2);
    wizard->finish();
    ASSERT_EQ(positions.size(), 1);
    EXPECT_TRUE(positions.first().lines().contains("BackOpticDiameter=6.5"));

    // Back and Next with the same choice keep the answer.
    wizard->back();
    wizard->next();
    EXPECT_EQ(asked.size(), 2);

    // Another type and back again: the answer is asked anew.
    wizard->back();
    choose(child<QComboBox>("RGPTypeList"), "Asfera");
    chooseFinalLens(kKerafitSteep);
    missingValues = { "7.0" };
    wizard->next();
    EXPECT_EQ(asked.size(), 3);
    wizard->finish();
    EXPECT_TRUE(positions.last().lines().contains("BackOpticDiameter=7.0"));
}

TEST_F(RGPWizardTest, MissingValueDialogRange)
{
    // The form is tested alone, with the fixture's message service, outside the wizard.
    TFieldForm form(messages);
    TDataFields field;
    field.DatField = "r0";
    field.MinValue = 7.0;
    field.MaxValue = 9.0;
    // A step of 0.05 gives two digits and rounds entries to the nearest step.
    field.RoundTo = 0.05;
    form.setupInputField(field);
    auto *input = form.findChild<TVelmoEdit *>("InputField");
    auto *save = form.findChild<QPushButton *>("SaveBtn");
    EXPECT_EQ(input->digits(), 2);
    EXPECT_EQ(input->toolTip(), "Max.  9.00   Min. 7.00  Schrittweite 0.05...");
    // 10 lies above the maximum 9.00: the entry is emptied, the message is given and Save is
    // disabled.
    enterValue(input, "10");
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(messages.texts(), QStringList { "Out of range" });
    EXPECT_FALSE(save->isEnabled());
    // 7.82 lies 0.02 from 7.80 and 0.03 from 7.85, so it rounds to 7.80 and Save is enabled again.
    enterValue(input, "7.82");
    EXPECT_EQ(input->text(), "7.80");
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(RGPWizardTest, OptionDialogRowsAndSeparators)
{
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    auto *list = child<QComboBox>("RGPOptionList");
    EXPECT_FALSE(list->isHidden());
    // The list of chosen values stays hidden until an option is added.
    EXPECT_TRUE(child<QWidget>("RGPOptionValueList")->isHidden());

    // A free input bounded by the lens's diameter; a separator is refused.
    QList<ChosenOption> chosen;
    // Vorderoptikzone has one free input whose maximum equals the lens's 9.6 diameter.
    optionScript = [&](TOptionForm &form) {
        auto *input = form.findChild<TVelmoEdit *>("OptEdit1");
        EXPECT_FALSE(input->isHidden());
        EXPECT_TRUE(form.findChild<QComboBox *>("OptComboBox1")->isHidden());
        EXPECT_EQ(input->maxValue(), 9.6);
        // A text holding a separator disables Save; saving anyway is refused, and doInsert stays
        // false.
        input->setText("7|5");
        EXPECT_FALSE(form.findChild<QPushButton *>("SaveBtn")->isEnabled());
        form.save();
        EXPECT_FALSE(form.doInsert());
        enterValue(input, "7.5");
        EXPECT_TRUE(form.findChild<QPushButton *>("SaveBtn")->isEnabled());
        form.save();
    };
    choose(list, "Vorderoptikzone");
    // Three rows: a list preset to its first item and two free inputs.
    optionScript = [&](TOptionForm &form) {
        EXPECT_EQ(form.findChild<QComboBox *>("OptComboBox1")->currentText(), "Keil");
        EXPECT_FALSE(form.findChild<TVelmoEdit *>("OptEdit2")->isHidden());
        enterValue(form.findChild<TVelmoEdit *>("OptEdit2"), "0.5");
        enterValue(form.findChild<TVelmoEdit *>("OptEdit3"), "90");
        form.save();
    };
    choose(list, "Stabilisierungskante");
    // With no script the form is cancelled, so Dickenreduktion adds nothing.
    optionScript = nullptr; // cancelled: nothing added
    choose(list, "Dickenreduktion");

    // Options are kept in the order chosen, each with its key, caption and values.
    EXPECT_EQ(wizard->summaryPage().options(),
        (QList<ChosenOption> { { "IA_VOZ", "Vorderoptikzone", { { "dv0", "7.5" } } },
            { "IA_STK", "Stabilisierungskante",
                { { "stkb", "0.5" }, { "stkl", "90" }, { "STK", "Keil" } } } }));
    auto *values = child<QListWidget>("RGPOptionValueList");
    EXPECT_EQ(values->count(), 2);
    wizard->finish();
    const QStringList lines = positions.first().lines();
    // The option lines come right after the EXCHANGE line; if that line were absent, indexOf gives
    // -1 and the whole list would be compared.
    EXPECT_EQ(lines.mid(lines.indexOf("EXCHANGE=1") + 1),
        (QStringList {
            "FrontOpticDiameter=7.5", "BorderLine=0.5", "BorderLineAngle=90", "BorderLineType=Keil" }));

    // Removing the options hides the list again.
    for (int i = 0; i < 2; ++i) {
        // Deleting row 0 twice removes both options, after which the list and its caption hide.
        values->setCurrentRow(0);
        child<QPushButton>("RGPDeleteOptionBtn")->click();
    }
    EXPECT_TRUE(values->isHidden());
    EXPECT_TRUE(child<QWidget>("RGPSelectedOptionLabel")->isHidden());
}

// Back and Next calculate again from the measuring lens page 1 made: the
// calculation's changes to its input do not carry over.
TEST_F(RGPWizardTest, RecalculationDoesNotDrift)
{
    // Enough answers are queued for any asks the repeated recalculations make; unused ones remain.
    missingValues = { "1.5", "1.5", "1.5", "1.5" };
    ASSERT_TRUE(fit(
        { 3, "7.80", "", "-3.00", "-1.00", "90" }, { "-0.50", "-1.00", "30", "12", "10" }, kKerafitEqual));
    // The first result is the reference every later back-and-next must reproduce exactly.
    const LensRecord first = wizard->finalLens();
    for (int run = 0; run < 3; ++run) {
        wizard->back();
        wizard->next();
        ASSERT_EQ(wizard->currentIndex(), 4);
        EXPECT_EQ(wizard->finalLens(), first) << "run " << run;
    }
}

TEST_F(RGPWizardTest, FailedCalculationStaysOnTheFinalLensPage)
{
    // The calculation hook throws, which stands for any failure inside the calculation.
    calculation.OnHSA0 = [](const TCLCalculate &) { throw std::runtime_error("refused"); };
    EXPECT_FALSE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    EXPECT_EQ(wizard->currentIndex(), 3);
    // The message names the lens kind and the /0 the calculation reported.
    EXPECT_EQ(messages.texts(), QStringList { "Allgemeiner Berechnungsfehler [RT - Rücktorisch/0]" });
    // The error also goes to the log as its last line, and no calculated block was written.
    EXPECT_TRUE(logText().last().endsWith("ERROR: >Allgemeiner Berechnungsfehler [RT - Rücktorisch/0]"));
    EXPECT_FALSE(logText().join("\n").contains("Berechnet :"));
}

TEST_F(RGPWizardTest, GeometryOnItsLimitIsAccepted)
{
    // D1 7.9 lies exactly on its limit D2 - 0.2 = 8.1 - 0.2 and must be accepted.
    const FinalLens reverso4 { "Reverso 4", "Fluorat 60",
        { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "10.2" },
            { "C_BACKOPTICDIAMETER", "6.0" }, { "C_BACKOPTICDIAMETER1", "7.9" },
            { "C_BACKOPTICDIAMETER2", "8.1" }, { "C_RADIUS1FLAT", "8.00" }, { "C_RADIUS2FLAT", "8.50" },
            { "C_RADIUS3FLAT", "9.00" } },
        "INDIV" };
    EXPECT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, reverso4)) << messages.texts().join(" | ").toStdString();

    wizard->back();
    // 8.0 is above that limit, so Next is refused with the diameter message and page 3 stays.
    enterValue(edit("C_BACKOPTICDIAMETER1"), "8.0");
    messages.messages.clear();
    wizard->next();
    EXPECT_EQ(wizard->currentIndex(), 3);
    EXPECT_EQ(messages.texts(),
        QStringList { "\n\rDurchmesser [D1=8.0] muss kleiner oder gleich sein als [D2-0.2=7.9]" });
}

TEST_F(RGPWizardTest, FinalLensPageChecksRequiredInputs)
{
    enterMeasuringLens(kRtMeasuring);
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    // Only the steep radius is given, and it is empty; Next must refuse and focus that entry.
    chooseFinalLens({ "Kerafit", "Fluorat 30", { { "C_RADIUSBASECURVE2", "" } } });
    wizard->next();
    EXPECT_EQ(wizard->currentIndex(), 3);
    EXPECT_EQ(messages.texts(), QStringList { RGPTexts::kIncomplete });
    EXPECT_EQ(QApplication::focusWidget(), edit("C_RADIUSBASECURVE2"));
}

// The steep radius after a front-toric or spherical measuring lens starts as
// the flat radius as it now stands, never as 0.00.
TEST_F(RGPWizardTest, SteepRadiusFollowsTheFlatRadius)
{
    enterMeasuringLens({ 3, "7.80", "", "-3.00", "-1.00", "90" });
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    chooseFinalLens(kKerafitEqual);
    // The steep radius is preset from the measuring lens's flat radius.
    EXPECT_EQ(edit("C_RADIUSBASECURVE2")->text(), "7.80") << "preset from the measuring lens";
    enterValue(edit("C_RADIUSBASECURVE"), "7.70");
    // A focus-in on the steep radius takes over the flat radius as it stands after the change,
    // 7.70.
    sendFocus(edit("C_RADIUSBASECURVE2"), QEvent::FocusIn);
    EXPECT_EQ(edit("C_RADIUSBASECURVE2")->text(), "7.70");
}

TEST_F(RGPWizardTest, MissingArticleStopsBestellen)
{
    // Reverso 2 is delivered back-toric only: a bitoric result has no article.
    const FinalLens reverso { "Reverso 2", "Fluorat 60",
        { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.00" }, { "C_DIAMETER", "10.6" },
            { "C_BACKOPTICDIAMETER", "6.0" }, { "C_RADIUS1FLAT", "8.00" } } };
    // The steep radius 7.00 against the measuring lens's 7.40 makes the result bitoric.
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, reverso)) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(text("RGPCLTypeLabel"), "Reverso 2 BT ");
    // With no catalog article the option list stays hidden, and finish stores nothing, gives the
    // message and keeps page 4.
    EXPECT_TRUE(child<QComboBox>("RGPOptionList")->isHidden());
    wizard->finish();
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_EQ(
        messages.texts().last(), "Der Linsentyp [Reverso 2-BT] konnte im Katalog nicht gefunden werden !...");
    EXPECT_EQ(wizard->currentIndex(), 4);
}

TEST_F(RGPWizardTest, ColourChoiceOnlySetsTheColour)
{
    enterMeasuringLens(kRtMeasuring);
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    chooseFinalLens(kKerafit);
    auto *colours = child<QComboBox>("RGPColList");
    EXPECT_EQ(colours->currentText(), "klar");
    EXPECT_TRUE(colours->isEnabled());
    // Choosing a colour leaves the measuring-lens values and the diameter untouched.
    choose(colours, "blau");
    EXPECT_EQ(edit("RgpMlR0FlEdit")->text(), "7.80");
    EXPECT_EQ(edit("C_DIAMETER")->text(), "9.6");
    wizard->next();
    wizard->finish();
    EXPECT_TRUE(positions.first().lines().contains("COLOR=blau"));
}

TEST_F(RGPWizardTest, NeuRechnenAnsweredNoKeepsEverything)
{
    ASSERT_TRUE(fit(kRtMeasuring, { "-0.50", "0" }, kKerafit));
    // The queued false answers the new-calculation question with No, so start keeps page 4 and
    // every value, and the same lens can still be finished.
    messages.answers = { false };
    wizard->start();
    EXPECT_EQ(wizard->currentIndex(), 4);
    EXPECT_EQ(edit("C_DIAMETER")->text(), "9.6");
    wizard->finish();
    EXPECT_EQ(positions.size(), 1);

    // The single queued answer was used up, and this start resets the wizard to page 0 with
    // entries emptied.
    wizard->start(); // Yes
    EXPECT_EQ(wizard->currentIndex(), 0);
    EXPECT_EQ(edit("C_DIAMETER")->text(), "");
    EXPECT_EQ(edit("RgpMlR0FlEdit")->text(), "");
}

TEST_F(RGPWizardTest, ActivationLeavesAWizardAtWorkAlone)
{
    enterMeasuringLens(kRtMeasuring);
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    chooseFinalLens(kKerafit);
    // A wizard in the middle of a fit keeps its page, type and diameter when activated.
    wizard->activate();
    EXPECT_EQ(wizard->currentIndex(), 3);
    EXPECT_EQ(wizard->finalLensPage().typeText(), "Kerafit");
    EXPECT_EQ(edit("C_DIAMETER")->text(), "9.6");

    wizard->reset();
    // After reset, activation starts at page 0.
    wizard->activate();
    EXPECT_EQ(wizard->currentIndex(), 0);
}

// "Lieferbereiche" and "Material-Experte" stand beside the type and the material list and
// stay there when a material is chosen and its colours show.
TEST_F(RGPWizardTest, FinalLensButtonsStayBesideTheLists)
{
    enterMeasuringLens(kRtMeasuring);
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    const std::pair<const char *, const char *> beside[]
        = { { "RGPCatalogBtn", "RGPTypeList" }, { "RGPMatAssistBtn", "RGPMatList" } };
    // Kerafit and Reverso 4 are checked, two types with different parameter rows.
    for (const char *type : { "Kerafit", "Reverso 4" }) {
        SCOPED_TRACE(type);
        choose(child<QComboBox>("RGPTypeList"), QString::fromLatin1(type));
        // Lets the layout settle after the type change before positions are taken.
        QApplication::processEvents();
        QList<QRect> before;
        for (const auto &[button, list] : beside)
            before << child<QWidget>(button)->geometry();
        choose(child<QComboBox>("RGPMatList"), QStringLiteral("Fluorat 60"));
        ASSERT_TRUE(child<QWidget>("RGPColList")->isVisible());
        // Each button must keep its geometry after the colour list appears and stand 1 to 15
        // pixels right of its list; QRect::right is the last pixel column, so a gap of 1 means the
        // button touches the list.
        for (qsizetype i = 0; i < qsizetype(std::size(beside)); ++i) {
            const auto &[button, list] = beside[i];
            SCOPED_TRACE(button);
            const QRect at = child<QWidget>(button)->geometry();
            EXPECT_EQ(at, before.at(i));
            const int gap = at.left() - child<QWidget>(list)->geometry().right();
            EXPECT_TRUE(gap > 0 && gap < 16) << "gap to its list " << gap;
        }
    }
}

// The captions of the parameters shown stand whole and apart on their lines: Reverso 4's
// individual variant shows three zone diameters side by side.
TEST_F(RGPWizardTest, ParameterCaptionsDoNotTouch)
{
    enterMeasuringLens(kRtMeasuring);
    wizard->next();
    enterOverRefraction({ "-0.50", "0" });
    wizard->next();
    // Reverso 4 with INDIV shows the three zone diameters side by side.
    chooseFinalLens({ "Reverso 4", "Fluorat 60", {}, "INDIV" });
    QList<QLabel *> shown;
    // Only visible parameter captions, whose names begin with L_, are checked.
    for (QLabel *label : wizard->findChildren<QLabel *>())
        if (label->objectName().startsWith(u"L_") && label->isVisible())
            shown << label;
    // At least six captions and the first zone diameter must be on screen, or the check would pass
    // on too few labels.
    ASSERT_GE(shown.size(), 6);
    ASSERT_TRUE(child<QLabel>("L_BACKOPTICDIAMETER1")->isVisible());
    for (const QLabel *label : std::as_const(shown)) {
        SCOPED_TRACE(label->objectName().toStdString());
        // A label narrower than its text's advance would show the caption cut.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "cut";
        for (const QLabel *other : std::as_const(shown)) {
            // Only labels on the same row and to the right are compared, so each pair is checked
            // once from its left label.
            if (other == label || other->y() != label->y() || other->x() < label->x())
                continue;
            // At least 8 pixels must separate a caption's last pixel from the next caption on its
            // row.
            EXPECT_GE(other->x() - label->geometry().right(), 8)
                << label->text().toStdString() << " runs into " << other->text().toStdString();
        }
    }
}

} // namespace
