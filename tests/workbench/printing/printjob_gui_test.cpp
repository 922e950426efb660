#include "../databasefixture.h"
#include "../pdftext.h"
#include "printing/outputoptionsdialog.h"
#include "printing/printjob.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Numeric lens fields with their decimals, as the field definitions give them.
const FieldDigits kDigits = [](const QString &name) -> std::optional<int> {
    for (const char *numeric : { "RadiusBasecurve", "Diameter", "Sphere", "Cylinder" }) {
        if (name.compare(QLatin1String(numeric), Qt::CaseInsensitive) == 0)
            return 2;
    }
    if (name.compare(QLatin1String("AxisCylinder"), Qt::CaseInsensitive) == 0)
        return 0;
    return std::nullopt;
};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QStringList kRigidLens {
    "TYP=Fluorat 30",
    "UTYP=BT",
    "VARIANTE=Standard",
    "MAT=Fluorat 30",
    "COLOR=grün",
    "RadiusBasecurve=7.8",
    "Diameter=9.6",
    "Sphere=-2.5",
    "Cylinder=-1.25",
    "AxisCylinder=172.5",
    "SIDE=Rechts",
    "EXCHANGE=0",
    "REFERENCENAME=O´Brien",
    "NOTICE=Rand ´weich´ polieren",
    "FITTER=Jürgen Müller",
    "JunctionDesign=weich",
    "BorderLineType=b",
    "BorderLine=x",
    "BorderLineAngle=30",
};

class PrintJobTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Großmann");
        client.clientId = QStringLiteral("4711");
        client.street = QStringLiteral("Hauptstraße 5");
        client.zip = QStringLiteral("75172");
        client.city = QStringLiteral("Pforzheim");
        ASSERT_TRUE(db.masterData().saveClient(client));
        pdfPath = dir.filePath(QStringLiteral("print.pdf"));
        // The print's mechanism on plain templates of its own; the shipped form has its own test.
        ASSERT_TRUE(exec(QStringLiteral("DELETE FROM PrintFormat")));
        ASSERT_TRUE(exec(QStringLiteral(
            "INSERT INTO PrintFormat (cltyp, clutyp, variante, Header, Params1, Params2, Params3, Params4) "
            "VALUES ('DEF*', 'DEF*', 'DEF*', '[TYP] [UTYP]  Variante: [VARIANTE]', "
            "'Material: [MAT]  Farbe: [COLOR]', 'r0: [RADIUSBASECURVE]  dg: [DIAMETER]  Sph: [SPHERE]', "
            "'Zyl: [CYLINDER]  Achse: [AXISCYLINDER]  Prisma: [PRISM]', 'Auge: [SIDE]')")));
    }

    PrintJob job()
    {
        PrintJob::Services s;
        s.database = &db;
        s.digits = kDigits;
        s.chooseOutput = [this] {
            ++choices;
            return choice;
        };
        s.showError = [this](const QString &m) { errors << m; };
        s.markFaxed = [this](const QStringList &ids) {
            return db.positions().markOrdersSent(ids, QStringLiteral("Fax"));
        };
        s.today = [] { return QDate(2026, 12, 13); };
        s.pdfWritten = [this](const QString &path) { written << path; };
        return PrintJob(s);
    }

    bool exec(const QString &sql)
    {
        QSqlQuery q(db.connection());
        return q.exec(sql);
    }

    int scalar(const QString &sql)
    {
        QSqlQuery q(db.connection());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

    QString pdfPath;
    OutputChoice choice = OutputChoice::pdf(QString());
    int choices = 0;
    QStringList errors;
    QStringList written;
};

TEST_F(PrintJobTest, RigidLensFormCarriesFilledPlaceholdersAndSpecialCharacters)
{
    choice = OutputChoice::pdf(pdfPath);
    EXPECT_EQ(
        job().printPosition(OrderPosition(kRigidLens), PrintKind::RigidLens), PrintJob::Outcome::Printed);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const QString text = pdfLines(pdfPath).join(u'\n');
    for (const char *expected : { "Fluorat 30 BT Variante: Standard", "Material: Fluorat 30 Farbe: grün",
             "r0: 7.80 dg: 9.60 Sph: -2.50", "Zyl: -1.25 Achse: 172.5", "Auge: Rechts", "Kommission: O´Brien",
             "MTR WEICH /STK B X in 30°", "Rückgabe: o.R.", "Anpasser: Jürgen Müller",
             "Bemerkung: Rand ´weich´ polieren", "Augenoptik Großmann", "Hauptstraße 5", "13.12.2026",
             "Seite 1 von 1" }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // A lens without a prism prints its prism place empty, as a stored one would.
    EXPECT_TRUE(text.contains(QStringLiteral("Prisma:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), { pdfPath }).contains(QStringLiteral("ORBA-direct PRINT")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PrintTable")), 0);
}

TEST_F(PrintJobTest, SoftLensFormPrintsItsOptionsLine)
{
    choice = OutputChoice::pdf(pdfPath);
    const OrderPosition soft({ "TYP=Hydrogel", "VARIANTE=BASIS", "MAT=Hydrogel 55", "Sphere=3", "SIDE=Links",
        "EXCHANGE=1", "OPTIONS=Gravur ´L´ 90°" });
    EXPECT_EQ(job().printPosition(soft, PrintKind::SoftLens), PrintJob::Outcome::Printed);
    const QString text = pdfLines(pdfPath).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Sph: 3.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Optionen: Gravur ´L´ 90°"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rückgabe: m.R."))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
}

TEST_F(PrintJobTest, OrderListFormShowsEveryOpenPositionAndMarksThemFaxed)
{
    const qint64 first = insertPosition(kRigidLens);
    const qint64 second = insertPosition({ "TYP=Fluorat 60", "VARIANTE=Standard", "Sphere=+1", "Diameter=9.8",
        "SIDE=Links", "EXCHANGE=-1", "REFERENCENAME=Zoë Öztürk", "Prism=1.5" });
    const qint64 inactive = insertPosition({ "TYP=Fluorat 92", "SIDE=Links" });
    ASSERT_TRUE(db.positions().setOrderItemActive(inactive, false));
    // Rows left behind by an earlier, failed print.
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO PrintTable (header) VALUES ('Altlast')")));

    choice = OutputChoice::pdf(pdfPath);
    PrintJob print = job();
    EXPECT_EQ(print.printOrderList(false), PrintJob::Outcome::Printed);
    EXPECT_EQ(print.printedIds(), (QStringList { QString::number(first), QString::number(second) }));

    const QString text = pdfLines(pdfPath).join(u'\n');
    for (const char *expected : { "Pos. 1", "Pos. 2", "Fluorat 30 BT Variante: Standard",
             "r0: 7.80 dg: 9.60 Sph: -2.50", "Kommission: O´Brien", "MTR WEICH /STK B X in 30°",
             "Fluorat 60 Variante: Standard", "dg: 9.80 Sph: 1.00", "Prisma: 1.5", "PRS 1.5 /", "Zoë Öztürk",
             "Rückgabe: m.R.", "Rückgabe: o.R." }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Altlast")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fluorat 92")));
    // Every column fills its placeholder, empty ones with nothing.
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();

    EXPECT_EQ(db.positions().orderItemText(first, QStringLiteral("Bestellmedium")), QStringLiteral("Fax"));
    EXPECT_EQ(db.positions().orderItemText(second, QStringLiteral("Bestellmedium")), QStringLiteral("Fax"));
    EXPECT_EQ(db.positions().orderItemText(inactive, QStringLiteral("Bestellmedium")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PrintTable")), 0);
}

TEST_F(PrintJobTest, CancelledOutputMarksNothing)
{
    const qint64 id = insertPosition(kRigidLens);
    choice = {};
    PrintJob print = job();
    EXPECT_EQ(print.printOrderList(false), PrintJob::Outcome::NotOutput);
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(print.printedIds().isEmpty());
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QString());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM OrderItems WHERE orderItemStatus = 0 AND Aktiv = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PrintTable")), 0);
}

// A preview closed without printing and a cancelled printer dialog put nothing on paper.
TEST_F(PrintJobTest, ClosedPreviewOrPrinterDialogMarksNothing)
{
    const qint64 id = insertPosition(kRigidLens);
    for (const OutputChoice::Target target :
        { OutputChoice::Target::Preview, OutputChoice::Target::Printer }) {
        SCOPED_TRACE(static_cast<int>(target));
        choice = { target, {} };
        QString title;
        QTimer::singleShot(0, [&title] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::NotOutput);
        EXPECT_FALSE(title.isEmpty());
        if (target == OutputChoice::Target::Preview) {
            EXPECT_EQ(title, QStringLiteral("Report Preview"));
        }
        EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PrintTable")), 0);
    }
}

// A folder where the PDF file would go is no file written, for root as for anyone: the
// fitter learns which file failed, and nothing is marked.
TEST_F(PrintJobTest, PdfPathTakenByAFolderMarksNothingAndSaysWhy)
{
    const qint64 id = insertPosition(kRigidLens);
    const QString taken = dir.filePath(QStringLiteral("Fax.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Fax.pdf/gestern")));
    choice = OutputChoice::pdf(taken);

    PrintJob print = job();
    EXPECT_EQ(print.printOrderList(false), PrintJob::Outcome::NotOutput);
    EXPECT_TRUE(print.printedIds().isEmpty());
    EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(taken)) << errors.first().toStdString();
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Fax.pdf/gestern"))).isDir());
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Fax")), QStringList());
}

// A print that went through the printer dialog marks its positions; the dialog's print to a
// file stands in for a printer here.
TEST_F(PrintJobTest, PrintFromThePrinterDialogMarksThePositions)
{
    const qint64 id = insertPosition(kRigidLens);
    choice = { OutputChoice::Target::Printer, {} };
    QTimer::singleShot(0, [this] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        auto *printers = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers")) : nullptr;
        auto *file = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("filename")) : nullptr;
        if (!printers || !file) {
            if (dialog)
                dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        file->setText(pdfPath);
        dialog->accept();
    });
    EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::Printed);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(pdfLines(pdfPath).join(u'\n').contains(QStringLiteral("Fluorat 30 BT Variante: Standard")));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QStringLiteral("Fax"));
}

TEST_F(PrintJobTest, WithoutDefaultTemplatesNothingIsOutputOrMarked)
{
    const qint64 a = insertPosition(kRigidLens);
    const qint64 b = insertPosition(kRigidLens);
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM PrintFormat")));
    choice = OutputChoice::pdf(pdfPath);

    EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::NotOutput);
    EXPECT_EQ(errors, QStringList(2, QString::fromUtf16(kNoDefaultFormatMessage)));
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(db.positions().orderItemText(a, QStringLiteral("Bestellmedium")), QString());
    EXPECT_EQ(db.positions().orderItemText(b, QStringLiteral("Bestellmedium")), QString());

    errors.clear();
    EXPECT_EQ(
        job().printPosition(OrderPosition(kRigidLens), PrintKind::RigidLens), PrintJob::Outcome::Stopped);
    EXPECT_EQ(errors, QStringList { QString::fromUtf16(kNoDefaultFormatMessage) });
    EXPECT_EQ(choices, 0);
}

TEST_F(PrintJobTest, NoOpenPositionOrIncompleteMasterDataStopsBeforeTheOutput)
{
    EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::Stopped);
    EXPECT_EQ(errors, QStringList { QString::fromUtf16(kNoOrdersMessage) });

    insertPosition(kRigidLens);
    PrintJob::Services s;
    s.database = &db;
    s.chooseOutput = [this] {
        ++choices;
        return OutputChoice::pdf(pdfPath);
    };
    s.masterDataComplete = [] { return false; };
    EXPECT_EQ(PrintJob(s).printOrderList(false), PrintJob::Outcome::Stopped);
    EXPECT_EQ(choices, 0);
}

TEST(OutputOptionsDialog, AnswersTheChosenTarget)
{
    OutputOptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Output Options"));
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::Cancel);

    auto button = [&dialog](const char *text) {
        for (QRadioButton *b : dialog.findChildren<QRadioButton *>()) {
            if (b->text() == QLatin1String(text))
                return b;
        }
        return static_cast<QRadioButton *>(nullptr);
    };
    button("Vorschau")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::Preview);

    button("PDF-Datei")->setChecked(true);
    dialog.setPdfPath(QStringLiteral(" /tmp/a.pdf "));
    dialog.accept();
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::PdfFile);
    EXPECT_EQ(dialog.choice().pdfPath, QStringLiteral("/tmp/a.pdf"));

    dialog.reject();
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::Cancel);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
