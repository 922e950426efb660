/*
 * Changes the delivery date of a position. The caller sets the current date text with setLTV and
 * reads it back after exec. Each show resets the choice to none, hides the date picker and sets
 * its default and latest date from the today function. Choosing the third entry shows the picker.
 * change writes the new text: urgent gives today plus three days, a chosen date must be at least
 * that, and anything else clears the text.
 */
#include "dialogs/tltvform.h"

#include "data/orbadatabase.h"
#include "services/messageservice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TLTVForm::TLTVForm(QWidget *parent, Today today)
    : QDialog(parent)
    , m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); }))
{
    setObjectName(QStringLiteral("LTVForm"));
    setWindowTitle(tr("Liefertermin ändern"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("DateLabel"));
    QFont bold = m_dateLabel->font();
    bold.setBold(true);
    m_dateLabel->setFont(bold);

    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("LTVBox"));
    m_box->addItems({ tr("Normale Lieferung"), tr("EILIG!"), tr("Liefertermin vorgeben") });
    m_box->setPlaceholderText(tr("Bitte wählen Sie ..."));
    connect(m_box, &QComboBox::activated, this, &TLTVForm::choiceChanged);

    m_pickerLabel = new QLabel(tr("Gewünschter Liefertermin:"), this);
    m_pickerLabel->setObjectName(QStringLiteral("Label1"));
    m_picker = new QDateEdit(this);
    m_picker->setObjectName(QStringLiteral("LTVDatePicker"));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Month and day names in German, whatever the desktop's language; the picker's own
    // locale only, the date text keeps its fixed format.
    m_picker->setLocale(QLocale(QLocale::German, QLocale::Germany));

    auto *close = new QPushButton(tr("Abbrechen"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    auto *changeButton = new QPushButton(tr("Ändern"), this);
    changeButton->setObjectName(QStringLiteral("ChangeBtn"));
    changeButton->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(changeButton, &QPushButton::clicked, this, &TLTVForm::change);

    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(tr("Aktuell gesetzter Liefertermin:"), this));
    current->addWidget(m_dateLabel);
    current->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(changeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(current);
    layout->addWidget(m_box);
    layout->addWidget(m_pickerLabel);
    layout->addWidget(m_picker);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(245, 144);
}

void TLTVForm::setLTV(const QString &text)
{
    m_ltv = text;
}

void TLTVForm::showEvent(QShowEvent *event)
{
    const QDate today = m_today();
    // Index -1 shows the placeholder, so nothing is preselected; pressing "Ändern" then clears the
    // date.
    m_box->setCurrentIndex(-1);
    m_pickerLabel->hide();
    m_picker->hide();
    // If today is 1 March, the picker offers 5 March and allows up to 31 March, while change
    // accepts nothing before 4 March.
    m_picker->setMaximumDate(today.addDays(30));
    m_picker->setDate(today.addDays(4));
    m_dateLabel->setText(m_ltv.isEmpty() ? QStringLiteral("--.--.----") : m_ltv);
    QDialog::showEvent(event);
}

void TLTVForm::choiceChanged(int index)
{
    // Only "Liefertermin vorgeben" shows the picker. activated comes from the user's choice only,
    // not from the reset in showEvent.
    const bool chosen = index == Chosen;
    m_pickerLabel->setVisible(chosen);
    m_picker->setVisible(chosen);
}

void TLTVForm::change()
{
    const QDate earliest = m_today().addDays(3);
    switch (m_box->currentIndex()) {
    case Urgent:
        m_ltv = OrbaDatabase::dateText(earliest);
        break;
    case Chosen:
        // The day three days ahead is as possible as the urgent choice, whatever the time.
        if (m_picker->date() < earliest) {
            // A date that is too early keeps the dialog open and leaves m_ltv unchanged.
            MessageService::instance().show(MessageService::Icon::Error,
                tr("Angegebener Liefertermin nicht möglich\n\rBitte ändern!..."));
            return;
        }
        m_ltv = OrbaDatabase::dateText(m_picker->date());
        break;
    default:
        // Normal delivery, or no choice at all, stores an empty text.
        m_ltv.clear();
        break;
    }
    accept();
}
