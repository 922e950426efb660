#pragma once

#include "lensorder/orderoptions.h"
#include "order/orderposition.h"
#include "wizards/wizardpage.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class RGPWizard;
class TVelmoEdit;
struct RGPWizardServices;
struct TContactLensType;

// Page 4 of the rigid-lens wizard: the calculated lens summarised, missing
// parameter values asked, ranges checked, optional extras and the further
// order data taken; "Bestellen" makes the order position.
class RGPSummaryPage : public WizardPage
{
    Q_OBJECT
public:
    RGPSummaryPage(const RGPWizardServices &services, RGPWizard &wizard, QWidget *parent = nullptr);

    void setFitters(const QStringList &fitters);
    void reset();

    bool rightEye() const;
    bool withoutReturn() const;
    QString reference() const;
    QString notice() const;
    QString fitter() const;
    const QList<ChosenOption> &options() const { return m_options; }
    // The position the last successful "Bestellen" made.
    const OrderPosition &position() const { return m_position; }
    // "Drucken"; the main window connects the print.
    QPushButton *printButton() const { return m_print; }

    void enterPage(int from) override;
    bool leaveBack() override;
    bool leaveStart() override;
    bool finish() override;

private:
    void showSummary();
    void askMissingValues(const TContactLensType *article);
    void chooseVariant(const TContactLensType *article);
    void fillOptionList(const TContactLensType *article);
    void chooseOption(int index);
    void deleteOption();
    void updateOptionControls();

    const RGPWizardServices &m_services;
    RGPWizard &m_wizard;
    QLabel *m_typeLine;
    QLabel *m_materialLine;
    QLabel *m_parameterLine;
    QLabel *m_variantLine;
    QRadioButton *m_right;
    QRadioButton *m_left;
    QComboBox *m_reference;
    QComboBox *m_fitter;
    TVelmoEdit *m_notice;
    QCheckBox *m_withoutReturn;
    QLabel *m_optionLabel;
    QComboBox *m_optionList;
    QLabel *m_selectedOptionLabel;
    QListWidget *m_selectedOptions;
    QPushButton *m_deleteOption;
    QPushButton *m_print;
    QList<ChosenOption> m_options;
    QString m_savedVariant;
    bool m_fieldsComplete = false;
    OrderPosition m_position;
};
