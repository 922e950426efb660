#pragma once

#include "lens/lensrecords.h"
#include "wizards/wizardpage.h"

class QLabel;
class TVelmoEdit;
struct RGPWizardServices;

// Page 2 of the rigid-lens wizard: the over-refraction measured over the
// measuring lens, and its values carried to vertex distance 0 for a look.
class RGPOverRefractionPage : public WizardPage
{
    Q_OBJECT
public:
    RGPOverRefractionPage(const RGPWizardServices &services, QWidget *parent = nullptr);

    void reset();
    // The over-refraction as entered; hidden axis and inclination count as 0.
    RefractionRecord overRefraction() const;

    void enterPage(int from) override;
    bool leaveNext() override;

private:
    void editExited(TVelmoEdit *sender);
    void showAxis(bool shown);
    void updatePanels();

    const RGPWizardServices &m_services;
    TVelmoEdit *m_sphere;
    TVelmoEdit *m_cylinder;
    TVelmoEdit *m_axis;
    TVelmoEdit *m_inclination;
    TVelmoEdit *m_vertexDistance;
    QLabel *m_axisLabel;
    QLabel *m_inclinationLabel;
    QLabel *m_sphere0;
    QLabel *m_cylinder0;
    QLabel *m_axis0;
    QLabel *m_axis0Label;
};
