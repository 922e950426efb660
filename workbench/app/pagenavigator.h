#pragma once

#include "app/navigationtree.h"

#include <QObject>

class OrbaDatabase;
class SettingsPage;

// The main window's side of the tree click and the master-data gate: the tree and the
// settings page are driven directly; what the other pages do on a click reaches them
// through the signals below, which each page connects to when it is built.
class PageNavigator : public QObject, public NavigationHost
{
    Q_OBJECT

public:
    PageNavigator(NavigationTree &tree, SettingsPage &settings, const OrbaDatabase &database,
        QObject *parent = nullptr);

    int loadClientData() override;
    void showPage(int index) override;
    void selectTreeNodes(const QString &text) override;
    void collapseTreeNodeAt(int position) override;
    // Said once per start; the pages that need the database keep their red line.
    void reportDatabaseUnavailable() override;
    // The start has said already that the database could not be opened.
    void databaseUnavailableSaid() { m_databaseUnavailableTold = true; }
    // An article click says it every time: the order page has no red line.
    bool databaseUsable() override;
    void removeParamPanels() override;
    void resetOrderEntry() override;
    void chooseArticle(const QString &name) override;
    void resetSoftLensWizard() override;
    void resetRigidLensWizard() override;

signals:
    void pageRequested(int index);
    void paramPanelsRemovalRequested();
    void orderEntryResetRequested();
    void articleChosen(const QString &name);
    void softLensWizardResetRequested();
    void rigidLensWizardResetRequested();

private:
    NavigationTree &m_tree;
    SettingsPage &m_settings;
    const OrbaDatabase &m_database;
    bool m_databaseUnavailableTold = false;
};
