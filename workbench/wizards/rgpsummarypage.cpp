/*
 * Ends the rigid-lens wizard: it lists the computed lens from the wizard's snapshot and collects
 * the remaining order details, that is eye, commission, fitter, remark, return flag and extra
 * options. On entry it looks up the catalog article for the chosen type and final lens kind. It
 * then, in turn, shows the summary, asks for field values the article still needs, lets the range
 * rules pick the variant and offers the article's options. Going back restores the variant saved
 * on entry, finishing builds the order and keeps its position, and Start asks before resetting the
 * whole wizard.
 */
#include "wizards/rgpsummarypage.h"

#include "catalog/txmlcatalog.h"
#include "lensorder/optiondialogrules.h"
#include "lensorder/rigidlensorder.h"
#include "lensorder/rigidlensranges.h"
#include "lensorder/tfieldform.h"
#include "lensorder/toptionform.h"
#include "services/messageservice.h"
#include "widgets/entrypicked.h"
#include "widgets/historycombo.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpwizard.h"
#include "wizards/rgpwizardservices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Summary lines show "---" until enterPage fills them, and their text can be selected with the
// mouse.
QLabel *summaryLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

RGPSummaryPage::RGPSummaryPage(const RGPWizardServices &services, RGPWizard &wizard, QWidget *parent)
    : WizardPage(QStringLiteral("Dodavuvorivad-Parameter und ergänzende Bestellwerte"),
        QStringLiteral(
            "Die Auflistung der berechneten Dodavuvorivad-Parameter. Falls Sie mit einer Bestellung "
            "fortfahren möchten, können Sie unten noch ergänzende Informationen zur Bestellung "
            "angeben."),
        Button::Start | Button::Back | Button::Finish, parent)
    , m_services(services)
    , m_wizard(wizard)
    , m_typeLine(summaryLabel(this, "RGPCLTypeLabel"))
    , m_materialLine(summaryLabel(this, "RGPCLMatLabel"))
    , m_parameterLine(summaryLabel(this, "RGPCLParamLabel"))
    , m_variantLine(summaryLabel(this, "RGPCLParam2Label"))
    , m_right(new QRadioButton(QStringLiteral("Rechtes Auge"), this))
    , m_left(new QRadioButton(QStringLiteral("Linkes Auge"), this))
    , m_reference(new QComboBox(this))
    , m_fitter(new QComboBox(this))
    , m_notice(new TVelmoEdit(this))
    , m_withoutReturn(new QCheckBox(QStringLiteral("Linse ohne Rückgabe"), this))
    , m_optionLabel(boldLabel(this, QStringLiteral("Zusatzausführungen:")))
    , m_optionList(new QComboBox(this))
    , m_selectedOptionLabel(new QLabel(QStringLiteral("Gewählte zusätzliche Ausführungen:"), this))
    , m_selectedOptions(new QListWidget(this))
    , m_deleteOption(new QPushButton(QStringLiteral("Entfernen"), this))
    , m_print(new QPushButton(QStringLiteral("Drucken"), this))
{
    m_right->setObjectName(QStringLiteral("RGPRABtn"));
    m_left->setObjectName(QStringLiteral("RGPLABtn"));
    // The button group makes the eyes exclusive, with the right eye checked by default; reset
    // leaves the choice as it is.
    m_right->setChecked(true);
    auto *eyes = new QButtonGroup(this);
    eyes->addButton(m_right);
    eyes->addButton(m_left);
    m_reference->setObjectName(QStringLiteral("RGPComList"));
    useAsHistory(m_reference);
    m_fitter->setObjectName(QStringLiteral("RGPFitterList"));
    m_fitter->setEditable(true);
    m_notice->setObjectName(QStringLiteral("RGPBemList"));
    m_notice->setDataType(TDataEditType::deText);
    useActiveLook(m_notice);
    m_withoutReturn->setObjectName(QStringLiteral("RGPRgaBtn"));
    m_optionLabel->setObjectName(QStringLiteral("RGPOptionLabel"));
    m_optionList->setObjectName(QStringLiteral("RGPOptionList"));
    m_optionList->setMinimumWidth(180);
    m_selectedOptionLabel->setObjectName(QStringLiteral("RGPSelectedOptionLabel"));
    m_selectedOptions->setObjectName(QStringLiteral("RGPOptionValueList"));
    m_selectedOptions->setMaximumHeight(70);
    m_deleteOption->setObjectName(QStringLiteral("RGPDeleteOptionBtn"));
    m_print->setObjectName(QStringLiteral("RGPPrintBtn"));

    auto *summary = new QVBoxLayout;
    summary->addWidget(boldLabel(this, QStringLiteral("Dodavuvorivad-Parameter:")));
    for (QLabel *line : { m_typeLine, m_materialLine, m_parameterLine, m_variantLine })
        summary->addWidget(line);

    auto *order = new QGridLayout;
    order->addWidget(boldLabel(this, QStringLiteral("Zusätzliche Bestellangaben:")), 0, 0, 1, 2);
    order->addWidget(m_right, 1, 0);
    order->addWidget(m_left, 1, 1);
    order->addWidget(new QLabel(QStringLiteral("Kommission/Referenz:"), this), 2, 0);
    order->addWidget(m_reference, 2, 1);
    order->addWidget(new QLabel(QStringLiteral("Besteller/Anpasser:"), this), 3, 0);
    order->addWidget(m_fitter, 3, 1);
    order->addWidget(new QLabel(QStringLiteral("Sonstige Hinweise:"), this), 4, 0);
    order->addWidget(m_notice, 4, 1);
    order->addWidget(m_withoutReturn, 5, 0, 1, 2);

    auto *options = new QGridLayout;
    options->addWidget(m_optionLabel, 0, 0);
    options->addWidget(m_optionList, 1, 0);
    options->addWidget(m_selectedOptionLabel, 2, 0);
    options->addWidget(m_selectedOptions, 3, 0);
    options->addWidget(m_deleteOption, 3, 1, Qt::AlignTop);
    options->setRowStretch(4, 1);

    auto *lower = new QHBoxLayout;
    lower->addLayout(order, 1);
    lower->addSpacing(24);
    lower->addLayout(options, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(summary);
    layout->addSpacing(8);
    layout->addLayout(lower);
    layout->addWidget(m_print, 0, Qt::AlignRight);
    layout->addStretch();

    // Picking an option opens its dialog; the selection in the chosen-options list drives whether
    // Entfernen is enabled.
    onEntryPicked(m_optionList, this, [this](int index) { chooseOption(index); });
    connect(m_deleteOption, &QPushButton::clicked, this, &RGPSummaryPage::deleteOption);
    connect(
        m_selectedOptions, &QListWidget::itemSelectionChanged, this, &RGPSummaryPage::updateOptionControls);
    reset();
}

void RGPSummaryPage::setFitters(const QStringList &fitters)
{
    replaceItems(m_fitter, fitters);
}

void RGPSummaryPage::reset()
{
    m_optionList->clear();
    m_options.clear();
    m_selectedOptions->clear();
    m_withoutReturn->setChecked(false);
    // Commission and remark stay: the next lens is usually the other eye of the same client.
    m_fieldsComplete = false;
    // The eye and fitter choices stay as well; the saved variant and the order position go back to
    // empty.
    m_savedVariant.clear();
    m_position = OrderPosition {};
    m_optionList->setVisible(false);
    m_optionLabel->setVisible(false);
    updateOptionControls();
}

bool RGPSummaryPage::rightEye() const
{
    return m_right->isChecked();
}

bool RGPSummaryPage::withoutReturn() const
{
    return m_withoutReturn->isChecked();
}

QString RGPSummaryPage::reference() const
{
    return m_reference->currentText();
}

QString RGPSummaryPage::notice() const
{
    return m_notice->text();
}

QString RGPSummaryPage::fitter() const
{
    return m_fitter->currentText();
}

void RGPSummaryPage::enterPage(int from)
{
    const TXMLCatalog &catalog = m_services.catalog;
    const RigidLensSnapshot s = m_wizard.snapshot();
    const int index = catalog.IndexOfArticle(articleName(s.typeText, s.finalLens.Kind));
    // A type with no catalog article yields null; askMissingValues then treats the fields as
    // complete and fillOptionList hides the options.
    const TContactLensType *article = index >= 0 ? &catalog.lensTypes().at(index) : nullptr;
    // The order matters: showSummary clears the variant line that chooseVariant fills, and missing
    // values are asked for the variant as it stood before chooseVariant may switch it.
    showSummary();
    askMissingValues(article);
    chooseVariant(article);
    fillOptionList(article);
    m_reference->setFocus(Qt::OtherFocusReason);
}

void RGPSummaryPage::showSummary()
{
    const SummaryLines lines = summaryLines(m_wizard.snapshot());
    m_typeLine->setText(lines.type);
    m_materialLine->setText(lines.material);
    m_parameterLine->setText(lines.parameters);
    m_variantLine->clear();
}

void RGPSummaryPage::askMissingValues(const TContactLensType *article)
{
    // Without an article there is nothing to ask, so the fields count as complete.
    m_fieldsComplete = true;
    if (!article)
        return;
    RGPFinalLensPage &finalLens = m_wizard.finalLensPage();
    MissingValueAnswers &answers = m_wizard.missingValues();
    // Answers are chosen for the current type and variant before the fields still needing a value
    // are worked out from them.
    answers.choose(finalLens.typeText(), finalLens.variantText());
    const TDataArray fields = fieldsNeedingValue(*article, finalLens.variantText(),
        finalLens.parameterInputs(), m_services.catalog.dataFields(), answers);
    // Each field gets a modal dialog in turn; the first one not saved ends the loop, leaves the
    // later fields unasked and marks the order incomplete, which finish then refuses without a
    // further message.
    for (const TDataFields &field : fields) {
        TFieldForm dialog(m_services.messages, this);
        dialog.setupInputField(field);
        m_services.runDialog(dialog);
        if (!dialog.doSave()) {
            m_services.messages.show(MessageService::Icon::Information,
                QStringLiteral("Bestellangabe unvollständig\n\rEinfügen in Bestellliste nicht möglich!..."));
            m_fieldsComplete = false;
            return;
        }
        // The answer is stored under the field id in the wizard's answers, which the next call
        // passes to fieldsNeedingValue.
        answers.add(field.Id, dialog.value());
    }
}

void RGPSummaryPage::chooseVariant(const TContactLensType *article)
{
    RGPFinalLensPage &finalLens = m_wizard.finalLensPage();
    // The variant is saved on every entry, before any switch, so leaveBack can put it back.
    m_savedVariant = finalLens.variantText();
    const VariantChoice choice = ::chooseVariant(article, m_wizard.snapshot());
    // Every range message beeps and shows as an error, but none keeps the page; the chosen variant
    // is shown regardless.
    for (const QString &message : choice.rangeMessages) {
        QApplication::beep();
        m_services.messages.show(MessageService::Icon::Error, message);
    }
    if (choice.variant != m_savedVariant)
        finalLens.setVariantText(choice.variant);
    m_variantLine->setText(choice.variant);
}

void RGPSummaryPage::fillOptionList(const TContactLensType *article)
{
    m_optionList->clear();
    // The list shows only for a known article whose rules offer it; it is emptied either way, so
    // no options of an earlier article remain.
    const bool shown = article && showsOptionList(*article);
    m_optionList->setVisible(shown);
    m_optionLabel->setVisible(shown);
    if (!article)
        return;
    for (const QString &code : offeredOptionCodes(*article))
        m_optionList->addItem(optionDisplayName(code, m_services.catalog.options()));
    // No entry stays selected, so picking the first one still counts as a pick; chooseOption
    // resets it for the same reason.
    m_optionList->setCurrentIndex(-1);
}

void RGPSummaryPage::chooseOption(int index)
{
    // A negative index names no entry and is ignored.
    if (index < 0)
        return;
    const QString name = m_optionList->itemText(index);
    const ParameterInputs inputs = m_wizard.finalLensPage().parameterInputs();
    // The option is found by comparing catalog names with the shown text; the loop does not stop
    // at a match, so each option sharing the name opens its own dialog until one is cancelled.
    for (const TOptions &option : m_services.catalog.options()) {
        if (option.Name != name)
            continue;
        TOptionForm dialog(this);
        dialog.setOption(option, optionDiameterLimit(option, inputs));
        m_services.runDialog(dialog);
        if (!dialog.doInsert())
            break;
        // m_options and the list rows stay parallel: row n of the list is option n, which
        // deleteOption relies on.
        m_options.append(dialog.chosenOption());
        m_selectedOptions->addItem(name);
    }
    m_optionList->setCurrentIndex(-1);
    updateOptionControls();
}

void RGPSummaryPage::deleteOption()
{
    const int row = m_selectedOptions->currentRow();
    // Without a selection currentRow is -1 and nothing is removed.
    if (row < 0 || row >= m_options.size())
        return;
    // takeItem hands the item over, so it is deleted here, and the option at the same index goes
    // with it.
    delete m_selectedOptions->takeItem(row);
    m_options.removeAt(row);
    updateOptionControls();
}

void RGPSummaryPage::updateOptionControls()
{
    const bool any = m_selectedOptions->count() > 0;
    m_selectedOptionLabel->setVisible(any);
    m_selectedOptions->setVisible(any);
    m_deleteOption->setVisible(any);
    // Entfernen is visible whenever options exist but enabled only while one is selected.
    m_deleteOption->setEnabled(any && !m_selectedOptions->selectedItems().isEmpty());
}

bool RGPSummaryPage::leaveBack()
{
    // Undo an automatic switch to BASIS.
    m_wizard.finalLensPage().setVariantText(m_savedVariant);
    return true;
}

bool RGPSummaryPage::leaveStart()
{
    // Declining keeps the page and all computed data.
    if (!m_services.messages.askBeforeDeleting(
            QStringLiteral("Die berechneten Daten werden ohne Speicherung zurückgesetzt!...\n\rFortfahren?")))
        return false;
    m_wizard.reset();
    return true;
}

bool RGPSummaryPage::finish()
{
    // The commission joins the list for the next lenses; the position keeps it as typed.
    rememberInHistory(m_reference);

    // The history entry is made before these checks, so it stays even when finishing fails; the
    // order is built from the snapshot, and its message is shown if it is incomplete.
    const RigidLensOrder order = buildRigidLensOrder(m_services.catalog, m_wizard.snapshot());
    if (!order.complete()) {
        m_services.messages.show(MessageService::Icon::Error, order.message);
        return false;
    }
    // Missing field values were already reported on entry, so this refusal shows nothing.
    if (!m_fieldsComplete)
        return false;
    // The position is kept only for a completed order; reset clears it.
    m_position = order.position;
    return true;
}
