#pragma once

#include "services/masterdatagate.h"

#include <QStringList>
#include <QTreeWidget>

struct TNavigation;

// The tree on the left of the main window, the only way between its pages. Each node
// carries the index of the page it opens (its state index). Built from the menu file, with
// the catalog's navigation (folders, groups, articles) below every node "BESTELLUNG".
class NavigationTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Role
    {
        StateIndexRole = Qt::UserRole,
        ImageIndexRole,
        SelectedIndexRole
    };

    explicit NavigationTree(QWidget *parent = nullptr);

    // The built-in nodes, shown when there is no menu file. Given the catalog's navigation
    // (in place of a menu file that could not be read), "BESTELLUNG" gets the catalog part.
    void buildDefault(const TNavigation *navigation = nullptr, const QStringList &unvalidTypes = {});
    // Replaces the nodes by the menu file's. A document without nodes shows "nil" and
    // leaves the tree empty; a file that cannot be parsed or an element without a numeric
    // index attribute stops the load (nodes added so far stay) with `error` set.
    bool loadMenuFile(const QString &fileName, const TNavigation *navigation, const QStringList &unvalidTypes,
        QString *error);

    // True when the article name contains an entry (trimmed, upper case) of the list.
    static bool isUnvalidType(const QString &articleName, const QStringList &unvalidTypes);

    static int stateIndex(const QTreeWidgetItem *item);
    // Every node in display order (pre-order over all nodes, collapsed ones included).
    QList<QTreeWidgetItem *> allNodes() const;
    // Selects every node with exactly this text in turn; the last stays current.
    void selectNodes(const QString &text);
    // Collapses the node at this absolute position with all its descendants.
    void collapseNodeAt(int position);
    // The width that shows every top-level node in full, branch indicator and frame included.
    int topLevelWidth() const;

signals:
    // A node was clicked, or Return, Enter or Space pressed on it: the click runs on it.
    void nodeClicked(QTreeWidgetItem *item);
    // The selection moved to a node whose text names a page caption: that page's index.
    void pageByCaption(int index);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *addNode(
        QTreeWidgetItem *parent, const QString &text, int imageIndex, int selectedIndex, int stateIndex);
    void addCatalogTree(
        QTreeWidgetItem *node, const TNavigation &navigation, const QStringList &unvalidTypes);

    bool m_takingFocus = false;
};

// What the tree's click needs of the main window beyond the master-data gate.
class NavigationHost : public MasterDataHost
{
public:
    // The catalog order page: its run-time parameter panels are removed, its material,
    // colour and option boxes reset.
    virtual void removeParamPanels() = 0;
    virtual void resetOrderEntry() = 0;
    // A leaf behind a complete gate: the catalog order page takes the article (its
    // materials and variants); nothing happens for a name that is no article.
    virtual void chooseArticle(const QString &name) = 0;
    // True when the database is open; otherwise the fitter has just been told that it is not
    // available.
    virtual bool databaseUsable() = 0;
    // Both fitting wizards start afresh.
    virtual void resetSoftLensWizard() = 0;
    virtual void resetRigidLensWizard() = 0;
};

// The tree click on a node: shows its page, resets the order entry, passes a leaf through
// the master-data gate and hands it to the catalog order page, then resets both wizards.
void runTreeClick(NavigationHost &host, const QTreeWidgetItem *item);
