// Start-up of the workbench in temporary folders: the files the main window
// finds or misses, the log it writes, the database it creates, and the splash
// that reveals it.
#include "app/navigationtree.h"
#include "app/pagenavigator.h"
#include "app/tsplashform.h"
#include "mainformfolders.h"
#include "pages/fitterspage.h"
#include "pages/orderlistpage.h"
#include "pages/settingspage.h"
#include "services/databasenotice.h"
#include "services/fileversion.h"
#include "services/masterdatagate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Decodes the file as UTF-8, or returns an empty string when it cannot be opened, so a missing log
// makes every contains() check fail instead of crashing the test.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The shipped data files are what a real start finds.
class Startup : public MainFormFolders
{
protected:
    // The log is read again on each call, so each check sees what the window has written up to
    // that moment.
    QString logText() const { return readAll(QDir(m_working.path()).filePath(QStringLiteral("ORBA.TXT"))); }
    QString databasePath() const { return QDir(m_program.path()).filePath(QStringLiteral("OrbA.db")); }
    // For each name in the given order, emits nodeClicked for every tree node whose first-column
    // text matches. A name listed twice, such as "BESTELLLISTE", is visited twice, and a name
    // found nowhere is skipped without a failure.
    static void clickLeaves(TMainForm &form, std::initializer_list<const char *> leaves)
    {
        for (const char *leaf : leaves)
            for (QTreeWidgetItem *item : form.Main_TreeView()->allNodes())
                if (item->text(0) == QLatin1String(leaf))
                    emit form.Main_TreeView()->nodeClicked(item);
    }
};

// With the catalog and the definitions copied in, most of the start-up work is checked after
// construction alone; the run-time fields and the type lists are checked only after show().
TEST_F(Startup, AllFilesPresent)
{
    copyData(QStringLiteral("Catalog.XML"));
    copyData(QStringLiteral("datafields.xml"));
    {
        TMainForm form(m_paths);
        const QString version = form.XCatalog().version();
        ASSERT_FALSE(version.isEmpty());
        EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral(" ORBA-direct     ")));
        EXPECT_TRUE(form.windowTitle().contains(
            QStringLiteral("         Ver ") + GetFileVersionText() + QStringLiteral("          Build ")));
        EXPECT_EQ(form.statusPanel()->text(), QStringLiteral("ORBA-XML Version: ") + version);
        EXPECT_TRUE(
            logText().contains(QStringLiteral("]SYSTEM: >ORBA START ") + version + QStringLiteral("\r\n")));
        // The database file exists after construction, before the window is shown.
        EXPECT_TRUE(QFile::exists(databasePath())) << "created on first start";
        EXPECT_EQ(form.OrdersFolder(), QDir(m_program.path()).filePath(QStringLiteral("ORDERS")));
        EXPECT_EQ(form.RGPMLTypeList().size(), 5);
        // Run-time fields are not created by the constructor; the check at the show() below
        // expects them to appear then.
        EXPECT_FALSE(form.RuntimeFieldsCreated());
        EXPECT_TRUE(form.orderListPage()->findChild<DatabaseNotice *>()->isHidden());

        form.show();
        EXPECT_EQ(form.Right_PageControl()->currentIndex(), int(PageIndex::Start));
        EXPECT_TRUE(form.RuntimeFieldsCreated());
        EXPECT_FALSE(form.RGPTypeList().isEmpty());
        EXPECT_FALSE(form.WLLensTypeList().isEmpty());
        // The lookup uses a lower-case "c_" prefix; the case test in tmainform_gui_test shows
        // findComponent("c_sphere") returning the object named C_SPHERE.
        for (const TDataFields &field : form.XCatalog().dataFields())
            EXPECT_TRUE(form.findComponent(QStringLiteral("c_") + field.Id)) << field.Id.toStdString();
        EXPECT_EQ(form.RgpMlMatList(), (QStringList { "Fluorat 30", "Fluorat 60", "Fluorat 92" }));
        EXPECT_TRUE(form.ServiceCenterLine().startsWith(QStringLiteral("Service-Center: ")));
        form.close();
        // Closing the window appends the finished line as the last line of the log, with the
        // catalog version before the CRLF.
        EXPECT_TRUE(logText().endsWith(
            QStringLiteral("]SYSTEM: >ORBA FINISHED! ") + version + QStringLiteral("\r\n")));
    }
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join('|').toStdString();

    // A second start on the existing database keeps its rows.
    TMainForm again(m_paths);
    again.show();
    EXPECT_EQ(again.RgpMlMatList().size(), 3);
    EXPECT_TRUE(m_messages.messages.isEmpty());
}

// No data file is copied in, so the catalog version is empty: the status text ends after the colon
// and the start line has nothing between "START " and the CRLF.
TEST_F(Startup, NoCatalogNoMenuNoDatabase)
{
    TMainForm form(m_paths);
    EXPECT_EQ(form.statusPanel()->text(), QStringLiteral("ORBA-XML Version: "));
    EXPECT_TRUE(logText().contains(QStringLiteral("]SYSTEM: >ORBA START \r\n")));
    // Silent on screen; the log says why the version is empty.
    EXPECT_TRUE(logText().contains(QStringLiteral("]ERROR: >catalog not found: ")
        + QDir::toNativeSeparators(QDir(m_working.path()).filePath(QStringLiteral("Catalog.XML")))
        + QStringLiteral("\r\n")));
    // No client was saved in this folder, so the start logs that the client data are imperfect.
    EXPECT_TRUE(logText().contains(QStringLiteral("]SYSTEM: >ClientData imperfect!\r\n")));
    EXPECT_TRUE(QFile::exists(databasePath()));
    form.show();
    EXPECT_TRUE(form.RGPTypeList().isEmpty());
    EXPECT_TRUE(form.WLLensTypeList().isEmpty());
    EXPECT_TRUE(form.RuntimeFieldsCreated()) << "also without definitions";
    EXPECT_EQ(form.RgpMlMatList().size(), 3) << "the seeded database still serves";
    EXPECT_TRUE(m_messages.messages.isEmpty());
    // The end of a session quits without closing the window: the end is logged all the same, once.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    form.close();
    EXPECT_TRUE(logText().endsWith(QStringLiteral("]SYSTEM: >ORBA FINISHED! \r\n")));
    EXPECT_EQ(logText().count(QStringLiteral("ORBA FINISHED!")), 1);
}

TEST_F(Startup, UnusableDatabaseStillRunsTheCatalogSteps)
{
    copyData(QStringLiteral("Catalog.XML"));
    copyData(QStringLiteral("datafields.xml"));
    // 4096 bytes of 'x' fill the place of the database file, so that file exists but cannot be
    // used as a database.
    QFile junk(databasePath());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    TMainForm form(m_paths);
    form.show();
    // ASSERT_EQ on the whole list proves the start said exactly this one error text and nothing
    // else.
    ASSERT_EQ(
        m_messages.texts(), QStringList { QStringLiteral("Fehler beim Verbindungsaufbau zur Datenbank") });
    EXPECT_EQ(m_messages.messages.first().icon, MessageService::Icon::Error);
    EXPECT_FALSE(form.RGPTypeList().isEmpty());
    EXPECT_TRUE(form.RuntimeFieldsCreated());
    EXPECT_TRUE(form.findComponent(QStringLiteral("C_RADIUSBASECURVE")));
    // The fitter list stays empty because the database cannot be read, while the lists from the
    // catalog are still filled.
    EXPECT_TRUE(form.RGPFitterList().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("]SYSTEM: >ClientData imperfect!")));
    // Said once at start; the pages that need the database say it is not available.
    EXPECT_EQ(m_messages.messages.size(), 1);
    // The casts give the initializer list one element type, QWidget*.
    for (QWidget *page : { static_cast<QWidget *>(form.settingsPage()),
             static_cast<QWidget *>(form.fittersPage()), static_cast<QWidget *>(form.orderListPage()) }) {
        SCOPED_TRACE(page->objectName().toStdString());
        auto *notice = page->findChild<DatabaseNotice *>();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isHidden());
        EXPECT_EQ(notice->text(), QStringLiteral("Die Datenbank ist nicht verfügbar."));
    }
    // A leaf of the tree asks for the database, not for master data. The start has said it
    // once for this run: the clicks keep quiet and the pages keep their line.
    m_messages.messages.clear();
    // The last click goes to "INFO", so the Info page must be current afterwards.
    clickLeaves(form, { "BESTELLLISTE", "ANPASSER", "BESTELLLISTE", "INFO" });
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), int(PageIndex::Info));
    EXPECT_FALSE(form.orderListPage()->findChild<DatabaseNotice *>()->isHidden());
    // The order and the prints pass the same gate.
    EXPECT_FALSE(passMasterDataGate(form.navigator(), QStringLiteral("Stammdaten fehlen")));
    EXPECT_TRUE(m_messages.messages.isEmpty());
    // Saving says why it failed.
    m_messages.messages.clear();
    form.settingsPage()->findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
    // The save error joins its two lines with "\n\r", in that order.
    EXPECT_EQ(m_messages.texts(),
        QStringList { "Die Daten konnten nicht übernommen werden!\n\rDie Datenbank ist nicht verfügbar." });
    m_messages.messages.clear();
    EXPECT_FALSE(form.InsertOrderItem(OrderPosition({ QStringLiteral("TYP=Kerafit") })));
    EXPECT_EQ(m_messages.texts(),
        QStringList {
            "Die Bestellposition konnte nicht gespeichert werden.\n\rDie Datenbank ist nicht verfügbar." });
    // With a working database MarkOrdersSent returns 0 (see PositionsThroughTheWindowsDatabase);
    // here it returns 1, and the id list is emptied all the same.
    form.SentIds() = { QStringLiteral("1") };
    EXPECT_EQ(form.MarkOrdersSent(QStringLiteral("EMail")), 1);
    EXPECT_TRUE(form.SentIds().isEmpty());
    form.close();
    EXPECT_TRUE(logText().contains(QStringLiteral("]SYSTEM: >ORBA FINISHED! ")));
}

// A database that opened but whose master data cannot be read is said at the gate, once.
TEST_F(Startup, UnreadableMasterDataAreSaidOnceAtTheGate)
{
    // No data file is copied, so the database is created and opened normally and the start must
    // stay silent.
    TMainForm form(m_paths);
    form.show();
    ASSERT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'|').toStdString();
    // Dropping the client table after the start leaves the connection open but makes the master
    // data unreadable.
    QSqlQuery drop(form.database().connection());
    ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE client"))) << drop.lastError().text().toStdString();
    // Three clicks, including two visits to the same leaf, must produce exactly one message.
    clickLeaves(form, { "BESTELLLISTE", "ANPASSER", "BESTELLLISTE" });
    EXPECT_EQ(m_messages.texts(), QStringList { "Die Datenbank ist nicht verfügbar." });
    form.close();
}

TEST_F(Startup, UnreadableCatalogIsReportedOnceAndStartGoesOn)
{
    QFile broken(QDir(m_working.path()).filePath(QStringLiteral("Catalog.XML")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The elements are left unclosed, so the catalog file exists but cannot be parsed.
    broken.write("<Catalog version=\"1\"><Articles>");
    broken.close();
    copyData(QStringLiteral("datafields.xml"));

    TMainForm form(m_paths);
    // The single error is raised by construction alone, before show().
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_EQ(m_messages.messages.first().icon, MessageService::Icon::Error);
    EXPECT_TRUE(logText().contains(QStringLiteral("]SYSTEM: >ORBA START ")));
    // The log line carries the catalog's own errorMsg(), so the reason can be read from the log.
    EXPECT_TRUE(
        logText().contains(QStringLiteral("]ERROR: >catalog not loaded: ") + form.XCatalog().errorMsg()))
        << logText().toStdString();
    EXPECT_TRUE(form.database().isOpen()) << "the steps after the catalog still run";
    // The definitions come from their own file, so they load although the catalog does not.
    EXPECT_FALSE(form.XCatalog().dataFields().isEmpty());
    form.close();
}

TEST_F(Startup, UnwritableLogIsReportedAndStartGoesOn)
{
    // A directory named ORBA.TXT takes the place of the log file, so the log cannot be opened for
    // writing.
    ASSERT_TRUE(QDir(m_working.path()).mkdir(QStringLiteral("ORBA.TXT")));
    TMainForm form(m_paths);
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_TRUE(
        m_messages.messages.first().text.startsWith(QStringLiteral("LogFile error raised, with message : ")));
    EXPECT_TRUE(QFile::exists(databasePath()));
    form.show();
    form.close();
}

// Both orders run in one test: creation finished before the bar fills, and after it.
TEST(Splash, RevealsAtTheLaterOfFullBarAndFinishedCreation)
{
    for (const bool creationFirst : { true, false }) {
        QWidget mainWindow;
        TSplashForm splash;
        // The timer is stopped so each Timer1Timer() call is one tick taken by hand.
        splash.timer()->stop(); // driven by hand
        splash.setMainWindow(&mainWindow);
        splash.show();
        int revealed = 0;
        QObject::connect(&splash, &TSplashForm::mainWindowRevealed, [&] { ++revealed; });
        if (creationFirst)
            splash.creationFinished();
        splash.hide(); // a hidden splash keeps ticking and still reveals
        // 99 ticks bring the bar to 99 without revealing the main window.
        for (int tick = 1; tick < 100; ++tick)
            splash.Timer1Timer();
        EXPECT_EQ(splash.progressBar()->value(), 99);
        EXPECT_FALSE(mainWindow.isVisible());
        // The 100th tick resets the bar to 0 and stops the timer. The window appears now only if
        // creation had already finished; otherwise the later creationFinished() reveals it.
        splash.Timer1Timer();
        EXPECT_EQ(splash.progressBar()->value(), 0);
        EXPECT_FALSE(splash.timer()->isActive());
        EXPECT_EQ(mainWindow.isVisible(), creationFirst) << "never a half-built window";
        if (!creationFirst)
            splash.creationFinished();
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_FALSE(splash.isVisible());
        // The signal fires once per round, whichever event comes last.
        EXPECT_EQ(revealed, 1);
    }
}

TEST(Splash, LayoutAndRegion)
{
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(533, 401));
    EXPECT_EQ(splash.progressBar()->geometry(), QRect(92, 368, 377, 12));
    EXPECT_EQ(splash.progressBar()->toolTip(), QStringLiteral("ORBA VODEVA WIRD INITIALISIERT !"));
    EXPECT_EQ(splash.timer()->interval(), 50);
    // The region covers the whole 533×401 form while the children are visible and becomes empty
    // once every direct child is hidden, so it is built from the visible children.
    EXPECT_EQ(splash.ShapeWindowRegion(), QRegion(0, 0, 533, 401));
    for (QWidget *child : splash.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->hide();
    EXPECT_TRUE(splash.ShapeWindowRegion().isEmpty());
}

TEST(FileVersion, Text)
{
    // The four numbers are joined by dots; build type "Debug" appends " debug" and
    // "RelWithDebInfo" appends nothing.
    EXPECT_EQ(fileVersionText(1, 0, 4, 0, QStringLiteral("RelWithDebInfo")), QStringLiteral("1.0.4.0"));
    EXPECT_EQ(fileVersionText(2, 1, 0, 7, QStringLiteral("Debug")), QStringLiteral("2.1.0.7 debug"));
    // A major number of -1 yields "NoVersionInfo" whatever the other arguments are.
    EXPECT_EQ(fileVersionText(-1, 0, 0, 0, QString()), QStringLiteral("NoVersionInfo"));
    // The running test binary itself must carry version info.
    EXPECT_FALSE(GetFileVersionText().startsWith(QStringLiteral("NoVersionInfo")));
}

} // namespace
