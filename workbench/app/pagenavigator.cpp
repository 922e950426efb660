#include "app/pagenavigator.h"

#include "pages/settingspage.h"

namespace {

template <typename F, typename... Args> void call(const F &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

PageNavigator::PageNavigator(NavigationTree &tree, SettingsPage &settings, Hooks hooks)
    : m_tree(tree)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
{ }

int PageNavigator::loadClientData()
{
    return m_settings.loadClientData();
}

void PageNavigator::showPage(int index)
{
    call(m_hooks.showPage, index);
}

void PageNavigator::selectTreeNodes(const QString &text)
{
    m_tree.selectNodes(text);
}

void PageNavigator::collapseTreeNodeAt(int position)
{
    m_tree.collapseNodeAt(position);
}

void PageNavigator::removeParamPanels()
{
    call(m_hooks.removeParamPanels);
}

void PageNavigator::resetOrderEntry()
{
    call(m_hooks.resetOrderEntry);
}

void PageNavigator::chooseArticle(const QString &name)
{
    call(m_hooks.chooseArticle, name);
}

void PageNavigator::resetSoftLensWizard()
{
    call(m_hooks.resetSoftLensWizard);
}

void PageNavigator::resetRigidLensWizard()
{
    call(m_hooks.resetRigidLensWizard);
}
