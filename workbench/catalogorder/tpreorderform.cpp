/*
 * Builds and runs the pre-order dialog. The constructor lays out eye side, commission, notice,
 * fitter and exchange on a fixed-size grid. showEvent reloads the fitter and commission lists from
 * the master data. "Übernehmen" writes the answers into the shared value store through
 * storeOrderDetails, saves an unknown commission name in the database and accepts. reject does
 * nothing and closeEvent refuses until m_taken is set, so AddBtnClick is the only way out. While
 * the dialog is visible, a minimise of the dialog or of its parent's window is undone through a
 * queued call.
 */
#include "catalogorder/tpreorderform.h"

#include "catalogorder/editablecombo.h"
#include "data/orbadatabase.h"
#include "order/torbadataobj.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/enterastab.h"
#include "widgets/historycombo.h"
#include "widgets/tvelmoedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The form's two columns: its left edge, their widths and the gap between them.
constexpr int kLeft = 38;
constexpr int kTop = 25;
constexpr int kLeftColumn = 198;
constexpr int kRightColumn = 103;
constexpr int kColumnGap = 13;

} // namespace

TPreOrderForm::TPreOrderForm(const WorkbenchServices &services, TOrbaDataObj &store, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_services(services)
    , m_store(store)
{
    setObjectName(QStringLiteral("PreOrderForm"));
    setWindowTitle(QStringLiteral("Zusätzliche Bestellangaben:"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    m_eyeRight = new QRadioButton(QStringLiteral("Rechtes Auge"), this);
    m_eyeRight->setObjectName(QStringLiteral("EyeRight"));
    // The right eye is the side a new dialog starts with.
    m_eyeRight->setChecked(true);
    m_eyeLeft = new QRadioButton(QStringLiteral("Linkes Auge"), this);
    m_eyeLeft->setObjectName(QStringLiteral("RadioButton2"));

    // Placed by the grid below; the form's columns are the minimum widths.
    m_commission = editableCombo(this, "RGPComList", {});
    useAsHistory(m_commission);
    // The delivery date is not asked yet; the picker stays hidden.
    QLabel *dateLabel = namedLabel(this, "Label42", QStringLiteral("Lieferterminvorgabe:"));
    dateLabel->hide();
    m_datePicker = new QDateEdit(this);
    m_datePicker->setObjectName(QStringLiteral("RGPDatePicker"));
    m_datePicker->hide();

    m_notice = new TVelmoEdit(this);
    m_notice->setObjectName(QStringLiteral("RGPBemList"));
    useActiveLook(m_notice);
    m_fitter = editableCombo(this, "RGPFitterList", {});
    const QString prompt = QStringLiteral("Bitte auswählen");
    // The box is at least as wide as the prompt, so the prompt reads whole.
    m_fitter->setMinimumContentsLength(int(prompt.size()));
    // The prompt is edit text only, not an item, so details() sees no fitter until one is picked.
    m_fitter->setEditText(prompt);

    m_exchange = new QCheckBox(QStringLiteral("Linse ohne Rückgabe"), this);
    m_exchange->setObjectName(QStringLiteral("ExchangeBox"));
    auto *add = new QPushButton(QStringLiteral("Übernehmen"), this);
    add->setObjectName(QStringLiteral("AddBtn"));
    // Not auto-default, so Enter in a field does not press it; EnterAsTab handles Enter instead.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TPreOrderForm::AddBtnClick);

    // The form's arrangement in a grid: the system's fonts are wider than the form's own,
    // so fixed places would cut and overlap the captions.
    auto *eyes = new QHBoxLayout;
    eyes->addWidget(m_eyeRight);
    eyes->addWidget(m_eyeLeft);
    eyes->addStretch();
    auto *grid = new QGridLayout(this);
    // The bottom margin is half the top, in integers: 25 above, 12 below.
    grid->setContentsMargins(kLeft, kTop, kLeft, kTop / 2);
    grid->setHorizontalSpacing(kColumnGap);
    grid->setColumnMinimumWidth(0, kLeftColumn);
    grid->setColumnMinimumWidth(1, kRightColumn);
    // The eye buttons span both columns of row 0; rows 1 and 6 are empty spacer rows 13 px high.
    grid->addLayout(eyes, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, kColumnGap);
    grid->addWidget(namedLabel(this, "Label40", QStringLiteral("Kommission/Referenz:")), 2, 0);
    grid->addWidget(dateLabel, 2, 1);
    grid->addWidget(m_commission, 3, 0);
    grid->addWidget(m_datePicker, 3, 1);
    grid->addWidget(namedLabel(this, "Label41", QStringLiteral("Sonstige Hinweise:")), 4, 0);
    grid->addWidget(namedLabel(this, "Label34", QStringLiteral("Besteller/Anpasser:")), 4, 1);
    grid->addWidget(m_notice, 5, 0);
    grid->addWidget(m_fitter, 5, 1);
    grid->setRowMinimumHeight(6, kColumnGap);
    grid->addWidget(m_exchange, 7, 0);
    grid->addWidget(add, 7, 1);
    // The dialog keeps the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Enter presses "Übernehmen" once the focus is on it and moves on from the fields.
    new EnterAsTab(this);
    // Filtering the parent's top-level window lets a minimise of the main window be undone as
    // well.
    if (parent)
        parent->window()->installEventFilter(this);
}

void TPreOrderForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A minimise of the dialog itself arrives here through its own change event.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        undoMinimise();
}

bool TPreOrderForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only while the dialog is visible; a main window minimised while the dialog is hidden is left
    // alone.
    if (event->type() == QEvent::WindowStateChange && isVisible() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isMinimized())
        undoMinimise();
    return QDialog::eventFilter(watched, event);
}

void TPreOrderForm::undoMinimise()
{
    // Once the window system has finished minimising: the main window first, then the
    // dialog over it, with the focus where it was.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The dialog may have closed before the queued call runs.
            if (!isVisible())
                return;
            // The main window is restored first, so the dialog, raised afterwards, ends up above
            // it.
            for (QWidget *w :
                { parentWidget() ? parentWidget()->window() : nullptr, static_cast<QWidget *>(this) }) {
                if (w && w->isMinimized())
                    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            }
            raise();
            activateWindow();
        },
        Qt::QueuedConnection);
}

void TPreOrderForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as a restore, keeps the lists as they are; only a show
    // from the program reloads them.
    if (event->spontaneous())
        return;
    // The hidden date picker is still set a week ahead on each show.
    m_datePicker->setDate(QDate::currentDate().addDays(7));
    const QString text = m_fitter->currentText();
    // Clearing drops the previous show's fitters before they are loaded again; the text shown is
    // saved first and put back.
    m_fitter->clear();
    m_fitter->setEditText(text);
    LoadFitters();
    LoadKommissions();
}

void TPreOrderForm::LoadFitters()
{
    // Without a database the list keeps only the text shown.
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
    // As with the fitters, no commission counts as picked after loading, and the text stays as it
    // was.
    m_commission->setCurrentIndex(-1);
    m_commission->setEditText(text);
}

PreOrderDetails TPreOrderForm::details() const
{
    PreOrderDetails details;
    details.rightEye = m_eyeRight->isChecked();
    details.withoutReturn = m_exchange->isChecked();
    // The commission is whatever text the box shows, typed or picked.
    details.commission = m_commission->currentText();
    details.notice = m_notice->text();
    // The fitter is handed on only while an item is current; otherwise it stays unset.
    if (m_fitter->currentIndex() >= 0)
        details.fitter = m_fitter->currentText();
    return details;
}

int TPreOrderForm::StoreOrderDetails()
{
    storeOrderDetails(m_store, details());
    // Returns 0 in every case.
    return 0;
}

void TPreOrderForm::AddBtnClick()
{
    const QString typed = m_commission->currentText();
    // Names compare trimmed and upper-cased, so " abc " matches "ABC".
    const QString key = Text::upperAscii(Text::trimmed(typed));
    bool found = false;
    for (int i = 0; i < m_commission->count(); ++i)
        if (Text::upperAscii(Text::trimmed(m_commission->itemText(i))) == key)
            found = true;
    // An unknown name is remembered even when it is empty; FormClose skips an empty one.
    if (!found)
        m_newKommissionName = typed;
    if (StoreOrderDetails() != 0)
        return;
    // m_taken is set before the dialog closes, so closeEvent lets the close through from here on.
    m_taken = true;
    FormClose();
    accept();
}

void TPreOrderForm::FormClose()
{
    // Nothing is saved when the commission was already listed or no database is open.
    if (m_newKommissionName.isEmpty() || !m_services.database)
        return;
    // The name goes to the database as a bound value, quotes and all.
    if (!m_services.database->masterData().addReferenceName(m_newKommissionName))
        m_services.messages->show(MessageService::Icon::Error, m_services.database->errorText());
    // The name is cleared whether or not the insert worked, so it is offered to the database only
    // once.
    m_newKommissionName.clear();
}

// Empty body: Escape and any other reject path leave the dialog open.
void TPreOrderForm::reject() { }

void TPreOrderForm::closeEvent(QCloseEvent *event)
{
    // Only "Übernehmen" ends the dialog; a close request from the window system does not.
    if (m_taken)
        event->accept();
    else
        event->ignore();
}
