/*
 * Builds the form for the business's master data, fills it from the database's master data and
 * writes it back there. loadClientData first points the notice at the database, then copies the
 * stored record into the edits and grades it with testResult. clientData and setClientData move
 * the nine values between a ClientData record and the edits. save checks the reply address, then
 * stores what clientData reads from the edits. Every outcome of save is reported through the
 * services' message calls.
 */
#include "pages/settingspage.h"

#include "dispatch/responsemail.h"
#include "services/databasenotice.h"
#include "services/messageservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(const WorkbenchServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("Einstellungen"));

    // Every edit gets an object name, so it can be looked up by that name.
    m_clientName = addEdit(QStringLiteral("clientName"));
    m_street = addEdit(QStringLiteral("street"));
    m_city = addEdit(QStringLiteral("city"));
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("isoCountryCode"));
    m_country->setEditable(true);
    // The three codes are only suggestions: the box is editable, so any other text can be typed.
    m_country->addItems({ QStringLiteral("DE"), QStringLiteral("CH"), QStringLiteral("ESP") });
    // Index -1 leaves the box empty until data is loaded or typed.
    m_country->setCurrentIndex(-1);
    m_country->setStyleSheet(QStringLiteral("QComboBox { background: #a6caf0; }"));
    m_zip = addEdit(QStringLiteral("zip"));
    m_clientId = addEdit(QStringLiteral("clientID"));
    m_fax = addEdit(QStringLiteral("fax"));
    m_phone = addEdit(QStringLiteral("phone"));
    m_responseMail = addEdit(QStringLiteral("responseMail"));

    auto *countryLabel = new QLabel(tr("Land:"), this);
    countryLabel->setObjectName(QStringLiteral("ISOCountryCodeL"));
    countryLabel->setBuddy(m_country);
    auto *countryRow = new QHBoxLayout;
    countryRow->addWidget(m_country, 1);
    auto *zipLabel = new QLabel(tr("Postleitzahl:"), this);
    zipLabel->setBuddy(m_zip);
    countryRow->addWidget(zipLabel);
    // The spare width of the row is split 1 to 2, so the postcode edit grows twice as fast as the
    // country box.
    countryRow->addWidget(m_zip, 2);

    auto *left = new QFormLayout;
    left->addRow(tr("Name:"), m_clientName);
    left->addRow(tr("Strasse:"), m_street);
    left->addRow(tr("Ort:"), m_city);
    left->addRow(countryLabel, countryRow);

    auto *right = new QFormLayout;
    right->addRow(tr("Kundennummer:"), m_clientId);
    right->addRow(tr("Faxnummer:"), m_fax);
    right->addRow(tr("Telefonnummer:"), m_phone);
    right->addRow(tr("E-Mailadresse:"), m_responseMail);

    auto *title = new QLabel(tr("Stammdaten Ihres Betriebes"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.3 times the base size: a 9 pt font becomes 11.7 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);

    m_saveButton = new QPushButton(tr("Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveBtn"));
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsPage::save);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);

    m_notice = new DatabaseNotice(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_notice);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addLayout(columns);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch();

    // Tab moves down the left column, through country and postcode, then down the right column and
    // ends on "Speichern".
    setTabOrder(m_clientName, m_street);
    setTabOrder(m_street, m_city);
    setTabOrder(m_city, m_country);
    setTabOrder(m_country, m_zip);
    setTabOrder(m_zip, m_clientId);
    setTabOrder(m_clientId, m_fax);
    setTabOrder(m_fax, m_phone);
    setTabOrder(m_phone, m_responseMail);
    setTabOrder(m_responseMail, m_saveButton);
}

QLineEdit *SettingsPage::addEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

// Only the name decides completeness. A name with no client number still gives 0. An empty name
// gives 2 if a client number is filled and 3 if both are empty.
int SettingsPage::testResult(const ClientData &data)
{
    if (!data.clientName.isEmpty())
        return 0;
    return data.clientId.isEmpty() ? 3 : 2;
}

int SettingsPage::loadClientData()
{
    // The notice is pointed at the database before the read, so it is set even when the read below
    // fails.
    m_notice->follow(m_services.database);
    // With no database, or no stored record, the result is -1 and the edits keep what they show.
    const std::optional<ClientData> stored
        = m_services.database ? m_services.database->masterData().client() : std::nullopt;
    if (!stored)
        return -1;
    setClientData(*stored);
    // The graded values are the edits' texts after filling, so the grade matches what is on
    // screen.
    return testResult(clientData());
}

ClientData SettingsPage::clientData() const
{
    ClientData c;
    c.clientName = m_clientName->text();
    c.clientId = m_clientId->text();
    c.street = m_street->text();
    c.zip = m_zip->text();
    c.city = m_city->text();
    c.isoCountryCode = m_country->currentText();
    c.phone = m_phone->text();
    c.fax = m_fax->text();
    c.responseMail = m_responseMail->text();
    return c;
}

void SettingsPage::setClientData(const ClientData &c)
{
    m_clientName->setText(c.clientName);
    m_clientId->setText(c.clientId);
    m_street->setText(c.street);
    m_zip->setText(c.zip);
    m_city->setText(c.city);
    // Only an exact, case-sensitive match selects an entry. "de" does not match "DE" and leaves
    // the index at -1.
    m_country->setCurrentIndex(
        m_country->findText(c.isoCountryCode, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // Setting the edit text after the index keeps a code that is not in the list visible. Setting
    // index -1 would otherwise leave the box empty.
    m_country->setEditText(c.isoCountryCode);
    m_phone->setText(c.phone);
    m_fax->setText(c.fax);
    m_responseMail->setText(c.responseMail);
}

QString SettingsPage::clientId() const
{
    return m_clientId->text();
}

QString SettingsPage::responseMail() const
{
    return m_responseMail->text();
}

void SettingsPage::save()
{
    // An address the online order would refuse is not stored: its confirmation would never
    // come. No address at all stays allowed.
    const QString mail = m_responseMail->text();
    // An empty result from validResponseMail means the address was refused. An empty field skips
    // the check.
    if (!mail.isEmpty() && validResponseMail(mail).isEmpty()) {
        m_services.messages->show(MessageService::Icon::Error, kInvalidResponseMail);
        m_responseMail->setFocus(Qt::OtherFocusReason);
        return;
    }
    // saveClient runs only when a database exists and is open. A missing database, a closed one or
    // a failed write all lead to the same failure report.
    if (m_services.database && m_services.database->isOpen()
        && m_services.database->masterData().saveClient(clientData()))
        m_services.messages->show(MessageService::Icon::Information, tr("Die Daten wurden übernommen!"));
    else
        m_services.reportSaveFailure(tr("Die Daten konnten nicht übernommen werden!"));
}
