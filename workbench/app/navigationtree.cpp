/*
 * Builds and drives the main window's page tree. Nodes come either from a fixed list or from an
 * XML menu file, and every node stores its page index, image index and selected index under item
 * data roles. A node named "BESTELLUNG" gets the catalog's folders, groups and articles below it;
 * articles that match an unvalid-type entry are left out. Clicks and Return, Enter or Space become
 * nodeClicked, which the free function runTreeClick turns into calls on a NavigationHost. Moving
 * the current node emits pageByCaption when the node's text equals a page caption. allNodes gives
 * the pre-order that selectNodes and collapseNodeAt count their positions in.
 */
#include "app/navigationtree.h"

#include "catalog/catalogrecords.h"
#include "services/messageservice.h"
#include "services/pageindex.h"
#include "text.h"
#include "widgets/cuttexttip.h"

#include <QAbstractItemDelegate>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QXmlStreamReader>

#include <functional>

NavigationTree::NavigationTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Main_TreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Long node texts scroll instead of being cut; a text the bar's width cuts shows whole
    // in a tooltip.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    CutTextTip::install(this);
    QFont f(QStringLiteral("Tahoma"), 8);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    // The base is the same light blue the main window gives its side bar, so the tree and the bar
    // around it look like one surface.
    p.setColor(QPalette::Base, QColor(0xDD, 0xEF, 0xFE));
    // The selected node keeps its highlight while the tree has no focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(
        QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    // A mouse click only emits nodeClicked; keyPressEvent emits the same signal for the keyboard,
    // so one connection serves both ways of opening a node.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { emit nodeClicked(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A null item comes from clearing the tree; the flag is set while focusInEvent lets the
        // base class pick a first node.
        if (!item || m_takingFocus)
            return;
        const QStringList captions = PageIndex::captions();
        // Scans from the highest index down, so when two captions match the higher index wins; a
        // node "EINSTELLUNGEN" equals "Einstellungen" ignoring case and emits pageByCaption(1).
        for (int i = captions.size() - 1; i >= 0; --i) {
            if (captions.at(i).compare(item->text(0), Qt::CaseInsensitive) == 0) {
                emit pageByCaption(i);
                return;
            }
        }
    });
}

void NavigationTree::focusInEvent(QFocusEvent *event)
{
    // Reached by Tab without a current node, the tree makes its first node current: no
    // choice of the fitter's, so no page changes.
    m_takingFocus = true;
    // The flag is set only around the base handler, so later moves with the arrow keys do change
    // the page again.
    QTreeWidget::focusInEvent(event);
    m_takingFocus = false;
}

void NavigationTree::keyPressEvent(QKeyEvent *event)
{
    // A keyboard user opens a node as a click does; the arrow keys only move the selection.
    const bool opens
        = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Masking out KeypadModifier lets the keypad's Enter count as Enter; with Shift, Ctrl or Alt
    // held, the key goes on to the base class.
    if (opens && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentItem()) {
        emit nodeClicked(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QTreeWidgetItem *NavigationTree::addNode(
    QTreeWidgetItem *parent, const QString &text, int imageIndex, int selectedIndex, int stateIndex)
{
    // A null parent makes a top-level node owned by the tree; the state index stored here is what
    // stateIndex and runTreeClick read as the page to open.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, ImageIndexRole, imageIndex);
    item->setData(0, SelectedIndexRole, selectedIndex);
    item->setData(0, StateIndexRole, stateIndex);
    return item;
}

void NavigationTree::buildDefault(const TNavigation *navigation, const QStringList &unvalidTypes)
{
    // Clearing first lets this replace whatever a failed menu load has left in the tree.
    clear();
    QTreeWidgetItem *order = addNode(nullptr, QStringLiteral("BESTELLUNG"), 0, 0, PageIndex::CatalogOrder);
    if (navigation)
        addCatalogTree(order, *navigation, unvalidTypes);
    addNode(nullptr, QStringLiteral("FORMSTABILE CL BERECHNEN"), 0, 0, PageIndex::RigidLensWizard);
    addNode(nullptr, QStringLiteral("WEICHE CL BERECHNEN"), 0, 0, PageIndex::SoftLensWizard);
    QTreeWidgetItem *settings = addNode(nullptr, QStringLiteral("EINSTELLUNGEN"), 0, 2, PageIndex::Settings);
    addNode(settings, QStringLiteral("ANPASSER"), 0, 0, PageIndex::Fitters);
    addNode(nullptr, QStringLiteral("BESTELLLISTE"), 0, 0, PageIndex::OrderList);
    addNode(nullptr, QStringLiteral("INFO"), 0, 0, PageIndex::Info);
}

bool NavigationTree::isUnvalidType(const QString &articleName, const QStringList &unvalidTypes)
{
    for (const QString &entry : unvalidTypes) {
        // Each entry is trimmed and upper-cased, but the article name is compared as it stands:
        // entry " sph " becomes "SPH" and matches "TORIC SPH", not "toric sph".
        const QString fragment = Text::upperAscii(Text::trimmed(entry));
        // Empty entries are skipped, since every name contains the empty string and one blank
        // entry would otherwise drop every article.
        if (!fragment.isEmpty() && articleName.contains(fragment))
            return true;
    }
    return false;
}

void NavigationTree::addCatalogTree(
    QTreeWidgetItem *node, const TNavigation &navigation, const QStringList &unvalidTypes)
{
    // Without a catalog there is nothing to hang in: no blank node.
    if (navigation.Label.isEmpty() && navigation.Folders.isEmpty())
        return;
    // A root without folders opens no page.
    QTreeWidgetItem *root = addNode(node, navigation.Label, 0, 0, navigation.Folders.isEmpty() ? -1 : 0);
    // Folders and groups stay even when every article under them is filtered out; only the article
    // leaves are dropped.
    for (const TNavigationFolders &folder : navigation.Folders) {
        QTreeWidgetItem *folderNode = addNode(root, folder.Label, 0, 0, PageIndex::CatalogOrder);
        for (const TNavigationItems &group : folder.Items) {
            QTreeWidgetItem *groupNode = addNode(folderNode, group.Label, 0, 0, PageIndex::CatalogOrder);
            for (const TNavigationItemDescr &item : group.Items)
                if (!isUnvalidType(item.ArticleName, unvalidTypes))
                    addNode(groupNode, item.ArticleName, 0, 0, PageIndex::CatalogOrder);
        }
    }
}

bool NavigationTree::loadMenuFile(
    const QString &fileName, const TNavigation *navigation, const QStringList &unvalidTypes, QString *error)
{
    // Emptied before the file is opened, so a file that cannot be opened leaves no nodes at all.
    clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    // Adds the file name and the reader's current line, for example "... (menu.xml, Zeile 12)",
    // and returns false so a caller can return its result directly.
    auto failed = [&](const QString &text) {
        if (error)
            *error = QStringLiteral("%1 (%2, Zeile %3)").arg(text, fileName).arg(xml.lineNumber());
        return false;
    };
    // A missing or non-numeric attribute makes toInt set ok to false, which addMenuNode treats as
    // an invalid entry.
    auto index
        = [&](const char *name, bool *ok) { return xml.attributes().value(QLatin1String(name)).toInt(ok); };

    // The element under the cursor and its children; false stops the whole load.
    std::function<bool(QTreeWidgetItem *)> addMenuNode = [&](QTreeWidgetItem *parent) -> bool {
        const QString text = xml.attributes().value(QLatin1String("text")).toString();
        bool okImage = false, okSelected = false, okState = false;
        const int image = index("imageIndex", &okImage);
        const int selected = index("selectedIndex", &okSelected);
        const int state = index("stateIndex", &okState);
        if (!okImage || !okSelected || !okState)
            return failed(QStringLiteral("Menüeintrag \"%1\" ohne gültige Indexangaben").arg(text));
        QTreeWidgetItem *node = addNode(parent, text, image, selected, state);
        // Only the exact upper-case text gets the catalog part, and it goes in before the
        // element's own children, so nodes from the file follow the catalog.
        if (text == QLatin1String("BESTELLUNG") && navigation)
            addCatalogTree(node, *navigation, unvalidTypes);
        // Each child element becomes a child node; readNextStartElement returns false at this
        // element's end tag, so the caller's loop goes on with the next sibling.
        while (xml.readNextStartElement())
            if (!addMenuNode(node))
                return false;
        return true;
    };

    // The first start element is the document element and becomes no node itself; a document
    // without any element ends in a premature-end error, which counts as an empty menu, not a
    // failure.
    if (!xml.readNextStartElement()) {
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return failed(xml.errorString());
        MessageService::instance().show(MessageService::Icon::Information, QStringLiteral("nil"));
        return true;
    }
    // Every child of the document element becomes a top-level node.
    while (xml.readNextStartElement())
        if (!addMenuNode(nullptr))
            return false;
    // A parse error also ends readNextStartElement's loop the way the end of the document does, so
    // it is told apart only here.
    if (xml.hasError())
        return failed(xml.errorString());
    return true;
}

int NavigationTree::stateIndex(const QTreeWidgetItem *item)
{
    // A null item gives -1, which runTreeClick's range check turns away.
    return item ? item->data(0, StateIndexRole).toInt() : -1;
}

QList<QTreeWidgetItem *> NavigationTree::allNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    // Pre-order, a node before its children: in the default tree with a catalog, position 0 is
    // "BESTELLUNG" and position 1 the catalog's root.
    std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *item) {
        nodes << item;
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        visit(topLevelItem(i));
    return nodes;
}

void NavigationTree::selectNodes(const QString &text)
{
    // Each match becomes current in turn, and each change runs the currentItemChanged handler, so
    // pageByCaption can fire once per matching node.
    for (QTreeWidgetItem *item : allNodes())
        if (item->text(0) == text)
            setCurrentItem(item);
}

void NavigationTree::collapseNodeAt(int position)
{
    const QList<QTreeWidgetItem *> nodes = allNodes();
    // Positions outside the pre-order list are ignored.
    if (position < 0 || position >= nodes.size())
        return;
    // Children are collapsed before their parent, so expanding the node again shows its subtree
    // closed.
    std::function<void(QTreeWidgetItem *)> collapse = [&](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount(); ++i)
            collapse(item->child(i));
        item->setExpanded(false);
    };
    collapse(nodes.at(position));
}

void runTreeClick(NavigationHost &host, const QTreeWidgetItem *item)
{
    if (!item)
        return;
    // A state index outside 0 to Count-1, such as the -1 of a catalog root without folders, opens
    // no page, but the resets below still run.
    const int page = NavigationTree::stateIndex(item);
    if (page >= 0 && page < PageIndex::Count)
        host.showPage(page);
    // Runs for every click, so even a click that the gate turns away leaves the order entry reset.
    host.removeParamPanels();
    host.resetOrderEntry();
    // Only a leaf counts as an article; an inner node only switches the page and resets.
    if (item->childCount() == 0) {
        // An article is chosen to be ordered: without the database nothing could be stored,
        // and the order page has no line that says so; every such click says it.
        if (page == PageIndex::CatalogOrder && !host.databaseUsable())
            return;
        // A rejected gate returns here as well, so neither wizard is reset by that click.
        if (!passMasterDataGate(host, QString::fromUtf8(kMasterDataMessage)))
            return;
        host.chooseArticle(item->text(0));
    }
    host.resetSoftLensWizard();
    host.resetRigidLensWizard();
}

int NavigationTree::topLevelWidth() const
{
    QStyleOptionViewItem option;
    // Gives the option the view paints with, so the delegate's size hints match what the view
    // draws.
    initViewItemOption(&option);
    int widest = 0;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QModelIndex index = indexFromItem(topLevelItem(row));
        widest = qMax(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // Worked example: a widest top-level node of 180 pixels with decorated roots, indentation 19
    // and no frame gives 19 + 180 + 0 = 199.
    const int branch = rootIsDecorated() ? indentation() : 0;
    return branch + widest + 2 * frameWidth();
}
