/*
 * Builds the rigid-lens wizard from an intro page and four working pages that all share one
 * RGPWizardServices bundle, and runs the calculation for the final-lens page. The final-lens page
 * reaches calculate() through the callback set in the constructor. calculate() copies into the
 * shared TCLCalculate the over-refraction, the shown base-curve radii and the material's index,
 * resets its measuring lens from page 1, runs it, and traces inputs and results to the log.
 * snapshot() then gathers the pages' values and the missing-value answers for the summary and the
 * order. reset(), activate() and positionStored() decide when every page is cleared and which page
 * shows next.
 */
#include "wizards/rgpwizard.h"

#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "lens/tclcalculate.h"
#include "lensorder/rigidlensorder.h"
#include "logfile.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "services/workbenchservices.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpmeasuringlenspage.h"
#include "wizards/rgpoverrefractionpage.h"
#include "wizards/rgpsummarypage.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Page 0 holds only a text and a Next button and no input, so reset() can return to it without
// losing anything a later page needs.
WizardPage *introPage(QWidget *parent)
{
    auto *page = new WizardPage(QStringLiteral("Berechnung formstabiler Dodavuvorivad"),
        QStringLiteral("Berechnung von rotationssymmetrischen und torischen, formstabilen Dodavuvorivad auf "
                       "Basis von Messlinsen"),
        WizardPage::Button::Next, parent);
    page->setObjectName(QStringLiteral("RGPWizardPage0"));
    auto *text
        = new QLabel(QStringLiteral("Dieser Assistent berechnet aus den Daten einer Messlinse und der "
                                    "darüber gemessenen Überrefraktion die endgültige formstabile Linse. "
                                    "Mit \"Next\" geben Sie zuerst die Messlinse an."),
            page);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addStretch();
    return page;
}

// The value of a visible run-time input, 0 when it is hidden or missing.
double shownValue(const RGPFinalLensPage &page, const QString &id)
{
    const TVelmoEdit *edit = page.parameterEdit(id);
    // A variant may hide a field; reading hidden or absent fields as 0 lets calculate() tell a
    // second radius that was not asked for from one that was entered.
    return edit && !edit->isHidden() ? edit->toFloat() : 0;
}

} // namespace

// The catalog and the message service are taken by reference, while the database and the log stay
// pointers that may be null; runDialog defaults to a plain modal exec().
RGPWizard::RGPWizard(const WorkbenchServices &services, TCLCalculate &calculation, QWidget *parent)
    : WizardFrame(parent)
    , m_services { *services.catalog, calculation, services.database, services.log, *services.messages,
        CatalogConfig::rgpFilter(), [](QDialog &dialog) { dialog.exec(); } }
{
    setObjectName(QStringLiteral("RGPWizard"));
    m_measuring = new RGPMeasuringLensPage(m_services, this);
    m_measuring->setObjectName(QStringLiteral("RGPWizardPage1"));
    m_overRefraction = new RGPOverRefractionPage(m_services, this);
    m_overRefraction->setObjectName(QStringLiteral("RGPWizardPage2"));
    // The final-lens page is given the measuring page by reference, so m_measuring must be built
    // before it.
    m_finalLens = new RGPFinalLensPage(m_services, *m_measuring, this);
    m_finalLens->setObjectName(QStringLiteral("RGPWizardPage3"));
    m_summary = new RGPSummaryPage(m_services, *this, this);
    m_summary->setObjectName(QStringLiteral("RGPWizardPage4"));
    // Pages are added in PageIndex order, so the enum values are the indices that showPage() and
    // isInProgress() use.
    addPage(introPage(this));
    addPage(m_measuring);
    addPage(m_overRefraction);
    addPage(m_finalLens);
    addPage(m_summary);

    // The final-lens page does not calculate itself; it calls back into the wizard, which owns the
    // link to the other pages' values.
    m_finalLens->setCalculation([this] { return calculate(); });
    // Answers for hidden parameters belong to the type and variant they were given for.
    connect(m_finalLens, &RGPFinalLensPage::choiceChanged, this, [this] { m_missingValues.forget(); });
    // When the frame finishes, the summary's last position goes out through positionReady();
    // storing it is the receiver's job.
    connect(this, &WizardFrame::finished, this, [this] { emit positionReady(m_summary->position()); });
    refreshLists();
    // Later the window hands over the fitters whenever their list changes.
    if (m_services.database && m_services.database->isOpen())
        setFitters(m_services.database->masterData().fitters());
    // reset() comes last, after the lists and fitters are filled, so the wizard opens on the intro
    // page with every input empty.
    reset();
}

RGPWizard::~RGPWizard() = default;

void RGPWizard::setDialogRunner(std::function<void(QDialog &)> run)
{
    m_services.runDialog = std::move(run);
}

void RGPWizard::refreshLists()
{
    m_finalLens->createParameterFields();
    QStringList types;
    // Only types listed for "hard" and "RT" are offered, with the names in typeFilter kept out.
    m_services.catalog.GetLensTypesOfVariation(
        types, QStringLiteral("hard"), QStringLiteral("RT"), QString(), m_services.typeFilter);
    m_finalLens->setTypes(types);
    OrbaDatabase *database = m_services.database;
    // Without an open database the material list of page 1 keeps what it held before.
    if (!database || !database->isOpen())
        return;
    QStringList materials;
    for (const MaterialRow &material : database->materials().materials(1))
        materials << material.name;
    m_measuring->setMaterials(materials);
}

void RGPWizard::setFitters(const QStringList &fitters)
{
    m_summary->setFitters(fitters);
}

void RGPWizard::reset()
{
    m_measuring->reset();
    m_overRefraction->reset();
    m_finalLens->reset();
    m_summary->reset();
    m_missingValues.forget();
    showPage(IntroPage);
}

bool RGPWizard::isInProgress() const
{
    return currentIndex() > IntroPage;
}

void RGPWizard::activate()
{
    refreshLists();
    if (!isInProgress())
        reset();
}

void RGPWizard::positionStored()
{
    // The question is asked before reset(); every page is then cleared either way, and Yes goes
    // straight to page 1 while No asks for the start screen.
    const bool another = m_services.messages.askYesNo(
        QStringLiteral("Die Contactlinse wurde auf die Bestellliste übernommen!\r\nWollen Sie eine weitere "
                       "Linse anpassen?"),
        {}, MessageService::DefaultAnswer::Yes, MessageService::Icon::Information);
    reset();
    if (another)
        showPage(MeasuringLensPage);
    else
        emit startScreenRequested();
}

RigidLensSnapshot RGPWizard::snapshot() const
{
    RigidLensSnapshot s;
    s.typeText = m_finalLens->typeText();
    s.variantText = m_finalLens->variantText();
    s.material = m_finalLens->material();
    s.colourShown = m_finalLens->colourShown();
    // A colour that is not shown enters the snapshot as an empty string, so a value left over from
    // an earlier type cannot reach the order.
    s.colour = s.colourShown ? m_finalLens->colour() : QString();
    s.finalLens = m_services.calculation.FinalLens;
    s.inputs = m_finalLens->parameterInputs();
    s.missingValueLines = m_missingValues.lines();
    s.rightEye = m_summary->rightEye();
    s.withoutReturn = m_summary->withoutReturn();
    s.reference = m_summary->reference();
    s.notice = m_summary->notice();
    s.fitter = m_summary->fitter();
    s.options = m_summary->options();
    return s;
}

const LensRecord &RGPWizard::finalLens() const
{
    return m_services.calculation.FinalLens;
}

bool RGPWizard::calculate()
{
    TCLCalculate &calc = m_services.calculation;
    LogFile *log = m_services.log;
    calc.OverRefraction = m_overRefraction->overRefraction();
    const RefractionRecord &over = calc.OverRefraction;
    traceLog(log, QStringLiteral("---"), QString());
    const QString overTitle = QStringLiteral("Überrefraktion:");
    traceLog(log, overTitle, Numbers::format(QStringLiteral(" Inkl. = %1.0f"), { over.Inkl }));
    traceLog(log, overTitle, Numbers::format(QStringLiteral(" HSA   = %1.0f"), { over.HSA }));
    traceLog(log, overTitle, Numbers::format(QStringLiteral(" Sph   = %1.2f"), { over.Sph }));
    traceLog(log, overTitle, Numbers::format(QStringLiteral(" Cyl   = %1.2f"), { over.Cyl }));
    traceLog(log, overTitle, Numbers::format(QStringLiteral(" Axis  = %1.0f"), { over.Axis }));

    // A variant without a second radius makes a lens with equal radii.
    const double r0fl = shownValue(*m_finalLens, QStringLiteral("RADIUSBASECURVE"));
    const double r0st = shownValue(*m_finalLens, QStringLiteral("RADIUSBASECURVE2"));
    calc.FinalLens.R0fl = r0fl;
    calc.FinalLens.R0st = r0st != 0 ? r0st : r0fl;
    // The index comes from the database for the chosen material, or the default index when there
    // is no database.
    calc.FinalLens.RefractiveIndex = materialIndex(m_services, m_finalLens->material());
    traceLog(log, QStringLiteral("---"), QString());
    const QString finalTitle = QStringLiteral("RF endgültig:");
    traceLog(log, finalTitle, Numbers::format(QStringLiteral(" R0 fl. = %1.2f"), { calc.FinalLens.R0fl }));
    traceLog(log, finalTitle, Numbers::format(QStringLiteral(" R0 st. = %1.2f"), { calc.FinalLens.R0st }));
    traceLog(log, finalTitle,
        Numbers::format(QStringLiteral(" n      = %1.3f"), { calc.FinalLens.RefractiveIndex }));
    traceLog(log, finalTitle, m_finalLens->material());

    // The calculation changes the measuring lens it is given: every run starts
    // from the record page 1 made, so Back and Next cannot drift it.
    calc.MeasuringLens = m_measuring->measuringLens();
    const int result = calc.Calculate();
    // On failure the message names the measuring-lens geometry and the result code; it is logged,
    // shown, and false goes back to the final-lens page's callback.
    if (result != TCLCalculate::Completed) {
        const QString message = Numbers::format(
            QStringLiteral("Allgemeiner Berechnungsfehler [%s/%d]"), { m_measuring->geometryText(), result });
        traceLog(log, QStringLiteral("ERROR: "), message);
        m_services.messages.show(MessageService::Icon::Error, message);
        return false;
    }

    const LensRecord &lens = calc.FinalLens;
    traceLog(log, QStringLiteral("---"), QString());
    const QString resultTitle = QStringLiteral("Berechnet :");
    traceLog(log, resultTitle, lensKindName(lens.Kind));
    // Each format and value pair logs one result line; the format fixes the digits, 0 for angles
    // and 2 for powers.
    const std::pair<const char *, double> values[] = { { " Sph    = %1.2f", lens.Sph },
        { " Cyl    = %1.2f", lens.Cyl }, { " Axis   = %1.0f", lens.Axis }, { " Ag     = %1.0f", lens.Ag },
        { " Fv fl. = %1.2f", lens.FvFl }, { " Fv st. = %1.2f", lens.FvSt }, { " Stab   = %1.0f", lens.Stab },
        { " AxisK  = %1.0f", lens.AxisK } };
    for (const auto &[format, value] : values)
        traceLog(log, resultTitle, Numbers::format(QString::fromUtf8(format), { value }));
    return true;
}
