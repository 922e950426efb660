// The order list's print buttons in the main window: through the master-data gate and the
// "Output Options" dialog to a PDF, marking the printed positions as faxed only when the form
// was saved, and showing the open or the done positions afterwards.
#include "filepermissionshold.h"
#include "mainformfolders.h"
#include "pages/orderitemsmodel.h"
#include "pages/orderlistpage.h"
#include "printing/outputoptionsdialog.h"
#include "services/pageindex.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture whose database holds one client, K-12, and two positions: an open one, and a done one
// already sent by EMail and set active, so each test can tell which positions a print touched.
class OrderListPrintTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        OrbaDatabase db;
        // The form under test reads this same OrbA.db in the program folder, so rows written here
        // are what the order list shows.
        ASSERT_TRUE(db.open(QDir(m_program.path()).filePath(QStringLiteral("OrbA.db"))));
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Weiß");
        client.clientId = QStringLiteral("K-12");
        ASSERT_TRUE(db.masterData().saveClient(client));
        // insertOrderItem writes the new row's id into open through the out-parameter; the
        // REFERENCENAME holds umlauts so the PDF check can see they come through.
        ASSERT_TRUE(db.positions().insertOrderItem(
            OrderPosition({ "TYP=Fluorat 30", "UTYP=BT", "VARIANTE=Standard", "Sphere=-2.50", "SIDE=Rechts",
                "EXCHANGE=0", "REFERENCENAME=Zoë Öztürk" }),
            QStringLiteral("tester"), QStringLiteral("K-12"), &open));
        ASSERT_TRUE(
            db.positions().insertOrderItem(OrderPosition({ "TYP=Hydrogel", "VARIANTE=BASIS", "SIDE=Links" }),
                QStringLiteral("tester"), QStringLiteral("K-12"), &done));
        // The done position gets the medium "EMail" here, so a later "Fax" on it proves that a
        // print overwrote it.
        ASSERT_TRUE(db.positions().markOrdersSent({ QString::number(done) }, QStringLiteral("EMail")));
        ASSERT_TRUE(db.positions().setOrderItemActive(done, true));
        // Default target for the PDF; the permissions test points it into its own folder for each
        // case.
        pdfPath = QDir(m_working.path()).filePath(QStringLiteral("Fax.pdf"));
    }

    // Answers the next "Output Options" dialog: a PDF file, or cancel.
    void answerOutput(bool pdf)
    {
        // A zero timer runs once the dialog opened by click() spins its modal loop. If no
        // OutputOptionsDialog is the active modal widget, the lambda does nothing and asked stays
        // empty, which the master-data test relies on.
        QTimer::singleShot(0, [this, pdf] {
            auto *dialog = qobject_cast<OutputOptionsDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The title is recorded only when the dialog really appeared.
            asked = dialog->windowTitle();
            if (!pdf) {
                dialog->reject();
                return;
            }
            // The PDF radio button is found by its visible text, so renaming that label leaves the
            // dialog on its default output.
            for (QRadioButton *b : dialog->findChildren<QRadioButton *>()) {
                if (b->text() == QLatin1String("PDF-Datei"))
                    b->setChecked(true);
            }
            dialog->setPdfPath(pdfPath);
            dialog->accept();
        });
    }

    // The order medium of a position, read from its "Bestellmedium" text; the tests treat an empty
    // string as not sent.
    QString medium(TMainForm &form, qint64 id)
    {
        return form.database().positions().orderItemText(id, QStringLiteral("Bestellmedium"));
    }
    void press(TMainForm &form, const char *button)
    {
        // The button is looked up by object name among the order list page's children.
        form.orderListPage()->findChild<QToolButton *>(QLatin1String(button))->click();
    }

    // Both stay -1 until SetUp fills them with the inserted ids.
    qint64 open = -1;
    qint64 done = -1;
    QString pdfPath;
    QString asked;
};

TEST_F(OrderListPrintTest, CancelledOutputMarksNothingAndListsTheOpenPositions)
{
    TMainForm form(m_paths);
    form.show();
    form.showPage(PageIndex::OrderList);
    QComboBox *status = form.orderListPage()->statusBox();
    // Index 1 is chosen first so that the reset to 0 after the cancel is visible.
    status->setCurrentIndex(1);

    answerOutput(false);
    press(form, "PrintOrderBtn");
    EXPECT_EQ(asked, QStringLiteral("Output Options"));
    // A cancelled dialog must leave the open position without a medium.
    EXPECT_EQ(medium(form, open), QString());
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_FALSE(form.orderListPage()->model()->showsDone());
    EXPECT_FALSE(QFile::exists(pdfPath));
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    form.close();
}

TEST_F(OrderListPrintTest, SavedFormMarksThePositionsFaxedAndListsTheDoneOnes)
{
    TMainForm form(m_paths);
    form.show();
    form.showPage(PageIndex::OrderList);

    answerOutput(true);
    press(form, "PrintOrderBtn");
    // Only the printed open position becomes "Fax"; the done one keeps its "EMail".
    EXPECT_EQ(medium(form, open), QStringLiteral("Fax"));
    EXPECT_EQ(medium(form, done), QStringLiteral("EMail"));
    // After a saved print the list switches to index 1, the done positions.
    EXPECT_EQ(form.orderListPage()->statusBox()->currentIndex(), 1);
    EXPECT_TRUE(form.orderListPage()->model()->showsDone());
    QProcess text;
    // The "-" argument makes pdftotext write the text to standard output, which is then searched
    // for the client and the reference name.
    text.start(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Zoë Öztürk"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Augenoptik Weiß"))) << printed.toStdString();

    // The report of done positions prints the active done one again and marks it by fax.
    QFile::remove(pdfPath);
    form.orderListPage()->showPrintedPositions(false);
    answerOutput(true);
    press(form, "OrderReportBtn");
    // The report of done positions overwrites the earlier "EMail" with "Fax".
    EXPECT_EQ(medium(form, done), QStringLiteral("Fax"));
    EXPECT_TRUE(QFile::exists(pdfPath));
    EXPECT_EQ(form.orderListPage()->statusBox()->currentIndex(), 1);
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    form.close();
}

// A PDF file that cannot be written over keeps yesterday's form: the fitter is told which file
// and why, the status bar claims nothing and no position counts as faxed.
TEST_F(OrderListPrintTest, PdfFileThatCannotBeWrittenMarksNothingAndSaysWhy)
{
    struct Case
    {
        const char *name;
        bool oldFile; // yesterday's form is there
        QFile::Permissions file;
        QFile::Permissions folder;
    };
    // r--r--r--: the file can be read but not written.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // The execute bits let entries in the folder be reached, but without write nobody can create
    // or replace them.
    const QFile::Permissions readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // Owner write on top of that is the normal folder, used again to restore it after each case.
    const QFile::Permissions folder = readOnlyFolder | QFile::WriteOwner;
    const Case cases[] = {
        { "a read-only file", true, readOnly, folder },
        { "a read-only file in a read-only folder", true, readOnly, readOnlyFolder },
        { "a new file in a read-only folder", false, {}, readOnlyFolder },
    };
    const QByteArray yesterday = QByteArrayLiteral("%PDF-1.4 gestern\n");
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own numbered subfolder, so one case's permissions cannot affect the
        // next.
        QDir(m_working.path()).mkdir(QString::number(++row));
        const QString in = QDir(m_working.path()).filePath(QString::number(row));
        pdfPath = QDir(in).filePath(QStringLiteral("Fax.pdf"));
        if (c.oldFile) {
            QFile old(pdfPath);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(yesterday);
            old.close();
            // Permissions are changed only after the old file has been written.
            ASSERT_TRUE(old.setPermissions(c.file));
        }
        // The folder is locked last, because a read-only folder would already block writing the
        // old file above.
        ASSERT_TRUE(QFile::setPermissions(in, c.folder));
        // Messages are cleared so the count of one below belongs to this case alone.
        m_messages.messages.clear();
        {
            TMainForm form(m_paths);
            form.show();
            form.showPage(PageIndex::OrderList);
            // An earlier print of the day saved the file.
            form.printStatusPanel()->setText(QStringLiteral("PDF-Datei gespeichert: %1").arg(pdfPath));
            FilePermissionsHold permissions;
            ASSERT_TRUE(permissions.holds());
            answerOutput(true);
            press(form, "PrintOrderBtn");
            EXPECT_EQ(asked, QStringLiteral("Output Options"));
            EXPECT_EQ(medium(form, open), QString());
            EXPECT_EQ(form.orderListPage()->statusBox()->currentIndex(), 0);
            EXPECT_FALSE(form.orderListPage()->model()->showsDone());
            EXPECT_EQ(form.printStatusPanel()->text(), QString());
            // Exactly one message is expected, an error that names the file.
            EXPECT_EQ(m_messages.messages.size(), 1) << m_messages.texts().join(u'\n').toStdString();
            if (!m_messages.messages.isEmpty()) {
                EXPECT_EQ(m_messages.messages.first().icon, MessageService::Icon::Error);
                EXPECT_TRUE(m_messages.messages.first().text.contains(pdfPath))
                    << m_messages.texts().first().toStdString();
            }
            form.close();
        }
        // Owner write is restored first so the folder can be checked and its file read.
        QFile::setPermissions(in, folder);
        QFile left(pdfPath);
        if (c.oldFile) {
            ASSERT_TRUE(left.open(QIODevice::ReadOnly));
            EXPECT_EQ(left.readAll(), yesterday);
        } else {
            EXPECT_FALSE(left.exists());
        }
        // Hidden entries are counted too, so any leftover temporary or partial file next to the
        // form fails the case.
        EXPECT_TRUE(QDir(in).entryList(QDir::Files | QDir::Hidden).size() == (c.oldFile ? 1 : 0))
            << QDir(in).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }
}

TEST_F(OrderListPrintTest, IncompleteMasterDataStopsBeforeTheOutput)
{
    {
        OrbaDatabase db;
        ASSERT_TRUE(db.open(QDir(m_program.path()).filePath(QStringLiteral("OrbA.db"))));
        // Saving an empty ClientData replaces the complete client, which trips the master-data
        // gate.
        ASSERT_TRUE(db.masterData().saveClient(ClientData()));
    }
    TMainForm form(m_paths);
    form.show();
    form.showPage(PageIndex::OrderList);
    answerOutput(true);
    press(form, "PrintOrderBtn");
    // An empty title proves the output dialog never opened.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(
        m_messages.texts(), QStringList { QStringLiteral("Bitte vervollständigen Sie Ihre Stammdaten!") });
    EXPECT_EQ(m_messages.messages.first().icon, MessageService::Icon::Error);
    // The gate also moves the window to the settings page.
    EXPECT_EQ(form.Right_PageControl()->currentIndex(), PageIndex::Settings);
    EXPECT_EQ(medium(form, open), QString());
    form.close();
}

} // namespace
