#pragma once

#include "wizards/softlensorder.h"
#include "wizards/softlenspanel.h"
#include "wizards/wizardpage.h"

#include <functional>

class MessageService;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TVELMOSpinButtonX;
class TVelmoEdit;
class TWLCalculate;
class TXMLCatalog;

// The soft-lens wizard's input page: cornea radii, iris and spectacle
// refraction, the lens type and material, and the lens parameters the
// calculation fills in and the fitter may change. Choosing a type configures
// the parameter panel (softLensPanel) and calculates; leaving a refraction
// field recalculates when the inputs are complete.
class SoftInputPage : public WizardPage
{
    Q_OBJECT
public:
    using MaterialSource = std::function<QStringList()>;

    SoftInputPage(const TXMLCatalog &catalog, TWLCalculate &calculation, MaterialSource softMaterials,
        MessageService &messages, QWidget *parent = nullptr);

    // The type list's entries; the chosen type stays chosen when the new list
    // still holds it.
    void setLensTypes(const QStringList &types);

    // True while nothing was typed or chosen since the soft-lens data were cleared.
    bool dataCleared() const { return m_dataCleared; }

    // Empties every input, hides the lens-dependent controls and counts the
    // data as cleared.
    void clearLensData();

    // The type, material and lens parameters as they stand.
    void fillSnapshot(SoftLensSnapshot &lens) const;
    QString typeText() const;

    void enterPage(int from) override;
    bool leaveNext() override;

    // The inputs, by the names the pages' rules refer to.
    TVelmoEdit *edit(const char *name) const;
    QComboBox *typeList() const { return m_typeList; }
    QComboBox *materialBox() const { return m_materialBox; }
    QComboBox *radiusList() const { return m_radiusList; }
    QComboBox *additionBox() const { return m_additionBox; }
    QComboBox *nearZoneBox() const { return m_nearZoneBox; }
    QLabel *tolerancePanel() const { return m_tolerancePanel; }
    QPushButton *catalogButton() const { return m_catalogButton; }
    QPushButton *materialAssistantButton() const { return m_materialAssistantButton; }

signals:
    // The fitter agreed to clear the data on entering the page.
    void lensDataCleared();

private:
    void buildRefraction(class QGridLayout *grid);
    void buildPanel();
    TVelmoEdit *makeEdit(const char *name, const QString &hint, int digits, double step, double min,
        double max, QWidget *parent);
    TVELMOSpinButtonX *makeSpin(TVelmoEdit *edit, const char *name);
    void applyNumeric(TVelmoEdit *edit, const SoftNumericInput &input);
    void setChoices(QComboBox *box, QLabel *label, const std::optional<QStringList> &items);

    // The handlers.
    void chooseType();
    void refractionFieldLeft(TVelmoEdit *edit);
    void cylinderFieldLeft();
    void reportOutOfRange(TVelmoEdit *edit);
    void stepEdit(TVelmoEdit *edit, int direction);
    void stepInclination(int direction);

    // Hides the inputs only some types have; the base curve and the radius
    // list are set by each type choice.
    void hideOptionalInputs();
    // Hides what belongs to a chosen type: the parameter panel, the material choice
    // and the delivery ranges.
    void hideTypeControls();
    // The first refraction edit that is shown and empty, or nullptr.
    TVelmoEdit *firstMissingRefraction() const;
    // Runs the calculation from the refraction edits; false (after the message) when it failed.
    bool calculate();
    // Writes R0, diameter, sphere, cylinder, tolerance and axis from the calculation.
    void writeResults();
    bool hasType() const;
    bool shown(const QWidget *widget) const;
    void reportMissing(QWidget *control);

    const TXMLCatalog &m_catalog;
    TWLCalculate &m_calculation;
    MaterialSource m_softMaterials;
    MessageService &m_messages;
    bool m_dataCleared = true;
    bool m_reportingRange = false;

    QList<TVelmoEdit *> m_refraction; // in the order of the required-field checks
    QList<TVelmoEdit *> m_panelEdits;
    QList<QComboBox *> m_choiceBoxes;
    QLabel *m_axisLabel = nullptr;
    QComboBox *m_typeList = nullptr;
    QComboBox *m_materialBox = nullptr;
    QLabel *m_materialLabel = nullptr;
    QPushButton *m_materialAssistantButton = nullptr;
    QPushButton *m_catalogButton = nullptr;
    QWidget *m_inputPanel = nullptr;
    TVelmoEdit *m_r0 = nullptr;
    TVELMOSpinButtonX *m_r0Spin = nullptr;
    QComboBox *m_radiusList = nullptr;
    TVelmoEdit *m_dg = nullptr;
    TVelmoEdit *m_sph = nullptr;
    TVelmoEdit *m_cyl = nullptr;
    TVelmoEdit *m_axis = nullptr;
    TVelmoEdit *m_inclination = nullptr;
    QList<QWidget *> m_cylinderWidgets;
    QList<QWidget *> m_axisWidgets;
    QList<QWidget *> m_inclinationWidgets;
    QLabel *m_tolerancePanel = nullptr;
    QComboBox *m_profileBox = nullptr;
    QLabel *m_profileLabel = nullptr;
    QComboBox *m_additionBox = nullptr;
    QLabel *m_additionLabel = nullptr;
    QComboBox *m_nearZoneBox = nullptr;
    QLabel *m_nearZoneLabel = nullptr;
};
