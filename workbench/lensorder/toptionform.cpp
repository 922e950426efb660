/*
 * A tool dialog for one optional extra. It holds a fixed grid of kOptionDialogRows rows, each with
 * a label, a TVelmoEdit and an editable combo box sharing one cell. setOption shows, for each row
 * that optionDialogRows describes, either the edit or the list. Every edit or list change rechecks
 * optionInputsComplete to enable "Hinzufügen". save settles the entries, checks again and sets
 * doInsert, and chosenOption builds the result from the option, the rows and the current texts.
 */
#include "lensorder/toptionform.h"

#include "widgets/enterastab.h"
#include "widgets/tvelmoedit.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TOptionForm::TOptionForm(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLabel(this))
    , m_description(new QLabel(this))
    , m_save(new QPushButton(QStringLiteral("Hinzufügen"), this))
    , m_close(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setWindowTitle(QStringLiteral("Zusatzausführungen"));
    setWindowFlag(Qt::Tool);
    resize(305, 236);
    m_name->setObjectName(QStringLiteral("NameLabel"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_description->setObjectName(QStringLiteral("DescriptionLabel"));
    m_description->setWordWrap(true);
    m_save->setObjectName(QStringLiteral("SaveBtn"));
    m_close->setObjectName(QStringLiteral("CloseBtn"));

    // The option string separates its parts by these characters: an input may not hold them.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|#=]*")), this);
    auto *grid = new QGridLayout;
    // Rows count from 1 for the object names. Row n puts its label in grid row 2n-2 and its input
    // in 2n-1, so n = 1 uses grid rows 0 and 1.
    for (int n = 1; n <= kOptionDialogRows; ++n) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("OptLabel%1").arg(n));
        auto *edit = new TVelmoEdit(this);
        edit->setObjectName(QStringLiteral("OptEdit%1").arg(n));
        // These settings hold only until setOption configures a used row.
        edit->setDigits(0);
        edit->setRoundIt(1.0);
        edit->setMinValue(-100);
        edit->setMaxValue(100);
        edit->setDoCheckRange(true);
        edit->setDoFormatValue(true);
        edit->setValidator(validator);
        useActiveLook(edit);
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("OptComboBox%1").arg(n));
        list->setEditable(true);
        list->lineEdit()->setValidator(validator);
        grid->addWidget(label, 2 * n - 2, 0);
        // The list takes the place of the free input in its row.
        grid->addWidget(edit, 2 * n - 1, 0);
        grid->addWidget(list, 2 * n - 1, 0);
        // Both signals are connected, so the button follows the typing as well as the formatted
        // value after leaving the field.
        connect(edit, &QLineEdit::textChanged, this, &TOptionForm::updateSaveButton);
        connect(edit, &TVelmoEdit::exited, this, &TOptionForm::updateSaveButton);
        connect(list, &QComboBox::currentTextChanged, this, &TOptionForm::updateSaveButton);
        m_rowLabels.append(label);
        m_edits.append(edit);
        m_lists.append(list);
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_description);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &TOptionForm::save);
    connect(m_close, &QPushButton::clicked, this, &TOptionForm::cancel);
    new EnterAsTab(this);
    // With an empty option, every row starts hidden.
    setOption({}, 0);
}

void TOptionForm::setOption(const TOptions &option, double diameterLimit)
{
    m_option = option;
    m_name->setText(option.Name);
    m_description->setText(option.Descr);
    m_rows = optionDialogRows(option, diameterLimit);
    for (int i = 0; i < kOptionDialogRows; ++i) {
        const bool used = i < m_rows.size();
        // An unused row gets an empty caption and both of its widgets hidden.
        const OptionDialogRow row = used ? m_rows.at(i) : OptionDialogRow {};
        m_rowLabels[i]->setVisible(used);
        m_rowLabels[i]->setText(row.caption);
        TVelmoEdit *edit = m_edits[i];
        QComboBox *list = m_lists[i];
        // Both widgets are cleared for each option, so no text carries over from the option shown
        // before.
        edit->clear();
        list->clear();
        edit->setVisible(used && !row.isList);
        list->setVisible(used && row.isList);
        if (!used)
            continue;
        if (row.isList) {
            list->addItems(row.items);
            // The first item is selected, or none (-1) when the list is empty.
            list->setCurrentIndex(row.items.isEmpty() ? -1 : 0);
            list->setToolTip(row.key);
        } else {
            // Decimal rows take numbers; all other free rows take text, with the row key as data
            // field.
            edit->setDataType(row.decimal ? TDataEditType::deFloat : TDataEditType::deText);
            edit->setDatField(row.key);
            edit->setMinValue(row.minimum);
            edit->setMaxValue(row.maximum);
            edit->setRoundIt(row.step);
            edit->setDigits(row.digits);
            edit->setToolTip(row.key);
        }
    }
    // Reset for each option, so an earlier "Hinzufügen" does not count for this one.
    m_doInsert = false;
    updateSaveButton();
    for (int i = 0; i < kOptionDialogRows; ++i) {
        // isHidden is used rather than isVisible: before the dialog is shown no child counts as
        // visible, but an explicitly hidden one still counts as hidden.
        if (!m_edits[i]->isHidden()) {
            m_edits[i]->setFocus(Qt::OtherFocusReason);
            break;
        }
        if (!m_lists[i]->isHidden()) {
            m_lists[i]->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

QStringList TOptionForm::rowTexts() const
{
    QStringList texts;
    // Index i matches widget row i; each row reads the list or the edit, whichever it uses.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        texts << (m_rows.at(i).isList ? m_lists.at(i)->currentText() : m_edits.at(i)->text());
    return texts;
}

void TOptionForm::updateSaveButton()
{
    // An option without inputs is complete as it stands.
    m_save->setEnabled(optionInputsComplete(m_rows, rowTexts()));
}

ChosenOption TOptionForm::chosenOption() const
{
    // The scope prefix calls the free function of the same name rather than this member.
    return ::chosenOption(m_option, m_rows, rowTexts());
}

void TOptionForm::save()
{
    if (!settleEntries(this))
        return;
    // Completeness is checked again after settling, rather than relying on the button's enabled
    // state.
    if (!optionInputsComplete(m_rows, rowTexts()))
        return;
    m_doInsert = true;
    accept();
}

void TOptionForm::cancel()
{
    // Closing without adding never inserts the option.
    m_doInsert = false;
    reject();
}
