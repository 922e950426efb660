/*
 * Implements NavigationHost for the main window. Master-data and tree calls go straight to the
 * settings page and the tree, and the database check goes to DatabaseNotice. Every action that
 * belongs to the pages becomes a signal for others to connect to. Only references are held, so the
 * tree, the settings page and the database must outlive it.
 */
#include "app/pagenavigator.h"

#include "pages/settingspage.h"
#include "services/databasenotice.h"
#include "services/messageservice.h"

#include <utility>

PageNavigator::PageNavigator(
    NavigationTree &tree, SettingsPage &settings, const OrbaDatabase &database, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_settings(settings)
    , m_database(database)
{ }

int PageNavigator::loadClientData()
{
    return m_settings.loadClientData();
}

void PageNavigator::showPage(int index)
{
    emit pageRequested(index);
}

void PageNavigator::selectTreeNodes(const QString &text)
{
    m_tree.selectNodes(text);
}

void PageNavigator::collapseTreeNodeAt(int position)
{
    m_tree.collapseNodeAt(position);
}

void PageNavigator::reportDatabaseUnavailable()
{
    // std::exchange sets the flag and returns its old value, so the notice appears at most once
    // per start, and not at all after databaseUnavailableSaid.
    if (!std::exchange(m_databaseUnavailableTold, true))
        DatabaseNotice::tell(MessageService::instance());
}

bool PageNavigator::databaseUsable()
{
    return DatabaseNotice::usable(&m_database, MessageService::instance());
}

void PageNavigator::removeParamPanels()
{
    emit paramPanelsRemovalRequested();
}

void PageNavigator::resetOrderEntry()
{
    emit orderEntryResetRequested();
}

void PageNavigator::chooseArticle(const QString &name)
{
    emit articleChosen(name);
}

void PageNavigator::resetSoftLensWizard()
{
    emit softLensWizardResetRequested();
}

void PageNavigator::resetRigidLensWizard()
{
    emit rigidLensWizardResetRequested();
}
