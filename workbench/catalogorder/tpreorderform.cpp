#include "catalogorder/tpreorderform.h"

#include "catalogorder/editablecombo.h"
#include "data/orbadatabase.h"
#include "order/torbadataobj.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/tvelmoedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

QLabel *labelAt(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    return label;
}

} // namespace

TPreOrderForm::TPreOrderForm(const WorkbenchServices &services, TOrbaDataObj &store, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_services(services)
    , m_store(store)
{
    setObjectName(QStringLiteral("PreOrderForm"));
    setWindowTitle(QStringLiteral("Zusätzliche Bestellangaben:"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(388, 191);

    m_eyeRight = new QRadioButton(QStringLiteral("Rechtes Auge"), this);
    m_eyeRight->setObjectName(QStringLiteral("EyeRight"));
    m_eyeRight->setGeometry(38, 25, 106, 17);
    m_eyeRight->setChecked(true);
    m_eyeLeft = new QRadioButton(QStringLiteral("Linkes Auge"), this);
    m_eyeLeft->setObjectName(QStringLiteral("RadioButton2"));
    m_eyeLeft->setGeometry(130, 25, 106, 17);

    labelAt(this, "Label40", QStringLiteral("Kommission/Referenz:"), 38, 56);
    m_commission = editableCombo(this, "RGPComList", { 38, 75, 198, 22 });
    // The delivery date is not asked yet; the picker stays hidden.
    labelAt(this, "Label42", QStringLiteral("Lieferterminvorgabe:"), 251, 56)->hide();
    m_datePicker = new QDateEdit(this);
    m_datePicker->setObjectName(QStringLiteral("RGPDatePicker"));
    m_datePicker->setGeometry(249, 75, 103, 22);
    m_datePicker->hide();

    labelAt(this, "Label41", QStringLiteral("Sonstige Hinweise:"), 38, 106);
    m_notice = new TVelmoEdit(this);
    m_notice->setObjectName(QStringLiteral("RGPBemList"));
    m_notice->setGeometry(38, 119, 198, 21);
    labelAt(this, "Label34", QStringLiteral("Besteller/Anpasser:"), 251, 106);
    m_fitter = editableCombo(this, "RGPFitterList", { 249, 119, 103, 22 });
    m_fitter->setEditText(QStringLiteral("Bitte auswählen"));

    m_exchange = new QCheckBox(QStringLiteral("Linse ohne Rückgabe"), this);
    m_exchange->setObjectName(QStringLiteral("ExchangeBox"));
    m_exchange->setGeometry(38, 159, 132, 17);
    auto *add = new QPushButton(QStringLiteral("Übernehmen"), this);
    add->setObjectName(QStringLiteral("AddBtn"));
    add->setGeometry(249, 159, 103, 21);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TPreOrderForm::AddBtnClick);
}

void TPreOrderForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_datePicker->setDate(QDate::currentDate().addDays(7));
    const QString text = m_fitter->currentText();
    m_fitter->clear();
    m_fitter->setEditText(text);
    LoadFitters();
    LoadKommissions();
}

void TPreOrderForm::LoadFitters()
{
    if (!m_services.database)
        return;
    const QString text = m_fitter->currentText();
    m_fitter->addItems(m_services.database->masterData().fitters());
    // The list offers the fitters; none is picked until the fitter picks one.
    m_fitter->setCurrentIndex(-1);
    m_fitter->setEditText(text);
}

void TPreOrderForm::LoadKommissions()
{
    if (!m_services.database)
        return;
    const QString text = m_commission->currentText();
    m_commission->addItems(m_services.database->masterData().referenceNames());
    m_commission->setCurrentIndex(-1);
    m_commission->setEditText(text);
}

PreOrderDetails TPreOrderForm::details() const
{
    PreOrderDetails details;
    details.rightEye = m_eyeRight->isChecked();
    details.withoutReturn = m_exchange->isChecked();
    details.commission = m_commission->currentText();
    details.notice = m_notice->text();
    if (m_fitter->currentIndex() >= 0)
        details.fitter = m_fitter->currentText();
    return details;
}

int TPreOrderForm::StoreOrderDetails()
{
    storeOrderDetails(m_store, details());
    return 0;
}

void TPreOrderForm::AddBtnClick()
{
    const QString typed = m_commission->currentText();
    const QString key = Text::upperAscii(Text::trimmed(typed));
    bool found = false;
    for (int i = 0; i < m_commission->count(); ++i)
        if (Text::upperAscii(Text::trimmed(m_commission->itemText(i))) == key)
            found = true;
    if (!found)
        m_newKommissionName = typed;
    if (StoreOrderDetails() != 0)
        return;
    m_taken = true;
    FormClose();
    accept();
}

void TPreOrderForm::FormClose()
{
    if (m_newKommissionName.isEmpty() || !m_services.database)
        return;
    // The name goes to the database as a bound value, quotes and all.
    if (!m_services.database->masterData().addReferenceName(m_newKommissionName))
        m_services.messages->show(MessageService::Icon::Error, m_services.database->errorText());
    m_newKommissionName.clear();
}

void TPreOrderForm::reject() { }

void TPreOrderForm::closeEvent(QCloseEvent *event)
{
    // Only "Übernehmen" ends the dialog; a close request from the window system does not.
    if (m_taken)
        event->accept();
    else
        event->ignore();
}
