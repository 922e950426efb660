/*
 * Shows the order positions in a grid, with a status box that switches between open and done
 * positions, and a context menu and the Delete key for editing, deleting, changing delivery dates
 * and showing details. attachDatabase builds an OrderItemsModel on the open database, with
 * pick-list and check delegates for single columns, and detachDatabase removes both again.
 * showPositions filters the model, then layoutColumns orders and sizes the columns, and fitColumns
 * rescales them on every viewport resize. The menu actions find the position through currentId,
 * write through the database's position store, run their dialog through m_runDialog and then
 * re-read the grid. Write failures from these actions and from edits in the grid's cells both end
 * in storageFailed.
 */
#include "pages/orderlistpage.h"

#include "data/orbadatabase.h"
#include "dialogs/tbemform.h"
#include "dialogs/tdetailform.h"
#include "pages/checkcelldelegate.h"
#include "pages/orderitemsmodel.h"
#include "pages/picklistdelegate.h"
#include "services/databasenotice.h"
#include "services/messageservice.h"
#include "widgets/cuttexttip.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSqlError>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes one flat tool button of fixed size for the top panel, with its object name, tooltip and
// icon.
QToolButton *topButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setFixedSize(50, 28);
    return b;
}

} // namespace

// The dialog runner defaults to a modal exec(), which setDialogRunner can replace. The remark form
// is made once and reused by every text edit.
OrderListPage::OrderListPage(const WorkbenchServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_runDialog([](QDialog &d) { return d.exec(); })
    , m_bemForm(new TBemForm(this))
{
    setObjectName(QStringLiteral("Bestellliste"));

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("OrderTopPanel"));
    top->setFixedHeight(30);
    top->setToolTip(tr("erledigte Bestellungen ausdrucken!"));
    // Each icon comes from the desktop theme when the theme has one, and otherwise from the
    // style's standard icons.
    auto *print = topButton(top, QStringLiteral("PrintOrderBtn"), tr("Bestellung per Fax"),
        QIcon::fromTheme(
            QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    auto *mail = m_mailButton = topButton(top, QStringLiteral("MailOrderBtn"), tr("Online-Bestellung"),
        QIcon::fromTheme(QStringLiteral("mail-send"), style()->standardIcon(QStyle::SP_ArrowUp)));
    auto *report = topButton(top, QStringLiteral("OrderReportBtn"), tr("erledigte Bestellungen ausdrucken!"),
        QIcon::fromTheme(QStringLiteral("x-office-document"), style()->standardIcon(QStyle::SP_FileIcon)));
    connect(print, &QToolButton::clicked, this, &OrderListPage::printOrderRequested);
    connect(mail, &QToolButton::clicked, this, &OrderListPage::mailOrderRequested);
    connect(report, &QToolButton::clicked, this, &OrderListPage::orderReportRequested);

    m_statusBox = new QComboBox(top);
    m_statusBox->setObjectName(QStringLiteral("OrderStatBox"));
    // The box is editable so that a text can stand in it while no item is chosen; NoInsert keeps
    // typed text out of the list.
    m_statusBox->setEditable(true);
    m_statusBox->setInsertPolicy(QComboBox::NoInsert);
    m_statusBox->addItems({ tr("unerledigte Bestellungen"), tr("erledigte Bestellungen") });
    // The box starts with no item chosen and this edit text. showPositions keeps the text for the
    // open list and sets an index only for the done list or when switching back from it.
    m_statusBox->setCurrentIndex(-1);
    m_statusBox->setEditText(QStringLiteral("unerledigte  Bestellungen "));
    m_statusBox->setMinimumWidth(m_statusBox->fontMetrics().horizontalAdvance(m_statusBox->itemText(0)) + 48);
    // With the cursor at 0 the start of the text stays in view.
    m_statusBox->lineEdit()->setCursorPosition(0);
    // Only the two real items switch the list. activated also fires when the shown item is chosen
    // again, which reloads the list.
    connect(m_statusBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0 || index == 1)
            showPositions(index == 1);
    });

    auto *bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(2);
    bar->addWidget(print);
    bar->addWidget(mail);
    bar->addWidget(report);
    bar->addStretch();
    bar->addWidget(m_statusBox);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("OrderGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts with a double click, a click on an already selected cell, the edit key or any
    // typed key; the pick-list cells also open on a single click, set up below.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab and Shift+Tab leave the grid for the page's other controls and the tree; the
    // arrow keys move between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(19);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A custom menu lets the right-clicked row become current before the menu opens.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The columns keep their widths; a cell's cut text shows whole in a tooltip.
    CutTextTip::install(m_grid);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popList"));
    auto addItem = [this](const char *name, const QString &text, void (OrderListPage::*slot)()) {
        // Each action calls its member slot directly and carries the object name given here.
        QAction *a = m_menu->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    addItem("Kommissioneinfgen1", tr("Kommission einfügen"), &OrderListPage::editCommission);
    addItem("Bemerkungeditieren1", tr("Bemerkung editieren"), &OrderListPage::editRemark);
    // The item has no action: a copy would be one more open, active position to send.
    QAction *duplicate = m_menu->addAction(tr("Bestellung duplizieren"));
    duplicate->setObjectName(QStringLiteral("Bestellungduplizieren1"));
    duplicate->setEnabled(false);
    addItem("Datensatzlschen1", tr("Bestellung löschen"), &OrderListPage::deletePosition);
    m_menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem("Popup_LTV", tr("Liefertermin ändern"), &OrderListPage::changeDeliveryDate);
    addItem("Popup_Details", tr("Details anzeigen"), &OrderListPage::showDetails);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click on a row makes that row current. The menu opens only while a position is
        // current, so a click below the last row with nothing current shows no menu.
        const QModelIndex at = m_grid->indexAt(pos);
        if (at.isValid())
            m_grid->setCurrentIndex(at);
        if (currentId() >= 0)
            m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    // One click on a pick-list cell opens its list.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only SIDE and FITTER get the one-click edit; the other cells keep the triggers set
        // above.
        if (m_model
            && (index.column() == m_model->columnOf(QStringLiteral("SIDE"))
                || index.column() == m_model->columnOf(QStringLiteral("FITTER"))))
            m_grid->edit(index);
    });

    // Key presses arrive at the grid itself, while mouse presses and resizes arrive at its
    // viewport; eventFilter tells them apart by the watched object.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    // The notice sits between the panel and the grid.
    m_notice = new DatabaseNotice(this);
    layout->addWidget(m_notice);
    layout->addWidget(m_grid, 1);
}

OrderListPage::~OrderListPage() = default;

void OrderListPage::detachDatabase()
{
    // The grid drops the model first, so it no longer reads from it while the delegates and the
    // model are removed.
    m_grid->setModel(nullptr);
    // The column delegates go with the model whose columns they serve.
    if (m_model) {
        for (const QString &name :
            { QStringLiteral("SIDE"), QStringLiteral("FITTER"), QStringLiteral("Aktiv") }) {
            const int column = m_model->columnOf(name);
            // Columns are looked up in the model being removed, since the delegates were set at
            // its column numbers. deleteLater leaves the actual delete to the event loop.
            if (QAbstractItemDelegate *delegate = m_grid->itemDelegateForColumn(column)) {
                m_grid->setItemDelegateForColumn(column, nullptr);
                delegate->deleteLater();
            }
        }
    }
    // m_model is null afterwards; showPositions checks for that, and the actions see it through
    // currentId.
    delete m_model;
    m_model = nullptr;
}

void OrderListPage::attachDatabase()
{
    // Detaching first means a reopened database never keeps delegates or a model left from the old
    // one.
    detachDatabase();
    OrbaDatabase *database = m_services.database;
    m_notice->follow(database);
    if (!database || !database->isOpen())
        return;
    m_model = new OrderItemsModel(*database, this);
    // writeFailed brings failed edits made in the grid's cells to the same report the menu actions
    // use.
    connect(m_model, &OrderItemsModel::writeFailed, this, &OrderListPage::storageFailed);
    m_grid->setModel(m_model);
    m_grid->setItemDelegateForColumn(m_model->columnOf(QStringLiteral("SIDE")),
        new PickListDelegate(
            [] {
                return QStringList { "Rechts", "Links" };
            },
            m_grid));
    // The fitter list is read from m_fitters whenever the delegate asks, so later merges into
    // m_fitters are offered without a new delegate.
    m_grid->setItemDelegateForColumn(m_model->columnOf(QStringLiteral("FITTER")),
        new PickListDelegate([this] { return m_fitters.items(); }, m_grid));
    m_grid->setItemDelegateForColumn(
        m_model->columnOf(QStringLiteral("Aktiv")), new CheckCellDelegate(m_grid));
    // The fitter pick list is filled from the store on every attach.
    refreshFitterPickList();
    // A hidden page loads its positions when it is shown.
    if (isVisible())
        showOpenPositions();
}

void OrderListPage::setDialogRunner(DialogRunner runner)
{
    // An empty runner restores the modal exec(), so m_runDialog is never empty.
    m_runDialog = runner ? std::move(runner) : DialogRunner([](QDialog &d) { return d.exec(); });
}

void OrderListPage::layoutColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // All columns start hidden. Only those named in gridColumns and present in the table are shown
    // again, so table columns outside that list stay hidden.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    m_columnWidths.clear();
    int visual = 0;
    for (const OrderItemsModel::GridColumn &gc : OrderItemsModel::gridColumns()) {
        // An empty table name stands for the computed No column. A name missing from the table is
        // skipped and takes no visual place.
        const int logical
            = *gc.column ? m_model->columnOf(QString::fromLatin1(gc.column)) : m_model->numberColumn();
        if (logical < 0)
            continue;
        m_grid->setColumnHidden(logical, false);
        // visualIndex is looked up each time because earlier moves shift the sections; each column
        // is moved to the next visual place in list order.
        header->moveSection(header->visualIndex(logical), visual++);
        // Never narrower than the title, whatever font the desktop uses.
        const int titleWidth = header->fontMetrics().horizontalAdvance(QString::fromUtf8(gc.title)) + 16;
        // Each entry keeps the logical column, the designed width raised to at least the title's
        // width, and the title width as the lower limit for fitColumns.
        m_columnWidths.append({ logical, qMax(gc.width, titleWidth), titleWidth });
    }
    fitColumns();
}

void OrderListPage::fitColumns()
{
    // A grid narrower than the designed widths narrows every column in proportion, down to
    // its title; the last column stretches over what is left, so "Bemerkung" stays in view.
    if (m_columnWidths.isEmpty())
        return;
    int designed = 0;
    for (const ColumnWidth &c : std::as_const(m_columnWidths))
        designed += c.designed;
    // Example: if the designed widths add up to 790 and the viewport is 632 wide, scale is 0.8 and
    // a 120 column gets 96 unless its title needs more. A viewport 790 or wider keeps scale at 1.
    const double scale = qMin(1.0, double(m_grid->viewport()->width()) / designed);
    // Every column except the last in list order is set here; the last is left to the header's
    // stretch.
    for (const ColumnWidth &c : m_columnWidths.first(m_columnWidths.size() - 1))
        m_grid->setColumnWidth(c.logical, qMax(c.title, int(c.designed * scale)));
}

bool OrderListPage::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the viewport refits the columns; before the first layout the width list is empty
    // and nothing happens.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // A click on a check box edits it in the press, before the view would make the cell
    // current: the row becomes current first, so that the keyboard goes on from there.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress && m_model) {
        // The press is not consumed, so the view still handles it after the row has been made
        // current.
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (at.isValid() && at.column() == m_model->columnOf(QStringLiteral("Aktiv")))
            m_grid->selectionModel()->setCurrentIndex(
                at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Delete key deletes the current position after the question (an open cell
        // editor receives its keys itself).
        if (key->key() == Qt::Key_Delete) {
            deletePosition();
            return true;
        }
        // Ctrl+Tab leaves the grid as Tab does, the way out of controls that keep Tab.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier)) {
            // The copy keeps Shift, which Backtab usually carries, and drops Control, so this
            // filter lets the resent event pass to the grid's own Tab handling instead of catching
            // it again.
            QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & Qt::ShiftModifier);
            QApplication::sendEvent(m_grid, &plain);
            return true;
        }
    }
    // Every other event goes on to the normal handling.
    return QWidget::eventFilter(watched, event);
}

void OrderListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window coming back from minimised shows the page again: no visit of the page.
    if (event->spontaneous())
        return;
    // Each visit lists the open positions again and gives the grid the keyboard.
    showOpenPositions();
    m_grid->setFocus();
}

void OrderListPage::showOpenPositions()
{
    showPositions(false);
}

void OrderListPage::showPositions(bool done)
{
    // The box names what the grid lists (its first text, which reads as open, may stay).
    if (done)
        m_statusBox->setCurrentIndex(1);
    else if (m_statusBox->currentIndex() == 1)
        m_statusBox->setCurrentIndex(0);
    // The box is updated even without a model; everything below needs one.
    if (!m_model)
        return;
    // A failed read is reported, but the columns are still laid out over whatever the model holds.
    if (!m_model->showPositions(done))
        m_services.reportFailure(
            tr("Die Bestellpositionen konnten nicht gelesen werden."), m_model->lastError().text());
    layoutColumns();
    // The first row is selected only when no cell is current.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->selectRow(0);
}

void OrderListPage::refreshFitterPickList()
{
    // Without a database the pick list keeps what it already has.
    if (m_services.database)
        mergeFitters(m_services.database->masterData().fitters());
}

qint64 OrderListPage::currentId() const
{
    const QModelIndex current = m_grid->currentIndex();
    // -1 stands for no position, meaning there is no model or no current cell.
    return m_model && current.isValid() ? m_model->idAt(current.row()) : -1;
}

bool OrderListPage::selectId(qint64 id)
{
    // Returns false and changes nothing when the ID is not among the listed rows.
    const int row = m_model ? m_model->rowOfId(id) : -1;
    if (row < 0)
        return false;
    m_grid->setCurrentIndex(m_model->index(row, m_model->columnOf(QStringLiteral("Typ"))));
    m_grid->selectRow(row);
    return true;
}

void OrderListPage::reselect(qint64 id)
{
    // Runs only after currentId found a position, so m_model is set. It re-reads all rows, and if
    // the position is no longer listed the first row is chosen instead; an empty list leaves
    // nothing selected.
    m_model->select();
    if (!selectId(id) && m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void OrderListPage::storageFailed(const QString &reason)
{
    m_services.reportFailure(tr("Die Änderung konnte nicht gespeichert werden."), reason);
}

void OrderListPage::editText(const QString &column, const QString &prompt)
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    // The form starts with the stored text, read fresh from the store rather than taken from the
    // grid.
    m_bemForm->setBemerkung(m_services.database->positions().orderItemText(id, column));
    m_bemForm->setPrompt(prompt);
    m_runDialog(*m_bemForm);
    // Only a confirmed form writes; otherwise the position and the grid stay as they are.
    if (!m_bemForm->Overwrite())
        return;
    // The grid is re-read even after a failed write, so it shows the stored text.
    if (!m_services.database->positions().setOrderItemText(id, column, m_bemForm->Bemerkung()))
        storageFailed(m_services.database->errorText());
    reselect(id);
}

void OrderListPage::editCommission()
{
    editText(QStringLiteral("referenceName"),
        tr("Geben Sie hier bitte Ihren gewünschten Kommissionnamen zur Bestellposition ein:"));
}

void OrderListPage::editRemark()
{
    editText(QStringLiteral("NOTICE"),
        tr("Geben Sie hier bitte Ihren gewünschten Bemerkungstext (z.B. Liefertermin) zur Bestellposition "
           "ein:"));
}

void OrderListPage::deletePosition()
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    // The question comes before any change, and declining it leaves everything as it was.
    if (!m_services.messages->askBeforeDeleting(
            tr("Wollen Sie den Datensatz wirklich löschen?"), MessageService::Icon::Information))
        return;
    if (!m_services.database->positions().deleteOrderItem(id))
        storageFailed(m_services.database->errorText());
    // The row number is taken before the re-read and clamped to the new last row. Example:
    // deleting the last of 6 rows (index 5) leaves 5 rows, and index 4 becomes selected; after a
    // failed delete the same row is selected again.
    const int row = m_grid->currentIndex().row();
    m_model->select();
    if (m_model->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_model->rowCount() - 1));
}

void OrderListPage::changeDeliveryDate()
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    // The form gets m_today, and the stored date is passed to it as text.
    TLTVForm form(this, m_today);
    const QString old = m_services.database->positions().orderItemText(id, QStringLiteral("deliveryDate"));
    form.setLTV(old);
    m_runDialog(form);
    const QString ltv = form.LTV();
    // An unchanged date writes nothing and shows no message.
    if (ltv == old)
        return;
    // On failure the grid is re-read and no confirmation is shown.
    if (!m_services.database->positions().setOrderItemText(id, QStringLiteral("deliveryDate"), ltv)) {
        storageFailed(m_services.database->errorText());
        reselect(id);
        return;
    }
    reselect(id);
    // An empty date is reported as normal delivery.
    m_services.messages->show(MessageService::Icon::Information,
        tr("Liefertermin wurde auf [%1] geändert!...")
            .arg(ltv.isEmpty() ? QStringLiteral("NORMALE LIEFERUNG") : ltv));
}

void OrderListPage::showDetails()
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    TDetailForm form(m_services, this);
    // Each stored line is split into key and value by OrderPosition::split and handed to the form
    // in order.
    for (const QString &line : m_services.database->positions().orderItemLines(id)) {
        const auto [key, value] = OrderPosition::split(line);
        form.AddDetailValue(key, value);
    }
    m_runDialog(form);
}

void OrderListPage::showPrintedPositions(bool done)
{
    // Sets the box directly, index 0 included, so the open-list item replaces the initial edit
    // text before showPositions loads the rows.
    m_statusBox->setCurrentIndex(done ? 1 : 0);
    showPositions(done);
}
