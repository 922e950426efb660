/*
 * Builds the main window and ties its parts together. The constructor lays out the banner, the
 * navigation tree and the page stack, creates each page in page-index order and connects their
 * signals; FormCreate then loads the catalog, log, menu and database. One service bundle of
 * catalog, database, log, messages and folders is handed to the pages and wizards. The first show,
 * and each return from another window of the program, runs FormActivate, which refreshes the
 * wizards' lists from the catalog and the database. Positions from the wizards and the order page
 * are stored through InsertOrderItem; printing and closing run inside guarded, and the shared
 * query is released before the database closes.
 */
#include "app/tmainform.h"

#include "app/navigationtree.h"
#include "app/pagenavigator.h"
#include "catalog/catalogconfig.h"
#include "catalogorder/catalogorderpage.h"
#include "dialogs/tconfirmform.h"
#include "dialogs/tinfoform.h"
#include "dialogs/tmatform.h"
#include "lensorder/rigidlensorder.h"
#include "logfile.h"
#include "numbers.h"
#include "pages/fitterspage.h"
#include "pages/infopage.h"
#include "pages/orderlistpage.h"
#include "pages/settingspage.h"
#include "printing/workbenchprint.h"
#include "services/databasenotice.h"
#include "services/fileversion.h"
#include "services/masterdatagate.h"
#include "services/messageservice.h"
#include "services/programtitle.h"
#include "text.h"
#include "widgets/enterastab.h"
#include "widgets/pagestack.h"
#include "widgets/wallpaper.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpsummarypage.h"
#include "wizards/rgpwizard.h"
#include "wizards/softlensorder.h"
#include "wizards/softlenspanel.h"
#include "wizards/softlenswizard.h"
#include "wizards/softsummarypage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <utility>

namespace {

// Log line titles: the start, end and client-data notices use kSystem, failures use kError.
const QString kSystem = QStringLiteral("SYSTEM: ");
const QString kError = QStringLiteral("ERROR: ");
const QColor kBannerBlue(0x00, 0x3c, 0x77); // 7814400 as BGR
const QColor kSideBarBlue(0xdd, 0xef, 0xfe); // 16707549 as BGR
// The window's starting client size; kSideBarWidth is the side bar's starting width and also the
// least width fitSideBar gives it.
constexpr int kClientWidth = 985;
constexpr int kClientHeight = 540;
constexpr int kSideBarWidth = 207;

// cleanPath drops a trailing separator, so exactly one '/' ends the result: "/opt/orba/" and
// "/opt/orba" both give "/opt/orba/".
QString withSeparator(const QString &folder)
{
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

} // namespace

MainFormPaths MainFormPaths::fromProcess()
{
    // The working folder is the process's current directory, and the program folder is the
    // executable's directory.
    return { QDir::currentPath(), QCoreApplication::applicationDirPath() };
}

TMainForm::TMainForm(const MainFormPaths &paths, QWidget *parent)
    : QMainWindow(parent)
    , m_paths(paths)
    , m_unvalidTypes(CatalogConfig::unvalidTypes())
    , m_validFolders(CatalogConfig::validFolders())
    , m_rgpFilter(CatalogConfig::rgpFilter())
{
    // By default dialogs run modally; setDialogRunner can swap in another runner.
    m_runDialog = [](QDialog &d) { return d.exec(); };
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    // The log file lives in the working folder; whether it can be written is learned only in
    // setUpLog.
    m_log = std::make_unique<LogFile>(withSeparator(m_paths.workingFolder) + QStringLiteral("ORBA.TXT"));
    // One bundle for every page: the order files go to "ORDERS" under the program folder.
    m_services = { &m_catalog, &m_database, m_log.get(), &MessageService::instance(),
        { m_paths.workingFolder, m_paths.programFolder,
            withSeparator(m_paths.programFolder) + QStringLiteral("ORDERS") } };
    m_sharedQuery = new QSqlQueryModel(this);
    m_sharedQuery->setObjectName(QStringLiteral("ADOQuery1"));
    // The layout must exist before FormCreate, which fills the status panel, the tree and the
    // pages.
    buildLayout();
    m_enterAsTab = new EnterAsTab(this);
    // A session that ends quits the program without closing its windows.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::closeOnce);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Ends a dispatch state that is still set, so the override cursor pushed for it is popped.
    setDispatching(false);
    releaseSharedQuery();
}

void TMainForm::releaseSharedQuery()
{
    // The shared data set's query must end before the connection it runs on.
    m_sharedQuery->setQuery(QSqlQuery());
    // So must the pages' own data sets.
    m_fittersPage->detachDatabase();
    m_orderListPage->detachDatabase();
}

// Only std::exception is caught, and anything else propagates to the caller; steps finished before
// the throw stay done.
template <typename Steps> void TMainForm::guarded(Steps steps)
{
    try {
        steps();
    } catch (const std::exception &error) {
        MessageService::instance().show(MessageService::Icon::Error, QString::fromLocal8Bit(error.what()));
    }
}

// ---- layout ----

void TMainForm::buildLayout()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *topPanel = new QWidget(central);
    topPanel->setObjectName(QStringLiteral("Top_Panel"));
    // The banner row has a fixed height of 40 pixels; the splitter below takes all remaining
    // height.
    topPanel->setFixedHeight(40);
    auto *topLayout = new QHBoxLayout(topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *topWallpaper = new Wallpaper(topPanel);
    topWallpaper->setObjectName(QStringLiteral("TopWallpaper"));
    topWallpaper->setGradient(kBannerBlue, kBannerBlue.lighter(160));
    topWallpaper->setLines({ ProgramTitle::name() }, Qt::white);
    topLayout->addWidget(topWallpaper);
    column->addWidget(topPanel);

    auto *splitter = m_splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("spltMain"));
    splitter->setHandleWidth(2);
    // Neither side can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    auto *sideBar = new QScrollArea(splitter);
    sideBar->setObjectName(QStringLiteral("sbxWinXPBar"));
    sideBar->setFrameShape(QFrame::NoFrame);
    // Only the tree inside takes the focus; the bar itself would be a Tab stop that shows nothing.
    sideBar->setFocusPolicy(Qt::NoFocus);
    sideBar->setWidgetResizable(true);
    QPalette sidePalette = sideBar->palette();
    sidePalette.setColor(QPalette::Window, kSideBarBlue);
    sidePalette.setColor(QPalette::Base, kSideBarBlue);
    sideBar->setPalette(sidePalette);
    sideBar->setAutoFillBackground(true);
    m_tree = new NavigationTree;
    // Built-in nodes without the catalog part; FormCreate replaces them when a menu file exists.
    m_tree->buildDefault();
    sideBar->setWidget(m_tree);

    auto *mainPanel = new QWidget(splitter);
    mainPanel->setObjectName(QStringLiteral("Main_Panel"));
    auto *mainLayout = new QVBoxLayout(mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // A page that needs more room than the window has scrolls: the window keeps its size.
    auto *pages = new PageStack(mainPanel);
    m_pages = pages;
    m_pages->setObjectName(QStringLiteral("Right_PageControl"));
    mainLayout->addWidget(pages->area());

    splitter->addWidget(sideBar);
    splitter->addWidget(mainPanel);
    splitter->setStretchFactor(1, 1);
    // With the handle width of 2 set above: 207 for the bar and 985 - 207 - 2 = 776 for the pages.
    splitter->setSizes({ kSideBarWidth, kClientWidth - kSideBarWidth - splitter->handleWidth() });
    column->addWidget(splitter, 1);
    setCentralWidget(central);

    const char *const names[PageIndex::Count] = { "BESTELLUNG", "Einstellungen", "ANPASSER", "Bestellliste",
        "FORMSTABILECL", "WEICHECL", "STARTSCREEN", "INFO" };
    const QStringList captions = PageIndex::captions();
    // Pages are added in index order, so a page's stack index equals its PageIndex value, which
    // showPage and page() rely on.
    for (int index = 0; index < PageIndex::Count; ++index) {
        QWidget *page = nullptr;
        switch (index) {
        case PageIndex::CatalogOrder:
            // The page gets a callback, so it reads the client number at the moment it needs it,
            // not at creation.
            page = m_catalogOrderPage = new CatalogOrderPage(m_services, [this] { return clientNumber(); });
            break;
        case PageIndex::Settings:
            page = m_settingsPage = new SettingsPage(m_services);
            break;
        case PageIndex::Fitters:
            page = m_fittersPage = new FittersPage(m_services);
            break;
        case PageIndex::OrderList:
            page = m_orderListPage = new OrderListPage(m_services);
            break;
        case PageIndex::Info:
            page = m_infoPage = new InfoPage(m_services);
            break;
        case PageIndex::SoftLensWizard: {
            page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_softLensWizard = new SoftLensWizard(m_services, m_softCalculation));
            break;
        }
        // The rigid wizard's page and the start page begin as empty widgets that are filled
        // further down through page().
        default:
            page = new QWidget;
            break;
        }
        // Object names follow the names table; the window title carries the caption that
        // pageByCaption matches.
        page->setObjectName(QString::fromLatin1(names[index]));
        page->setWindowTitle(captions.at(index));
        m_pages->addWidget(page);
    }
    // The window opens on the start page; the order page comes up only when chosen, as it
    // reloads the field definitions each time it is shown.
    m_pages->setCurrentIndex(PageIndex::Start);
    // The tree opens the pages; a leaf passes the master-data gate first.
    m_navigator = new PageNavigator(*m_tree, *m_settingsPage, m_database, this);
    connect(m_navigator, &PageNavigator::pageRequested, this, &TMainForm::showPage);
    connect(m_navigator, &PageNavigator::rigidLensWizardResetRequested, this, &TMainForm::ResetRGPWizard);
    // An exception from a tree click ends as an error box, and the rest of that click is skipped.
    connect(m_tree, &NavigationTree::nodeClicked, this,
        [this](QTreeWidgetItem *item) { guarded([this, item] { runTreeClick(*m_navigator, item); }); });
    connect(m_tree, &NavigationTree::pageByCaption, this, [this](int index) { showPage(index); });
    // A change on the fitters page refreshes the pick lists at once.
    connect(m_fittersPage, &FittersPage::fittersChanged, this, [this] { RefreshFitterPickList(); });
    connect(m_orderListPage, &OrderListPage::printOrderRequested, this,
        [this] { guarded([this] { PrintOrderList(false); }); });
    connect(m_orderListPage, &OrderListPage::orderReportRequested, this,
        [this] { guarded([this] { PrintOrderList(true); }); });
    // The soft-lens wizard hands out finished positions; the window stores them.
    connect(m_navigator, &PageNavigator::softLensWizardResetRequested, m_softLensWizard,
        &SoftLensWizard::clearLensData);
    // The wizard hears of a stored position only when the insert succeeded; InsertOrderItem has
    // already reported a failure.
    connect(m_softLensWizard, &SoftLensWizard::positionFinished, this, [this](const OrderPosition &position) {
        if (InsertOrderItem(position))
            m_softLensWizard->positionStored();
    });
    connect(m_softLensWizard->summaryPage()->printButton(), &QPushButton::clicked, this,
        [this] { guarded([this] { PrintSoftLens(); }); });
    connect(m_softLensWizard->inputPage()->catalogButton(), &QPushButton::clicked, this, [this] {
        guarded([this] { showDeliveryRanges(m_services, this, m_softLensWizard->inputPage()->typeText()); });
    });
    connect(m_softLensWizard->inputPage()->materialAssistantButton(), &QPushButton::clicked, this, [this] {
        guarded([this] {
            SoftInputPage &input = *m_softLensWizard->inputPage();
            chooseMaterialInto(TMatType::SOFT, input.typeText(), *input.materialBox());
        });
    });
    connect(m_softLensWizard, &SoftLensWizard::startScreenRequested, this, [this] {
        showPage(PageIndex::Start);
        page(PageIndex::Start)->setFocus();
    });
    connect(m_orderListPage, &OrderListPage::mailOrderRequested, this, &TMainForm::MailOrderBtnClick);

    // The tree click chooses the article; a finished position goes to the order list.
    connect(m_navigator, &PageNavigator::paramPanelsRemovalRequested, m_catalogOrderPage,
        &CatalogOrderPage::RemoveParamPanels);
    connect(m_navigator, &PageNavigator::orderEntryResetRequested, m_catalogOrderPage,
        &CatalogOrderPage::ResetOrderEntry);
    connect(m_navigator, &PageNavigator::articleChosen, m_catalogOrderPage, &CatalogOrderPage::chooseArticle);
    connect(m_catalogOrderPage->materialButton(), &QPushButton::clicked, this, [this] {
        guarded([this] {
            const TContactLensType &choice = m_catalogOrderPage->orderChoice();
            // A material taken runs the material change, also when the box showed it already;
            // a cancelled assistant leaves the page as it was.
            if (chooseMaterialInto(choice.CLType == QLatin1String("HARD") ? TMatType::HARD : TMatType::SOFT,
                    choice.TypeName, *m_catalogOrderPage->materialBox()))
                m_catalogOrderPage->materialChanged();
        });
    });
    connect(
        m_catalogOrderPage, &CatalogOrderPage::orderPositionFinished, this, [this](const OrderPosition &p) {
            if (InsertOrderItem(p))
                m_catalogOrderPage->positionStored();
        });
    // Back on the order page, the first top-level node becomes current and the node at pre-order
    // position 1 is collapsed with its subtree.
    connect(m_catalogOrderPage, &CatalogOrderPage::nextLensRequested, this, [this] {
        showPage(PageIndex::CatalogOrder);
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        m_tree->collapseNodeAt(1);
    });
    connect(m_catalogOrderPage, &CatalogOrderPage::orderListRequested, this, [this] {
        showPage(PageIndex::OrderList);
        // Selects every node whose text is the order list page's caption in ASCII upper case, then
        // collapses the node at position 0.
        m_tree->selectNodes(Text::upperAscii(PageIndex::captions().at(PageIndex::OrderList)));
        m_tree->collapseNodeAt(0);
    });

    // Both are the plain widgets from the default branch of the page loop.
    QWidget *rigid = page(PageIndex::RigidLensWizard);
    QWidget *start = page(PageIndex::Start);

    // The rigid-lens wizard hands its positions to the window, which stores them.
    auto *rigidLayout = new QVBoxLayout(rigid);
    rigidLayout->setContentsMargins(0, 0, 0, 0);
    // The wizard is parented to its page and laid out to fill it.
    m_rgpWizard = new RGPWizard(m_services, m_rgpCalc, rigid);
    rigidLayout->addWidget(m_rgpWizard);
    connect(m_rgpWizard, &RGPWizard::positionReady, this, &TMainForm::storeRigidLensPosition);
    connect(m_rgpWizard->summaryPage().printButton(), &QPushButton::clicked, this,
        [this] { guarded([this] { PrintRigidLens(); }); });
    connect(m_rgpWizard->finalLensPage().deliveryRangesButton(), &QPushButton::clicked, this, [this] {
        guarded([this] { showDeliveryRanges(m_services, this, m_rgpWizard->finalLensPage().typeText()); });
    });
    connect(m_rgpWizard->finalLensPage().materialAssistantButton(), &QPushButton::clicked, this, [this] {
        guarded([this] {
            RGPFinalLensPage &page = m_rgpWizard->finalLensPage();
            chooseMaterialInto(TMatType::HARD, page.typeText(), *page.materialBox());
        });
    });
    connect(m_rgpWizard, &RGPWizard::startScreenRequested, this, [this] {
        showPage(PageIndex::Start);
        page(PageIndex::Start)->setFocus(Qt::OtherFocusReason);
    });

    auto *startLayout = new QVBoxLayout(start);
    startLayout->setContentsMargins(0, 0, 0, 0);
    auto *startPicture = new Wallpaper(start);
    startPicture->setObjectName(QStringLiteral("STARTWallpaper"));
    startPicture->setGradient(QColor(0xf4, 0xf9, 0xff), kSideBarBlue.darker(115));
    startPicture->setLines(ProgramTitle::bannerLines(), kBannerBlue);
    startLayout->addWidget(startPicture);

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setFixedHeight(17 + 4);
    status->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(status);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel0"));
    // The first panel keeps a fixed 200 pixels for the catalog version; the second takes the rest
    // for print notices.
    m_statusPanel->setFixedWidth(200);
    status->addWidget(m_statusPanel);
    m_printStatusPanel = new QLabel(status);
    m_printStatusPanel->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(m_printStatusPanel, 1);

    resize(kClientWidth, kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget *TMainForm::page(int index) const
{
    // Null for an index outside the stack.
    return m_pages->widget(index);
}

void TMainForm::showPage(int index)
{
    m_pages->setCurrentIndex(index);
}

QWidget *TMainForm::RGPWizardPage3() const
{
    return &m_rgpWizard->finalLensPage();
}

QObject *TMainForm::findComponent(const QString &name) const
{
    // Looks through descendants at any depth; the first one in findChildren order whose name
    // matches, ignoring case, is returned.
    const auto all = findChildren<QObject *>();
    for (QObject *object : all) {
        if (object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return object;
    }
    return nullptr;
}

void TMainForm::log(const QString &title, const QString &text)
{
    // Stays silent until setUpLog has shown that the log can be written.
    if (m_log && m_logUsable)
        m_log->add(title, text);
}

// ---- creation ----

void TMainForm::FormCreate()
{
    guarded([this] {
        // Set before the catalog below is loaded.
        Numbers::setDecimalSeparator(QLatin1Char('.'));

        setWindowTitle(QStringLiteral(" ORBA-direct     Lieferant: %1         Ver %2          Build %3")
                           .arg(CatalogConfig::makerName(), GetFileVersionText(), GetBuildDateText()));

        const QString working = withSeparator(m_paths.workingFolder);
        m_menuFileName = working + QStringLiteral("Orba-rovari.XML");
        m_catalogFileName = working + QStringLiteral("Catalog.XML");
        m_definitionFileName = working + QStringLiteral("datafields.xml");

        // These settings go in before the catalog file, so the load already applies the root, the
        // type filter and the folder filter.
        m_catalog.setNavigationRoot(CatalogConfig::navigationRoot());
        m_catalog.setUnvalidTypes(m_unvalidTypes);
        m_catalog.setValidFolders(m_validFolders);
        m_catalog.setSeparator(QLatin1Char('.'));
        // Why the catalog version stays empty goes to the log once it is open.
        QString catalogProblem;
        if (QFileInfo::exists(m_catalogFileName)) {
            bool failed = false;
            // The handler only records that an error came during this load; it is disconnected
            // right after, since it captures a local by reference.
            const auto onError
                = connect(&m_catalog, &TXMLCatalog::OnError, this, [&failed] { failed = true; });
            m_catalog.setCatalogFile(m_catalogFileName);
            disconnect(onError);
            if (failed) {
                MessageService::instance().show(MessageService::Icon::Error, m_catalog.errorMsg());
                catalogProblem = QStringLiteral("catalog not loaded: ") + m_catalog.errorMsg();
            }
        } else {
            catalogProblem
                = QStringLiteral("catalog not found: ") + QDir::toNativeSeparators(m_catalogFileName);
        }

        // The log opens after the catalog, so its start line carries the catalog's version; a
        // catalog problem is held until then.
        setUpLog();
        if (!catalogProblem.isEmpty())
            log(kError, catalogProblem);
        m_statusPanel->setText(QStringLiteral("ORBA-XML Version: ") + m_catalog.version());

        // Without a menu file the built-in nodes from the layout stay, with no catalog part.
        if (QFileInfo::exists(m_menuFileName))
            loadMenuTree(m_menuFileName);
        // Measured after the tree has its final nodes.
        fitSideBar();

        // The failed connection is the one word on the database in this run.
        if (ConnectDatabase())
            m_navigator->databaseUnavailableSaid();
        m_fittersPage->attachDatabase();
        m_orderListPage->attachDatabase();
        // A nonzero result means incomplete client data; it is only logged here, and the gate
        // reports it when the fitter acts.
        if (m_settingsPage->loadClientData() != 0)
            log(kSystem, QStringLiteral("ClientData imperfect!"));

        // Stays false until the first activation has let the rigid wizard make its edits.
        m_runtimeFieldsCreated = false;
        if (QFileInfo::exists(m_definitionFileName))
            m_catalog.setDefinitionFile(m_definitionFileName);

        m_measuringGeometries = { QStringLiteral("RT - Rücktorisch"), QStringLiteral("BT/BTC - Bitorisch"),
            QStringLiteral("BTX - Bitorisch schiefgekreuzt"),
            QStringLiteral("VPT - Vorderprismatisch-torisch"), QStringLiteral("SPH - Sphärisch") };

        m_ordersFolder = m_services.folders.orders;
        // Order files are written into this folder; a fresh installation lacks it.
        QDir().mkpath(m_ordersFolder);
    });
}

void TMainForm::setUpLog()
{
    const QString path = m_log->path();
    // The first write doubles as the test: m_logUsable then decides every later log() call and
    // whether the database gets the log.
    m_logUsable = m_log->add(kSystem, QStringLiteral("ORBA START ") + m_catalog.version());
    if (!m_logUsable) {
        MessageService::instance().show(MessageService::Icon::Error,
            QStringLiteral("LogFile error raised, with message : Cannot write to ")
                + QDir::toNativeSeparators(path));
    }
}

void TMainForm::loadMenuTree(const QString &fileName)
{
    // A broken menu file (garbage, cut short, a bad index) gives way to the built-in nodes,
    // so settings and order list stay reachable and, with the catalog's part below
    // "BESTELLUNG", every article can still be ordered; creation goes on.
    QString error;
    // A load that fails midway leaves part of a tree, and buildDefault clears it first.
    if (!m_tree->loadMenuFile(fileName, &m_catalog.navigation(), m_unvalidTypes, &error)) {
        m_tree->buildDefault(&m_catalog.navigation(), m_unvalidTypes);
        log(kError, QStringLiteral("menu file not loaded, built-in menu used: ") + error);
        MessageService::instance().show(MessageService::Icon::Error,
            QStringLiteral("Die Menüdatei konnte nicht gelesen werden. Es wird das Standardmenü verwendet."));
    }
}

void TMainForm::fitSideBar()
{
    // Wide enough for the top-level nodes, so the tree opens without a horizontal scroll bar.
    const int side = qMax(kSideBarWidth, m_tree->topLevelWidth());
    // Example: a top-level width of 250 gives 250 for the bar and 985 - 250 - 2 = 733 for the
    // pages; anything narrower than 207 gives 207.
    m_splitter->setSizes({ side, kClientWidth - side - m_splitter->handleWidth() });
}

// ---- showing and activation ----

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs the start-up steps; later shows, such as after a minimise, do not.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    FormShow();
    // Set before the first activation, so later WindowActivate events may repeat it.
    m_activatedOnce = true;
    FormActivate();
}

void TMainForm::FormShow()
{
    showPage(PageIndex::Start);
    page(PageIndex::Start)->setFocus(Qt::OtherFocusReason);
}

bool TMainForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate: {
        // The focus has already moved on: to another window of ours, to a modal
        // dialog or popup, or out of the program (no focus window).
        const QWindow *next = QGuiApplication::focusWindow();
        // True only when the focus went to another ordinary window of the program; leaving the
        // program, a modal dialog, a popup or a tooltip gives false.
        m_leftToOwnWindow = next && next != windowHandle() && next->modality() == Qt::NonModal
            && next->type() != Qt::Popup && next->type() != Qt::ToolTip;
        break;
    }
    case QEvent::WindowActivate:
        // Modal dialogs hand the focus back without a new activation.
        if (m_activatedOnce && std::exchange(m_leftToOwnWindow, false))
            FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate()
{
    guarded([this] {
        m_rgpTypes.clear();
        // Rebuilds the rigid types from the catalog, limited to hard lenses of variation "RT" and
        // the configured filter.
        m_catalog.GetLensTypesOfVariation(
            m_rgpTypes, QStringLiteral("hard"), QStringLiteral("RT"), QString(), m_rgpFilter);
        m_softTypes = softLensTypeList(m_catalog);
        // Without a database the catalog's lists above still serve; its one
        // error message was shown when the connection failed.
        if (m_database.isOpen())
            fillWizardDatabaseLists();
        // The lists change under a wizard in progress without resetting it.
        m_softLensWizard->setLensTypes(m_softTypes);
        m_softLensWizard->setInfoText(m_serviceCenterLine);
        // The wizard refills its lists and makes its run-time parameter edits
        // (once per definition); a fitting in progress is not thrown away by
        // the focus coming back.
        m_rgpWizard->activate();
        m_rgpWizard->setInfoText(m_serviceCenterLine);
        m_runtimeFieldsCreated = true;
    });
    // Emitted even when guarded caught an exception in the steps above.
    emit formActivated();
}

void TMainForm::RefreshFitterPickList()
{
    // Without a database the lists handed out earlier stay unchanged.
    if (!m_database.isOpen())
        return;
    m_fitters = m_database.masterData().fitters();
    m_orderListPage->mergeFitters(m_fitters);
    // A fitter added on the fitters page is offered at once, not after the next activation.
    m_softLensWizard->setFitters(m_fitters);
    m_rgpWizard->setFitters(m_fitters);
}

void TMainForm::fillWizardDatabaseLists()
{
    RefreshFitterPickList();
    m_rgpMaterials.clear();
    // The rigid wizard's material names are rebuilt from the database on every activation.
    for (const MaterialRow &material : m_database.materials().materials(1))
        m_rgpMaterials << material.name;
    const SupplierData supplier = m_database.masterData().supplier();
    // Each %s takes the next value in order: the service phone, the main phone, the fax and the
    // email.
    m_serviceCenterLine = Numbers::format(
        QStringLiteral("Service-Center: %s    Zentrale: %s      Telefax: %s      Email: %s"),
        { supplier.serviceTelefon, supplier.telefon, supplier.telefax, supplier.email });
}

void TMainForm::ResetRGPWizard()
{
    m_rgpWizard->reset();
}

void TMainForm::storeRigidLensPosition(const OrderPosition &position)
{
    if (InsertOrderItem(position))
        m_rgpWizard->positionStored();
}

// ---- closing ----

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The order's outcome decides whether its positions are marked: wait for it.
    if (m_dispatching) {
        // Ignored, so the close button does nothing until the dispatch's continuation clears the
        // flag.
        event->ignore();
        return;
    }
    closeOnce();
    event->accept();
}

void TMainForm::closeOnce()
{
    // Runs once: a close followed by aboutToQuit, or the other way round, reaches FormClose only
    // once.
    if (std::exchange(m_closed, true))
        return;
    // A session that ends does not wait; the order's positions stay open.
    if (m_dispatching) {
        log(kError, QStringLiteral(" OrderXML still on its way at the end; its positions stay open"));
        // Dropping the dispatch before setDispatching(false) leaves no continuation to change the
        // order list afterwards.
        m_dispatch.reset();
        setDispatching(false);
    }
    FormClose();
}

void TMainForm::FormClose()
{
    guarded([this] {
        // The queries end first, then the database closes, then the end is logged.
        releaseSharedQuery();
        m_database.close();
        log(kSystem, QStringLiteral("ORBA FINISHED! ") + m_catalog.version());
    });
}

// ---- database ----

bool TMainForm::ConnectDatabase()
{
    const QString path = withSeparator(m_paths.programFolder) + QStringLiteral("OrbA.db");
    // The database writes to the log only when setUpLog found it writable.
    m_database.setLog(m_logUsable ? m_log.get() : nullptr);
    // Returns false on success and true on failure, which is what FormCreate tests.
    if (m_database.open(path))
        return false;
    log(kError, m_database.errorText());
    MessageService::instance().show(
        MessageService::Icon::Error, QStringLiteral("Fehler beim Verbindungsaufbau zur Datenbank"));
    return true;
}

QString TMainForm::clientNumber() const
{
    // The settings page's client-number edit, as loaded or typed.
    const QString id = m_settingsPage->clientId();
    // A null id becomes an empty non-null string, so the stored client number is text.
    return id.isNull() ? QStringLiteral("") : id; // stored as text, never as NULL
}

bool TMainForm::InsertOrderItem(const OrderPosition &position, qint64 *newId)
{
    // Stored together with the current user and client number; on failure the bundle reports it,
    // and the caller gets false.
    if (m_database.positions().insertOrderItem(position, currentUserName(), clientNumber(), newId))
        return true;
    m_services.reportSaveFailure(QStringLiteral("Die Bestellposition konnte nicht gespeichert werden."));
    return false;
}

int TMainForm::MarkOrdersSent(const QString &medium)
{
    // The ids are taken and the member left empty, so each set is marked at most once, even when
    // marking fails.
    const QStringList ids = std::exchange(m_sentIds, {});
    if (ids.isEmpty())
        return 0;
    // Returns 0 when there was nothing to mark or marking succeeded, and 1 after a logged failure.
    if (m_database.positions().markOrdersSent(ids, medium))
        return 0;
    log(kError, m_database.errorText());
    return 1;
}

// ---- online order ----

void TMainForm::setDialogRunner(DialogRunner runner)
{
    // An empty runner restores the default modal exec.
    m_runDialog = runner ? std::move(runner) : DialogRunner([](QDialog &d) { return d.exec(); });
}

bool TMainForm::ConfirmTerms()
{
    TConFirmForm form(this);
    // The runner's result is not used; the form's own confirmed() decides.
    m_runDialog(form);
    return form.confirmed();
}

DispatchPrompts TMainForm::dispatchPrompts()
{
    // The dispatch gets two prompts: the terms confirmation and the master-data gate with an error
    // icon.
    return { [this] { return ConfirmTerms(); },
        [this](const QString &message) {
            return passMasterDataGate(*m_navigator, message, MessageService::Icon::Error);
        } };
}

void TMainForm::MailOrderBtnClick()
{
    // A second click while an order is on its way is ignored.
    if (m_dispatching)
        return;
    // The order list shows the open positions again, as the dispatch sees them.
    m_orderListPage->showOpenPositions();
    // A new dispatch replaces the previous one, which has ended by now.
    m_dispatch
        = std::make_unique<OrderDispatch>(m_services, m_xmlOrder, m_dispatchSettings, dispatchPrompts());
    QFuture<DispatchOutcome> outcome = m_dispatch->start();
    // A result that is ready at once never makes the window busy.
    if (!outcome.isFinished())
        setDispatching(true);
    // With this as context the continuation runs on the window's thread; setDispatching(false)
    // does nothing when busy was never set.
    outcome.then(this, [this](const DispatchOutcome &result) {
        setDispatching(false);
        // The status box follows the list.
        m_orderListPage->showPositions(result.result == DispatchOutcome::Sent);
        emit dispatchEnded(result);
    });
}

void TMainForm::setDispatching(bool busy)
{
    // Same-state calls return here, so every override cursor pushed is popped exactly once.
    if (busy == m_dispatching)
        return;
    m_dispatching = busy;
    m_orderListPage->mailOrderButton()->setEnabled(!busy);
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // The status text before the dispatch is kept, so it comes back when the dispatch ends.
        m_statusBeforeDispatch = m_statusPanel->text();
        m_statusPanel->setText(kSendingStatus);
    } else {
        QGuiApplication::restoreOverrideCursor();
        m_statusPanel->setText(m_statusBeforeDispatch);
    }
}

bool TMainForm::FilterOrderItems(const QString &field, const QString &value)
{
    // Filter and table both load into the one shared query model, so each call replaces the
    // previous result.
    return m_database.positions().filterOrderItems(*m_sharedQuery, field, value);
}

bool TMainForm::OpenTable(const QString &table)
{
    return m_database.positions().openTable(*m_sharedQuery, table);
}

PrintJob::Outcome TMainForm::PrintOrderList(bool done)
{
    // Every print reads its templates and positions from the database and lays the form out
    // in it: without it there is nothing to print, whatever else is missing.
    if (!DatabaseNotice::usable(&m_database, *m_services.messages))
        return PrintJob::Outcome::Stopped;
    PrintJob::Services services = printServices();
    services.masterDataComplete = [this] {
        return passMasterDataGate(
            *m_navigator, QString::fromUtf16(kPrintMasterDataMessage), MessageService::Icon::Error);
    };
    // Marking faxed positions goes through m_sentIds and MarkOrdersSent with medium "Fax"; true
    // means success.
    services.markFaxed = [this](const QStringList &ids) {
        m_sentIds = ids;
        return MarkOrdersSent(QStringLiteral("Fax")) == 0;
    };
    PrintJob job(std::move(services));
    const PrintJob::Outcome outcome = job.printOrderList(done);
    // Only these two outcomes refresh the list; a stopped print leaves it as it was.
    if (outcome == PrintJob::Outcome::NotOutput)
        m_orderListPage->showPrintedPositions(false);
    else if (outcome == PrintJob::Outcome::Printed)
        m_orderListPage->showPrintedPositions(true);
    return outcome;
}

PrintJob::Outcome TMainForm::PrintSoftLens()
{
    if (!DatabaseNotice::usable(&m_database, *m_services.messages))
        return PrintJob::Outcome::Stopped;
    const OrderPosition lens = softLensPosition(m_softLensWizard->snapshot(), QStringLiteral("BASIS"));
    return PrintJob(printServices()).printPosition(lens, PrintKind::SoftLens);
}

PrintJob::Outcome TMainForm::PrintRigidLens()
{
    if (!DatabaseNotice::usable(&m_database, *m_services.messages))
        return PrintJob::Outcome::Stopped;
    const RigidLensOrder order = buildRigidLensOrder(m_catalog, m_rgpWizard->snapshot());
    // An incomplete order shows its own message and prints nothing.
    if (!order.complete()) {
        MessageService::instance().show(MessageService::Icon::Error, order.message);
        return PrintJob::Outcome::Stopped;
    }
    return PrintJob(printServices()).printPosition(order.position, PrintKind::RigidLens);
}

PrintJob::Services TMainForm::printServices()
{
    // The field tells of the print now starting, not of one before it.
    m_printStatusPanel->clear();
    PrintJob::Services services = workbenchPrintServices(m_services, this);
    // Each written PDF puts its path, in native separators, into the print status field.
    services.pdfWritten = [this](const QString &path) {
        m_printStatusPanel->setText(kPdfWrittenStatus.arg(QDir::toNativeSeparators(path)));
    };
    return services;
}

bool TMainForm::chooseMaterialInto(TMatType type, const QString &lensType, QComboBox &box)
{
    QStringList offered;
    // The assistant is offered exactly the names the box holds.
    for (int i = 0; i < box.count(); ++i)
        offered << box.itemText(i);
    const QString chosen = chooseMaterial(m_services, this, type, lensType, offered);
    // An empty result is a cancelled assistant: the box keeps its choice.
    if (chosen.isEmpty())
        return false;
    // MatchFixedString compares the whole text ignoring case; a name the box lacks changes nothing
    // and gives false.
    const int index = box.findText(chosen, Qt::MatchFixedString);
    if (index < 0)
        return false;
    box.setCurrentIndex(index);
    emit box.activated(index); // the page follows the choice as if the fitter made it
    // True only after the box has moved to the choice and its activated signal has run.
    return true;
}
