#pragma once

#include "lens/lensrecords.h"
#include "wizards/wizardpage.h"

#include <QStringList>

class QComboBox;
class QLabel;
class TVelmoEdit;
struct RGPWizardServices;

// Page 1 of the rigid-lens wizard: the measuring (trial) lens the fitter used,
// by geometry, with its radii, powers, axis and, for a back-toric lens, material.
class RGPMeasuringLensPage : public WizardPage
{
    Q_OBJECT
public:
    RGPMeasuringLensPage(const RGPWizardServices &services, QWidget *parent = nullptr);

    // The five geometries; the index is the measuring lens's kind.
    static const QStringList &geometryNames();

    void setMaterials(const QStringList &materials);
    void reset();

    int geometryIndex() const;
    QString geometryText() const;
    // The radius inputs as typed (the final-lens page presets from them).
    const TVelmoEdit &flatRadiusEdit() const { return *m_r0Flat; }
    const TVelmoEdit &steepRadiusEdit() const { return *m_r0Steep; }
    // The record filled when the page was last left forward.
    const LensRecord &measuringLens() const { return m_record; }

    void enterPage(int from) override;
    bool leaveNext() override;

private:
    void chooseGeometry(int index);
    bool filledOrHidden(const TVelmoEdit *edit) const;
    void fillRecord();
    void traceRecord() const;

    const RGPWizardServices &m_services;
    QComboBox *m_geometry;
    TVelmoEdit *m_r0Flat;
    TVelmoEdit *m_r0Steep;
    TVelmoEdit *m_fvFlat;
    TVelmoEdit *m_fvSteep;
    TVelmoEdit *m_axis;
    QLabel *m_r0FlatLabel;
    QLabel *m_r0SteepLabel;
    QLabel *m_fvFlatLabel;
    QLabel *m_fvSteepLabel;
    QLabel *m_axisLabel;
    QComboBox *m_material;
    QLabel *m_materialLabel;
    LensRecord m_record;
};
