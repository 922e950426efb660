#pragma once

#include "wizards/softlensorder.h"
#include "wizards/wizardpage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TVelmoEdit;

// The soft-lens wizard's summary page: the lens in two lines and the order's
// additional data (eye, reference, fitter, remark, return).
class SoftSummaryPage : public WizardPage
{
    Q_OBJECT
public:
    explicit SoftSummaryPage(QWidget *parent = nullptr);

    // Shows the lens; the order data stay as entered.
    void showLens(const SoftLensSnapshot &lens);
    // Empties the summary and the order data; the references of this run stay offered.
    void clearOrderData();

    void setFitters(const QStringList &fitters);
    // Adds the reference as typed (upper case, trimmed) to the offered ones.
    void rememberReference();

    // The eye, return, reference, remark and fitter as they stand.
    void fillSnapshot(SoftLensSnapshot &lens) const;

    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *materialLabel() const { return m_materialLabel; }
    QLabel *parameterLabel() const { return m_parameterLabel; }
    QLabel *nearParameterLabel() const { return m_nearParameterLabel; }
    QRadioButton *rightEyeButton() const { return m_rightEye; }
    QRadioButton *leftEyeButton() const { return m_leftEye; }
    QComboBox *referenceList() const { return m_references; }
    QComboBox *fitterList() const { return m_fitters; }
    QCheckBox *withoutReturnCheck() const { return m_withoutReturn; }
    QPushButton *printButton() const { return m_print; }

private:
    QLabel *m_typeLabel;
    QLabel *m_materialLabel;
    QLabel *m_parameterLabel;
    QLabel *m_nearParameterLabel;
    QRadioButton *m_rightEye;
    QRadioButton *m_leftEye;
    QComboBox *m_references;
    QComboBox *m_fitters;
    TVelmoEdit *m_remark;
    QCheckBox *m_withoutReturn;
    QPushButton *m_print;
};
