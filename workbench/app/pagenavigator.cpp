#include "app/pagenavigator.h"

#include "pages/settingspage.h"
#include "services/messageservice.h"
#include "services/workbenchservices.h"

#include <utility>

PageNavigator::PageNavigator(NavigationTree &tree, SettingsPage &settings, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_settings(settings)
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
    if (!std::exchange(m_databaseUnavailableTold, true))
        MessageService::instance().show(MessageService::Icon::Error, kDatabaseUnavailable);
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
