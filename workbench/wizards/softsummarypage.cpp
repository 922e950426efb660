/*
 * Builds the summary page from two groups. One holds four bold value labels showing the lens. The
 * other is a form for the order data: eye, reference history, editable fitter list, remark,
 * no-return check and print button. showLens fills the labels from softLensSummary, fillSnapshot
 * copies the order inputs into a snapshot, and clearOrderData returns labels and inputs to the
 * state the page starts in.
 */
#include "wizards/softsummarypage.h"

#include "widgets/historycombo.h"
#include "widgets/tvelmoedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel *valueLabel(const char *name, QWidget *parent)
{
    // "---" stays until showLens sets a value or clearOrderData empties the label.
    auto *label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

SoftSummaryPage::SoftSummaryPage(QWidget *parent)
    : WizardPage(QStringLiteral("Dodavuvorivad-Parameter und ergänzende Bestellwerte"),
        QStringLiteral(
            "Die Auflistung der berechneten Dodavuvorivad-Parameter. Falls Sie mit einer Bestellung "
            "fortfahren möchten, können Sie unten noch ergänzende Informationen zur Bestellung angeben."),
        Button::Start | Button::Back | Button::Finish, parent)
{
    setObjectName(QStringLiteral("WLWizardPage3"));
    auto *lensGroup = new QGroupBox(QStringLiteral("Dodavuvorivad-Parameter:"), this);
    auto *lensLayout = new QVBoxLayout(lensGroup);
    m_typeLabel = valueLabel("WLTypeLabel", lensGroup);
    m_materialLabel = valueLabel("WLMatLabel", lensGroup);
    m_parameterLabel = valueLabel("WLParamLabel", lensGroup);
    m_nearParameterLabel = valueLabel("WLParam2Label", lensGroup);
    for (QLabel *label : { m_typeLabel, m_materialLabel, m_parameterLabel, m_nearParameterLabel })
        lensLayout->addWidget(label);

    auto *orderGroup = new QGroupBox(QStringLiteral("Zusätzliche Bestellangaben:"), this);
    auto *form = new QFormLayout(orderGroup);
    m_rightEye = new QRadioButton(QStringLiteral("Rechtes Auge"), orderGroup);
    m_rightEye->setObjectName(QStringLiteral("WlRACheck"));
    m_leftEye = new QRadioButton(QStringLiteral("Linkes Auge"), orderGroup);
    m_leftEye->setObjectName(QStringLiteral("WlLACheck"));
    // Right eye is the default. Both radio buttons sit in the same group box, so checking one
    // unchecks the other.
    m_rightEye->setChecked(true);
    auto *eyes = new QHBoxLayout;
    eyes->addWidget(m_rightEye);
    eyes->addWidget(m_leftEye);
    eyes->addStretch();
    form->addRow(eyes);
    m_references = new QComboBox(orderGroup);
    m_references->setObjectName(QStringLiteral("WLComList"));
    useAsHistory(m_references);
    form->addRow(QStringLiteral("Kommission/Referenz:"), m_references);
    m_fitters = new QComboBox(orderGroup);
    m_fitters->setObjectName(QStringLiteral("WlFitterList"));
    // The fitter list is editable so a fitter not in the list can be typed; replaceItems keeps
    // typed text when the list is refilled.
    m_fitters->setEditable(true);
    form->addRow(QStringLiteral("Besteller/Anpasser:"), m_fitters);
    m_remark = new TVelmoEdit(orderGroup);
    m_remark->setObjectName(QStringLiteral("WLBemEdit"));
    useActiveLook(m_remark);
    form->addRow(QStringLiteral("Sonstige Hinweise:"), m_remark);
    // Unticked: the state every clearing leaves, so a first lens is no different.
    m_withoutReturn = new QCheckBox(QStringLiteral("Linse ohne Rückgabe"), orderGroup);
    m_withoutReturn->setObjectName(QStringLiteral("WLRGACheck"));
    form->addRow(m_withoutReturn);
    m_print = new QPushButton(QStringLiteral("Drucken"), orderGroup);
    m_print->setObjectName(QStringLiteral("WlPrintBtn"));
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(m_print);
    printRow->addStretch();
    form->addRow(printRow);
    // The three free-text inputs are capped at 360 pixels wide.
    for (QWidget *field : std::initializer_list<QWidget *> { m_references, m_fitters, m_remark })
        field->setMaximumWidth(360);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lensGroup);
    layout->addWidget(orderGroup);
    layout->addStretch();
}

void SoftSummaryPage::showLens(const SoftLensSnapshot &lens)
{
    // Type and material come straight from the snapshot; the two parameter lines come from
    // softLensSummary.
    const SoftLensSummary summary = softLensSummary(lens);
    m_typeLabel->setText(lens.type);
    m_materialLabel->setText(lens.material);
    m_parameterLabel->setText(summary.parameters);
    m_nearParameterLabel->setText(summary.nearParameters);
}

void SoftSummaryPage::clearOrderData()
{
    for (QLabel *label : { m_typeLabel, m_materialLabel, m_parameterLabel, m_nearParameterLabel })
        label->clear();
    // Only the edit text is emptied; the reference items stay in the list.
    m_references->setEditText(QString());
    m_remark->clear();
    m_fitters->setEditText(QString());
    m_withoutReturn->setChecked(false);
    // This restores the right eye, matching the state the constructor sets.
    m_rightEye->setChecked(true);
}

void SoftSummaryPage::setFitters(const QStringList &fitters)
{
    replaceItems(m_fitters, fitters);
}

void SoftSummaryPage::rememberReference()
{
    rememberInHistory(m_references);
}

void SoftSummaryPage::fillSnapshot(SoftLensSnapshot &lens) const
{
    lens.rightEye = m_rightEye->isChecked();
    lens.withoutReturn = m_withoutReturn->isChecked();
    // For the editable lists, currentText is the text as typed, not only a chosen item.
    lens.reference = m_references->currentText();
    lens.notice = m_remark->text();
    lens.fitter = m_fitters->currentText();
}
