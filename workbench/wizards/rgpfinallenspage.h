#pragma once

#include "lensorder/rigidlenssnapshot.h"
#include "wizards/wizardpage.h"

#include <QHash>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TVelmoEdit;
class RGPMeasuringLensPage;
struct RGPWizardServices;

// Page 3 of the rigid-lens wizard: the final lens type, its delivery variant,
// material and colour, and the back-surface parameters the variant carries.
// The page owns one run-time input "C_" + id and label "L_" + id per data
// field of the definitions and shows those of the chosen variant.
class RGPFinalLensPage : public WizardPage
{
    Q_OBJECT
public:
    RGPFinalLensPage(
        const RGPWizardServices &services, const RGPMeasuringLensPage &measuring, QWidget *parent = nullptr);

    // Runs when the checks pass on leaving forward; false keeps the page.
    void setCalculation(std::function<bool()> calculate) { m_calculate = std::move(calculate); }

    // Creates the inputs of data fields that have none yet (the definitions may load later).
    void createParameterFields();
    void setTypes(const QStringList &types);
    void reset();

    QString typeText() const;
    QString variantText() const;
    void setVariantText(const QString &variant);
    QString material() const;
    QComboBox *materialBox() const { return m_material; }
    // "Material-Experte" and "Lieferbereiche"; the main window connects their dialogs.
    QPushButton *materialAssistantButton() const { return m_materialAssistant; }
    QPushButton *deliveryRangesButton() const { return m_deliveryRanges; }
    QString colour() const;
    bool colourShown() const;
    // Every run-time input by upper-case id.
    ParameterInputs parameterInputs() const;
    TVelmoEdit *parameterEdit(const QString &id) const;

    bool leaveNext() override;

signals:
    // The fitter chose another type or variant.
    void choiceChanged();

private:
    void hideParameterFields();
    void chooseType(int index);
    void chooseVariant();
    void chooseMaterial();
    void fillTypeDetails(int article);
    void showVariantFields(int article, int variation);
    void radiusEntered(TVelmoEdit *edit);

    const RGPWizardServices &m_services;
    const RGPMeasuringLensPage &m_measuring;
    std::function<bool()> m_calculate;
    QComboBox *m_type;
    QComboBox *m_variant;
    QLabel *m_variantLabel;
    QComboBox *m_material;
    QLabel *m_materialLabel;
    QComboBox *m_colour;
    QLabel *m_colourLabel;
    QPushButton *m_materialAssistant;
    QPushButton *m_deliveryRanges;
    QWidget *m_parameterArea;
    QHash<QString, TVelmoEdit *> m_edits; // by upper-case id
    QHash<QString, QLabel *> m_labels;
};
