#pragma once

#include "app/navigationtree.h"

#include <functional>

class SettingsPage;

// The main window's side of the tree click and the master-data gate: the tree and the
// settings page are driven directly, everything the catalog order page and the wizards
// do goes through hooks the window sets (an unset hook does nothing).
class PageNavigator : public NavigationHost
{
public:
    struct Hooks
    {
        std::function<void(int)> showPage;
        std::function<void()> removeParamPanels;
        std::function<void()> resetOrderEntry;
        std::function<void(const QString &)> chooseArticle;
        std::function<void()> resetSoftLensWizard;
        std::function<void()> resetRigidLensWizard;
    };

    PageNavigator(NavigationTree &tree, SettingsPage &settings, Hooks hooks);

    int loadClientData() override;
    void showPage(int index) override;
    void selectTreeNodes(const QString &text) override;
    void collapseTreeNodeAt(int position) override;
    void removeParamPanels() override;
    void resetOrderEntry() override;
    void chooseArticle(const QString &name) override;
    void resetSoftLensWizard() override;
    void resetRigidLensWizard() override;

private:
    NavigationTree &m_tree;
    SettingsPage &m_settings;
    Hooks m_hooks;
};
