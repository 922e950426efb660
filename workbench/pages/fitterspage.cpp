/*
 * Manages the fitter table on its page. attachDatabase binds a FitterTableModel to the open
 * database's anpassd table, and reload re-queries it and hides the ID column. Adding, renaming and
 * deleting all write through the master-data store and then re-read, so the grid shows what is
 * stored. Adding and deleting emit fittersChanged; a rename typed into the grid goes through the
 * model's setData into renameFitter. Every write failure is reported through the services together
 * with the database's error text.
 */
#include "pages/fitterspage.h"

#include "data/orbadatabase.h"
#include "logfile.h"
#include "services/databasenotice.h"
#include "services/messageservice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The fitter grid: a name edited in place is stored through the master-data store, which
// refuses an empty one; the grid then shows what is stored.
class FitterTableModel : public QSqlTableModel
{
public:
    using Rename = std::function<bool(qint64 id, const QString &name)>;

    FitterTableModel(const QSqlDatabase &db, Rename rename, QObject *parent)
        : QSqlTableModel(parent, db)
        , m_rename(std::move(rename))
    { }

    // Any role other than EditRole is refused. The row's ID is read from the ID column of the same
    // row, even though reload hides that column, and the rename callback decides. select() runs
    // whether the rename succeeded or not, so a refused name is replaced in the grid by the stored
    // one.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const int id = record().indexOf(QStringLiteral("ID"));
        const bool ok
            = m_rename(QSqlTableModel::data(this->index(index.row(), id)).toLongLong(), value.toString());
        select();
        return ok;
    }

private:
    // Set only by the constructor; attachDatabase passes a lambda that calls
    // FittersPage::renameFitter.
    Rename m_rename;
};

} // namespace

FittersPage::FittersPage(const WorkbenchServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("ANPASSER"));

    auto *intro = new QLabel(tr("Hier können Sie Ihre Anpasser hinterlegen:"), this);
    QFont bold = intro->font();
    bold.setBold(true);
    intro->setFont(bold);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FitterEdit"));
    auto *editLabel = new QLabel(tr("Hinzufügen von:"), this);
    editLabel->setBuddy(m_edit);

    m_addButton = new QToolButton(this);
    m_addButton->setObjectName(QStringLiteral("AddBtn"));
    m_addButton->setAutoRaise(true);
    m_addButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_addButton->setToolTip(tr("Anpasser hinzufügen"));
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("DeleteBtn"));
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_deleteButton->setToolTip(tr("Markierten Anpasser löschen"));
    connect(m_addButton, &QToolButton::clicked, this, &FittersPage::addFitter);
    connect(m_deleteButton, &QToolButton::clicked, this, &FittersPage::deleteFitter);
    // Pressing Return in the edit adds the fitter, just as the button does.
    connect(m_edit, &QLineEdit::returnPressed, this, &FittersPage::addFitter);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("AnpassGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setMinimumWidth(200);

    auto *row = new QHBoxLayout;
    row->addWidget(editLabel);
    row->addWidget(m_edit);
    row->addWidget(m_addButton);
    row->addWidget(m_deleteButton);
    row->addStretch();

    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid);
    gridRow->addStretch();

    // The notice is placed above everything else, so while the database is closed it is the first
    // line of the page.
    m_notice = new DatabaseNotice(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_notice);
    layout->addWidget(intro);
    layout->addLayout(row);
    layout->addLayout(gridRow, 1);
}

// Runs before every attach and before the connection closes. m_model is reset to null, so reload,
// listedFitters and deleteFitter do nothing until a new model exists.
void FittersPage::detachDatabase()
{
    delete m_model;
    m_model = nullptr;
}

void FittersPage::attachDatabase()
{
    // Detaching first means a repeated attach, such as after the database was reopened, never
    // keeps a model bound to an earlier connection.
    detachDatabase();
    OrbaDatabase *database = m_services.database;
    m_notice->follow(database);
    // With no database, or with one that is not open, the page keeps no model and the notice
    // stands in for the grid.
    if (!database || !database->isOpen())
        return;
    m_model = new FitterTableModel(
        database->connection(), [this](qint64 id, const QString &name) { return renameFitter(id, name); },
        this);
    m_model->setTable(QStringLiteral("anpassd"));
    // Sorted ascending by the table's first column.
    m_model->setSort(0, Qt::AscendingOrder);
    m_grid->setModel(m_model);
    reload();
}

void FittersPage::reload()
{
    // Does nothing without a model, so the shown event is harmless while the database is closed.
    if (!m_model)
        return;
    m_model->select();
    // Column positions are looked up after select(), from the record the query returned. The ID
    // column is hidden because it only serves to address rows.
    const int id = m_model->record().indexOf(QStringLiteral("ID"));
    const int name = m_model->record().indexOf(QStringLiteral("Anpasser"));
    m_grid->setColumnHidden(id, true);
    m_model->setHeaderData(name, Qt::Horizontal, tr("Anpasser"));
    m_grid->setColumnWidth(name, 177);
}

// Returns the names in the grid's order as of the last select(), or an empty list when there is no
// model.
QStringList FittersPage::listedFitters() const
{
    QStringList names;
    if (!m_model)
        return names;
    const int name = m_model->record().indexOf(QStringLiteral("Anpasser"));
    for (int r = 0; r < m_model->rowCount(); ++r)
        names << m_model->index(r, name).data().toString();
    return names;
}

void FittersPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing of the page re-reads the table, so changes made elsewhere appear.
    reload();
}

void FittersPage::addFitter()
{
    const QString name = m_edit->text();
    // An empty edit or a missing database does nothing, and no message is shown.
    if (name.isEmpty() || !m_services.database)
        return;
    if (!m_services.database->masterData().addFitter(name)) {
        m_services.reportFailure(
            tr("Der Anpasser konnte nicht gespeichert werden."), m_services.database->errorText());
        return;
    }
    // The grid is re-read before the signal, so anything that reads listedFitters in response
    // already sees the new name.
    reload();
    emit fittersChanged();
    if (m_services.log)
        m_services.log->add(
            QStringLiteral("SYSTEM: "), QStringLiteral("add fitter ") + name + QStringLiteral(" to list."));
}

bool FittersPage::renameFitter(qint64 id, const QString &name)
{
    // A name the store's own test refuses gives a warning and false, which setData returns after
    // re-reading the grid.
    if (!MasterDataStore::isFitterName(name)) {
        m_services.messages->show(
            MessageService::Icon::Warning, tr("Bitte geben Sie einen Namen für den Anpasser ein."));
        return false;
    }
    // Only a failure of the store itself is reported as a storage error.
    if (m_services.database->masterData().renameFitter(id, name))
        return true;
    m_services.reportFailure(
        tr("Der Anpasser konnte nicht gespeichert werden."), m_services.database->errorText());
    return false;
}

void FittersPage::deleteFitter()
{
    // Uses the current cell's row; nothing is deleted without a model or a current cell, and no
    // question is asked.
    const QModelIndex current = m_grid->currentIndex();
    if (!m_model || !current.isValid())
        return;
    // The ID comes from the hidden ID column of that row.
    const int id = m_model->record().indexOf(QStringLiteral("ID"));
    if (!m_services.database->masterData().deleteFitter(
            m_model->index(current.row(), id).data().toLongLong())) {
        m_services.reportFailure(
            tr("Der Anpasser konnte nicht gelöscht werden."), m_services.database->errorText());
        return;
    }
    // The re-read happens before the signal, as it does when adding.
    reload();
    emit fittersChanged();
}
