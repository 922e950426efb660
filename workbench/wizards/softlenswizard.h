#pragma once

#include "order/orderposition.h"
#include "services/workbenchservices.h"
#include "wizards/softinputpage.h"
#include "wizards/wizardframe.h"

class MessageService;
class SoftIntroPage;
class SoftSummaryPage;
class TWLCalculate;
class TXMLCatalog;

// The soft-lens wizard: explanation, input page with the live calculation,
// summary with the order data. "Bestellen" checks the lens against the type's
// parameter sets and hands the finished position out through positionFinished();
// the owner stores it and calls positionStored() when that worked.
class SoftLensWizard : public WizardFrame
{
    Q_OBJECT
public:
    enum PageIndex
    {
        IntroPage = 0,
        InputPage = 1,
        SummaryPage = 2
    };

    // Uses the services' catalog, database (the soft materials) and messages, and
    // calculation, which keeps the last base curve between calculations.
    SoftLensWizard(const WorkbenchServices &services, TWLCalculate &calculation, QWidget *parent = nullptr);

    // The type list's entries (softLensTypeList) and the fitters; a type or
    // fitter already chosen stays chosen.
    void setLensTypes(const QStringList &types);
    void setFitters(const QStringList &fitters);

    // Clears every soft-lens input without asking (a fresh start from the navigation).
    void clearLensData();

    // The lens as the pages hold it now.
    SoftLensSnapshot snapshot() const;

    // After the owner stored the position: asks whether to fit another lens,
    // clears the data and returns to the first page; answering No asks the owner
    // to show its start page.
    void positionStored();

    SoftInputPage *inputPage() const { return m_input; }
    SoftSummaryPage *summaryPage() const { return m_summary; }

signals:
    void positionFinished(const OrderPosition &position);
    void startScreenRequested();

private:
    // "Bestellen": false keeps the wizard on the summary page.
    bool order();

    const TXMLCatalog &m_catalog;
    MessageService &m_messages;
    SoftIntroPage *m_intro;
    SoftInputPage *m_input;
    SoftSummaryPage *m_summary;
};
