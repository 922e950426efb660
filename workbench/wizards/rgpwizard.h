#pragma once

#include "lensorder/missingvalues.h"
#include "lensorder/rigidlenssnapshot.h"
#include "order/orderposition.h"
#include "wizards/rgpwizardservices.h"
#include "wizards/wizardframe.h"

#include <functional>

struct WorkbenchServices;

class QDialog;
class RGPFinalLensPage;
class RGPMeasuringLensPage;
class RGPOverRefractionPage;
class RGPSummaryPage;

// The rigid-lens wizard: from the measuring lens and the over-refraction over
// it to the calculated final lens, its summary and the order position.
// It stores nothing itself: "Bestellen" hands the position out through
// positionReady(); the receiver stores it and, when that worked, calls
// positionStored() so the wizard asks whether another lens follows.
class RGPWizard : public WizardFrame
{
    Q_OBJECT
public:
    enum PageIndex
    {
        IntroPage = 0,
        MeasuringLensPage = 1,
        OverRefractionPage = 2,
        FinalLensPage = 3,
        SummaryPage = 4
    };

    // The calculation is the workbench's; the wizard writes its inputs and reads its result.
    RGPWizard(const WorkbenchServices &services, TCLCalculate &calculation, QWidget *parent = nullptr);
    ~RGPWizard() override;

    // How the option and missing-value dialogs run; exec() unless replaced.
    void setDialogRunner(std::function<void(QDialog &)> run);

    // Refills the type and material lists; current choices stay. The fitters come with the
    // wizard and then from setFitters().
    void refreshLists();
    // Replaces the fitters offered on the summary page; a fitter typed or chosen stays.
    void setFitters(const QStringList &fitters);
    // Every input cleared and hidden, the first page shown.
    void reset();
    // The fitter is past the first page: the wizard holds work of theirs.
    bool isInProgress() const;
    // The window became active again: lists refreshed; a wizard at work is
    // left alone, an idle one starts afresh.
    void activate();
    // The receiver of positionReady() stored the position.
    void positionStored();

    // The values the summary and the order lines are made from.
    RigidLensSnapshot snapshot() const;
    const LensRecord &finalLens() const;

    RGPMeasuringLensPage &measuringLensPage() const { return *m_measuring; }
    RGPOverRefractionPage &overRefractionPage() const { return *m_overRefraction; }
    RGPFinalLensPage &finalLensPage() const { return *m_finalLens; }
    RGPSummaryPage &summaryPage() const { return *m_summary; }
    MissingValueAnswers &missingValues() { return m_missingValues; }

signals:
    // "Bestellen" made a complete position.
    void positionReady(const OrderPosition &position);
    // The fitter wants no further lens: the start page should be shown.
    void startScreenRequested();

private:
    bool calculate();

    RGPWizardServices m_services;
    RGPMeasuringLensPage *m_measuring;
    RGPOverRefractionPage *m_overRefraction;
    RGPFinalLensPage *m_finalLens;
    RGPSummaryPage *m_summary;
    MissingValueAnswers m_missingValues;
};
