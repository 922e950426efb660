/*
 * Puts the intro, input and summary pages together on a WizardFrame and carries out ordering. The
 * summary page's finish hook calls order(), which takes a snapshot from both pages, checks it
 * against the catalog type's parameter sets and emits positionFinished. The owner then calls
 * positionStored(), which clears both pages and returns to the intro page. The summary labels are
 * refreshed from a new snapshot every time the summary page becomes current.
 */
#include "wizards/softlenswizard.h"

#include "catalog/txmlcatalog.h"
#include "data/materialstore.h"
#include "data/orbadatabase.h"
#include "services/messageservice.h"
#include "wizards/softintropage.h"
#include "wizards/softsummarypage.h"

namespace {

// The summary page orders through the wizard.
class OrderingSummaryPage : public SoftSummaryPage
{
public:
    OrderingSummaryPage(std::function<bool()> order, QWidget *parent)
        : SoftSummaryPage(parent)
        , m_order(std::move(order))
    { }
    // Returning false here stops the frame from emitting finished, so the wizard stays on the
    // summary page.
    bool finish() override { return m_order(); }

private:
    std::function<bool()> m_order;
};

// The names of the soft materials (`Typ` 0); none without an open database.
QStringList softMaterialNames(const OrbaDatabase *database)
{
    QStringList names;
    if (database && database->isOpen()) {
        for (const MaterialRow &row : database->materials().materials(0))
            names << row.name;
    }
    return names;
}

} // namespace

// The material lambda holds the database pointer, so the names are read anew on each call and come
// back empty while the database is closed.
SoftLensWizard::SoftLensWizard(const WorkbenchServices &services, TWLCalculate &calculation, QWidget *parent)
    : WizardFrame(parent)
    , m_catalog(*services.catalog)
    , m_messages(*services.messages)
    , m_intro(new SoftIntroPage(this))
    , m_input(new SoftInputPage(
          *services.catalog, calculation, [db = services.database] { return softMaterialNames(db); },
          *services.messages, this))
    , m_summary(new OrderingSummaryPage([this] { return order(); }, this))
{
    setObjectName(QStringLiteral("WLWizard"));
    setButtonText(Button::Start, QStringLiteral(" Neu &Rechnen"));
    setButtonText(Button::Next, QStringLiteral("&Next>"));
    // Pages are added in PageIndex order; addPage makes the first page added current, so the intro
    // shows first.
    addPage(m_intro);
    addPage(m_input);
    addPage(m_summary);
    // Clearing the input page's lens data also empties the summary.
    connect(m_input, &SoftInputPage::lensDataCleared, m_summary, &SoftSummaryPage::clearOrderData);
    connect(this, &WizardFrame::currentChanged, this, [this](int index) {
        if (index == SummaryPage)
            m_summary->showLens(snapshot());
    });
}

void SoftLensWizard::setLensTypes(const QStringList &types)
{
    m_input->setLensTypes(types);
}

void SoftLensWizard::setFitters(const QStringList &fitters)
{
    m_summary->setFitters(fitters);
}

void SoftLensWizard::clearLensData()
{
    m_input->clearLensData();
    m_summary->clearOrderData();
}

SoftLensSnapshot SoftLensWizard::snapshot() const
{
    SoftLensSnapshot lens;
    m_input->fillSnapshot(lens);
    // The input page fills the snapshot first; the summary then sets the eye, return, reference,
    // notice and fitter.
    m_summary->fillSnapshot(lens);
    return lens;
}

bool SoftLensWizard::order()
{
    const SoftLensSnapshot lens = snapshot();
    QString variant;
    const int index = m_catalog.IndexOfType(lens.type);
    // A type the catalog lacks skips the parameter-set check and orders with an empty variant.
    if (index >= 0) {
        const TContactLensType &type = m_catalog.lensTypes()[index];
        const SoftSetChoice choice = chooseSoftParameterSet(type, lens);
        if (!choice.violations.isEmpty()) {
            m_messages.show(MessageService::Icon::Error, softViolationsMessage(choice.violations));
            return false;
        }
        // The variant is the chosen set's DeliveryTypeID; a negative setIndex leaves it empty.
        if (choice.setIndex >= 0)
            variant = type.Variations[choice.setIndex].DeliveryTypeID;
    }
    // The reference is stored in the history only after the checks pass, so a refused order stores
    // nothing.
    m_summary->rememberReference();
    emit positionFinished(softLensPosition(lens, variant));
    return true;
}

void SoftLensWizard::positionStored()
{
    const bool another = m_messages.askYesNo(QStringLiteral("Die Contactlinse wurde auf die Bestellliste "
                                                            "übernommen!\r\nWollen Sie eine weitere Linse "
                                                            "anpassen?"),
        {}, MessageService::DefaultAnswer::Yes, MessageService::Icon::Information);
    // The data are cleared whatever the answer; only No also asks for the start screen.
    clearLensData();
    showPage(IntroPage);
    if (!another)
        emit startScreenRequested();
}
