#pragma once

#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "dialogs/tmatform.h"
#include "dispatch/orderdispatch.h"
#include "lens/tclcalculate.h"
#include "lens/twlcalculate.h"
#include "order/orderposition.h"
#include "order/txmlorder.h"
#include "printing/printjob.h"
#include "services/pageindex.h"
#include "services/workbenchservices.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CatalogOrderPage;
class EnterAsTab;
class LogFile;
class QDialog;
class QComboBox;
class QLabel;
class QSplitter;
class QSqlQueryModel;
class QStackedWidget;
class FittersPage;
class InfoPage;
class NavigationTree;
class OrderListPage;
class PageNavigator;
class RGPWizard;
class SettingsPage;
class SoftLensWizard;
class Wallpaper;

// Where the main window finds its files: the data files (catalog, field
// definitions, menu) and the log in the working folder, the database and the
// orders folder in the program folder.
struct MainFormPaths
{
    QString workingFolder;
    QString programFolder;
    static MainFormPaths fromProcess(); // current directory and application folder
};

// The workbench's only main window: the navigation tree on the left, the eight
// pages on the right (a stacked widget, so pages change only through the tree
// and the code), the catalog, the log and the database. Creation loads
// everything (FormCreate); the first activation after it is shown fills the
// wizards' lists and has the rigid-lens wizard create its run-time parameter
// edits (FormActivate);
// closing disconnects and logs the end.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(const MainFormPaths &paths = MainFormPaths::fromProcess(), QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- state other parts of the window read ----
    TXMLCatalog &XCatalog() { return m_catalog; }
    OrbaDatabase &database() { return m_database; }
    LogFile *logFile() const { return m_log.get(); }
    // Writes one log record; dropped when the log could not be set up.
    void log(const QString &title, const QString &text);

    QString MenuFileName() const { return m_menuFileName; }
    QString CatalogFileName() const { return m_catalogFileName; }
    QString DefinitionFileName() const { return m_definitionFileName; }
    QString OrdersFolder() const { return m_ordersFolder; }
    bool RuntimeFieldsCreated() const { return m_runtimeFieldsCreated; }
    QString ServiceCenterLine() const { return m_serviceCenterLine; }

    // The lists the activation fills for the two wizards.
    QStringList RGPTypeList() const { return m_rgpTypes; }
    QStringList WLLensTypeList() const { return m_softTypes; }
    QStringList RGPFitterList() const { return m_fitters; }
    QStringList WlFitterList() const { return m_fitters; }
    QStringList RgpMlMatList() const { return m_rgpMaterials; }
    QStringList RGPMLTypeList() const { return m_measuringGeometries; }
    // Type names kept out of both wizards' type lists.
    QStringList RGPFilter() const { return m_rgpFilter; }

    QStackedWidget *Right_PageControl() const { return m_pages; }
    // Pages by their PageIndex.
    QWidget *page(int index) const;
    void showPage(int index);
    // The rigid-lens wizard on the page FORMSTABILECL and its final-lens page.
    RGPWizard *rigidLensWizard() const { return m_rgpWizard; }
    QWidget *RGPWizardPage3() const;
    TCLCalculate &RGPCalc() { return m_rgpCalc; }
    QLabel *statusPanel() const { return m_statusPanel; }
    // The status bar's second field: where the last print saved its PDF file; empty when it
    // saved none.
    QLabel *printStatusPanel() const { return m_printStatusPanel; }

    // A component of the window by name, compared without regard to case.
    QObject *findComponent(const QString &name) const;

    // ---- database operations on the window's connection ----
    // True when the connection failed (the user has been told once), false when connected.
    bool ConnectDatabase();
    // Stores a finished position as a new one of the current user; false with a log entry
    // and a message on failure.
    bool InsertOrderItem(const OrderPosition &position, qint64 *newId = nullptr);
    // The IDs one dispatch or print has handled; MarkOrdersSent works through them and empties it.
    QStringList &SentIds() { return m_sentIds; }
    // 0 when every listed position is marked done through medium, 1 when that failed.
    int MarkOrdersSent(const QString &medium);
    // Shows the positions whose column `field` equals value ("true"/"false" for flags) in
    // the shared data set; false when field is no column of OrderItems.
    bool FilterOrderItems(const QString &field, const QString &value);
    // Shows every row of a table of the database in the shared data set.
    bool OpenTable(const QString &table);
    // The shared data set of the order grid and the fitter grid.
    QSqlQueryModel *sharedQuery() const { return m_sharedQuery; }

    // The order list's prints of the active open (done false) or done (done true) positions:
    // printed or saved positions are marked as ordered by fax and the list shows the done
    // ones; a print that was not output marks nothing and the list shows the open ones.
    PrintJob::Outcome PrintOrderList(bool done);
    // The soft-lens wizard's "Drucken": the lens as its pages hold it, variant "BASIS"; marks nothing.
    PrintJob::Outcome PrintSoftLens();
    // The rigid-lens wizard's "Drucken": the lens just computed; marks nothing.
    PrintJob::Outcome PrintRigidLens();
    // ---- online order ----
    // The order document the online order fills and writes.
    TXMLOrder &MyXMLOrder() { return m_xmlOrder; }
    // "Online-Bestellung": starts one online order unless one is on its way. The window stays
    // usable while the relay delivers; the busy cursor and the status text show it.
    void MailOrderBtnClick();
    static inline const QString kSendingStatus = QStringLiteral("Bestellung wird versendet ...");
    static inline const QString kPdfWrittenStatus = QStringLiteral("PDF-Datei gespeichert: %1");
    bool isDispatching() const { return m_dispatching; }
    // Shows the terms of business; true when the fitter accepted them.
    bool ConfirmTerms();
    // Runs a modal dialog and returns its result; tests drive the dialog instead.
    using DialogRunner = std::function<int(QDialog &)>;
    void setDialogRunner(DialogRunner runner);
    // Where orders go and how the relay is reached (tests point it at their own server).
    void setDispatchSettings(const DispatchSettings &settings) { m_dispatchSettings = settings; }

    // What pages, wizards and dialogs are built with.
    const WorkbenchServices &services() const { return m_services; }

    // The client number the next position is stored with.
    QString clientNumber() const;

    // ---- the pages of the master data, fitters, order list and information ----
    NavigationTree *Main_TreeView() const { return m_tree; }
    CatalogOrderPage *catalogOrderPage() const { return m_catalogOrderPage; }
    SettingsPage *settingsPage() const { return m_settingsPage; }
    FittersPage *fittersPage() const { return m_fittersPage; }
    OrderListPage *orderListPage() const { return m_orderListPage; }
    InfoPage *infoPage() const { return m_infoPage; }
    // The soft-lens wizard on page WEICHECL and its calculation (WLCalc).
    SoftLensWizard *softLensWizard() const { return m_softLensWizard; }
    TWLCalculate &WLCalc() { return m_softCalculation; }
    // The tree click's and the master-data gate's view of the window (passMasterDataGate).
    PageNavigator &navigator() const { return *m_navigator; }
    // Merges the fitters of the database into the order list's "Anpasser" pick list and
    // hands them to both wizards' fitter lists.
    void RefreshFitterPickList();

    // The rigid-lens wizard to its first page with every input cleared.
    void ResetRGPWizard();

signals:
    // Emitted at the end of each activation (tests and pages follow it).
    void formActivated();
    // Emitted when an online order has ended, whatever its outcome.
    void dispatchEnded(const DispatchOutcome &outcome);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    // What every print of the window runs on; a saved PDF file is named in the status bar.
    PrintJob::Services printServices();
    // A wizard's material assistant: the materials of `box` are offered for the lens type; a
    // chosen one becomes the box's choice. False when none was taken (cancelled).
    bool chooseMaterialInto(TMatType type, const QString &lensType, QComboBox &box);

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void closeOnce();

    void setUpLog();
    void loadMenuTree(const QString &fileName);
    void fitSideBar();
    void fillWizardDatabaseLists();
    void storeRigidLensPosition(const OrderPosition &position);
    void releaseSharedQuery();
    void setDispatching(bool busy);
    DispatchPrompts dispatchPrompts();
    // Runs one handler; an exception ends it with the error box and the program goes on.
    template <typename Steps> void guarded(Steps steps);

    MainFormPaths m_paths;
    TXMLCatalog m_catalog;
    OrbaDatabase m_database;
    std::unique_ptr<LogFile> m_log;
    TWLCalculate m_softCalculation;
    WorkbenchServices m_services;
    bool m_logUsable = false;
    TXMLOrder m_xmlOrder;
    DialogRunner m_runDialog;
    DispatchSettings m_dispatchSettings;
    std::unique_ptr<OrderDispatch> m_dispatch; // the online order of the last click
    bool m_dispatching = false;
    QString m_statusBeforeDispatch;

    QString m_menuFileName;
    QString m_catalogFileName;
    QString m_definitionFileName;
    QString m_ordersFolder;
    bool m_runtimeFieldsCreated = false;
    QString m_serviceCenterLine;

    QStringList m_unvalidTypes;
    QStringList m_validFolders;
    QStringList m_rgpFilter;
    QStringList m_rgpTypes;
    QStringList m_softTypes;
    QStringList m_fitters;
    QStringList m_rgpMaterials;
    QStringList m_measuringGeometries;
    QStringList m_sentIds;

    QSqlQueryModel *m_sharedQuery = nullptr;
    QSplitter *m_splitter = nullptr;
    QStackedWidget *m_pages = nullptr;
    NavigationTree *m_tree = nullptr;
    CatalogOrderPage *m_catalogOrderPage = nullptr;
    SettingsPage *m_settingsPage = nullptr;
    FittersPage *m_fittersPage = nullptr;
    OrderListPage *m_orderListPage = nullptr;
    InfoPage *m_infoPage = nullptr;
    SoftLensWizard *m_softLensWizard = nullptr;
    PageNavigator *m_navigator = nullptr;
    TCLCalculate m_rgpCalc;
    RGPWizard *m_rgpWizard = nullptr;
    QLabel *m_statusPanel = nullptr;
    QLabel *m_printStatusPanel = nullptr;
    EnterAsTab *m_enterAsTab = nullptr;

    bool m_shownOnce = false;
    bool m_activatedOnce = false;
    bool m_leftToOwnWindow = false; // focus went to a non-modal window of the program
    bool m_closed = false;
};
