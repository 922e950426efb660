/*
 * A dialog that asks for one lens parameter the calculation left open. setupInputField loads the
 * label, hint, decimals, step and range from missingValueInput, and clears the field. inputExited
 * enables "Speichern" only when canSaveMissingValue accepts the value the field was left with.
 * save and cancel set doSave before closing, and the caller reads doSave and value once the dialog
 * has closed.
 */
#include "lensorder/tfieldform.h"

#include "services/messageservice.h"
#include "widgets/enterastab.h"
#include "widgets/tvelmoedit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFieldForm::TFieldForm(MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_name(new QLabel(this))
    , m_input(new TVelmoEdit(this))
    , m_save(new QPushButton(QStringLiteral("Speichern"), this))
{
    setWindowTitle(QStringLiteral("Eingabe fehlender Daten"));
    setMinimumSize(395, 123);
    m_name->setObjectName(QStringLiteral("Label1"));
    m_input->setObjectName(QStringLiteral("InputField"));
    m_input->setDataType(TDataEditType::deFloat);
    m_input->setDefaultValue(-1.0);
    // The range check and the formatting act when the field is left, which is also when
    // inputExited runs.
    m_input->setDoCheckRange(true);
    m_input->setDoFormatValue(true);
    useActiveLook(m_input);
    m_save->setObjectName(QStringLiteral("SaveBtn"));
    auto *close = new QPushButton(QStringLiteral("Abbrechen"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));

    auto *row = new QHBoxLayout;
    row->addWidget(m_name);
    row->addWidget(m_input);
    row->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Zur vollständigen Beschreibung fehlen noch  Dodavuvorivad-Parameter:"), this));
    layout->addLayout(row);
    layout->addLayout(buttons);

    // A value out of range beeps, shows an error and is cleared, so the field then counts as
    // empty.
    connect(m_input, &TVelmoEdit::outOfRange, this, [this](TVelmoEdit *edit) {
        QApplication::beep();
        m_messages.show(MessageService::Icon::Error, QStringLiteral("Out of range"));
        edit->clear();
    });
    // "Speichern" follows the value the field was left with, not the typing.
    connect(m_input, &TVelmoEdit::exited, this, &TFieldForm::inputExited);
    connect(m_save, &QPushButton::clicked, this, &TFieldForm::save);
    connect(close, &QPushButton::clicked, this, &TFieldForm::cancel);
    new EnterAsTab(this);
    // Starts from an empty setup with "Speichern" disabled until a field is given.
    setupInputField({});
}

void TFieldForm::setupInputField(const TDataFields &field)
{
    m_setup = missingValueInput(field);
    m_name->setText(m_setup.label);
    m_input->setToolTip(m_setup.hint);
    m_input->setDigits(m_setup.decimals);
    m_input->setRoundIt(m_setup.step);
    m_input->setMinValue(m_setup.minimum);
    m_input->setMaxValue(m_setup.maximum);
    // Clearing and disabling per field keeps the previous parameter's value from being saved for
    // the next one.
    m_input->clear();
    m_save->setEnabled(false);
    m_input->setFocus(Qt::OtherFocusReason);
}

QString TFieldForm::value() const
{
    return m_input->text();
}

void TFieldForm::inputExited()
{
    // An empty or unreadable input counts as the input's default, -1.
    m_save->setEnabled(canSaveMissingValue(m_setup, m_input->toFloat()));
}

void TFieldForm::save()
{
    // The value goes on as leaving the field makes it; one out of range is not saved.
    if (!settleEntries(this))
        return;
    // An empty text still closes the dialog as accepted, but doSave stays false.
    m_doSave = !m_input->text().isEmpty();
    accept();
}

void TFieldForm::cancel()
{
    // Leaving through "Abbrechen" never saves, whatever was typed.
    m_doSave = false;
    reject();
}
