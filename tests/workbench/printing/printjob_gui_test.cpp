/*
 * Drives PrintJob against the fixture database using small templates of its own, and records what
 * the job reports through its services: chooseOutput returns the test's choice and counts its
 * calls, showError collects messages, pdfWritten collects paths, and today is fixed. Tests print
 * single positions and the open order list, read the PDF text back, and check which positions get
 * the "Fax" order medium and that PrintTable ends empty. Cancelled or failed outputs must return
 * NotOutput or Stopped and mark nothing. NearlyFullDisk and ImmutableFile create the disk
 * conditions for the write-failure test, which depends on main having made a private mount
 * namespace.
 */
#include "../databasefixture.h"
#include "../filepermissionshold.h"
#include "../pdftext.h"
#include "germantranslation.h"
#include "printing/outputoptionsdialog.h"
#include "printing/printjob.h"
#include "testrun.h"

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

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Why the tests cannot mount a file system of their own; empty when they can (main() moved
// the process into a mount namespace of its own, so nothing mounted here is seen outside).
QString &noPrivateMounts()
{
    // Starts out holding a reason, so a run whose main never cleared it treats mounts as
    // unavailable; main clears it only once the namespace has been made.
    static QString why = QStringLiteral("no private mount namespace was made");
    return why;
}

// Reads errno, so it has to be called right after the failing call, before anything else can
// change errno.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// A small file system (tmpfs) of its own at a folder, gone again with the object.
class NearlyFullDisk
{
public:
    // Mounts only when main has made the private namespace. Otherwise, or when the mount fails,
    // m_why holds the reason and nothing is mounted. The tmpfs is 1 MiB in size with mode 0755.
    explicit NearlyFullDisk(const QString &at)
        : m_at(at)
    {
        if (!noPrivateMounts().isEmpty()) {
            m_why = noPrivateMounts();
            return;
        }
        if (::mount("orba-test", QFile::encodeName(at).constData(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
            m_why = systemError("mount tmpfs");
            return;
        }
        m_mounted = true;
    }
    // Fills the disk but for about the bytes given (whole pages of the file system).
    bool fill(qint64 free)
    {
        QFile filler(QDir(m_at).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write falls short or a flush fails, which is the disk
        // running full; resize then hands back free bytes, for example 8192, which is two blocks.
        // It returns false when the file cannot be opened or resized.
        while (filler.write(block) == block.size() && filler.flush()) { }
        filler.close();
        return filler.resize(filler.size() - free);
    }
    ~NearlyFullDisk()
    {
        // A detached unmount succeeds even while files on the tmpfs are still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    NearlyFullDisk(const NearlyFullDisk &) = delete;
    NearlyFullDisk &operator=(const NearlyFullDisk &) = delete;

    // Empty when the disk is there.
    QString why() const { return m_why; }
    // Space available to unprivileged writers, f_bavail times f_frsize, or -1 when statvfs fails.
    qint64 freeBytes() const
    {
        struct statvfs fs;
        return ::statvfs(QFile::encodeName(m_at).constData(), &fs) == 0
            ? qint64(fs.f_bavail) * qint64(fs.f_frsize)
            : -1;
    }

private:
    QString m_at;
    bool m_mounted = false;
    QString m_why;
};

// A file locked against every change, even root's (chattr +i), for the object's life.
class ImmutableFile
{
public:
    // Keeps the file's original flags in m_flags so that the destructor restores exactly those. On
    // any failure m_why holds the reason and the file is left unlocked; a failed open is reported
    // under the FS_IOC_GETFLAGS label with open's errno.
    explicit ImmutableFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) != 0) {
            m_why = systemError("FS_IOC_GETFLAGS");
            return;
        }
        int locked = m_flags | FS_IMMUTABLE_FL;
        if (::ioctl(m_fd, FS_IOC_SETFLAGS, &locked) != 0) {
            m_why = systemError("chattr +i");
            return;
        }
        m_locked = true;
    }
    ~ImmutableFile()
    {
        // The flags are restored while the descriptor is still open, and only when this object set
        // them.
        if (m_locked)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    QString why() const { return m_why; }

private:
    int m_fd;
    int m_flags = 0;
    bool m_locked = false;
    QString m_why;
};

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

// Returns the program's standard output, or the text "<program failed>" when it does not finish
// within 30 s or exits non-zero, so a contains check on the output then fails.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A rigid position with special characters in several columns and option columns that the form
// joins into one options line. EXCHANGE=0 prints as "Rückgabe: o.R.", whereas the positions with 1
// and -1 below print "m.R.".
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
    // The client's name and address lines are what the form headers are checked for.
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
        // A single DEF* row for all three keys, so that every position falls back to it; the PRISM
        // tag has no column in kRigidLens and must print empty.
        ASSERT_TRUE(exec(QStringLiteral(
            "INSERT INTO PrintFormat (cltyp, clutyp, variante, Header, Params1, Params2, Params3, Params4) "
            "VALUES ('DEF*', 'DEF*', 'DEF*', '[TYP] [UTYP]  Variante: [VARIANTE]', "
            "'Material: [MAT]  Farbe: [COLOR]', 'r0: [RADIUSBASECURVE]  dg: [DIAMETER]  Sph: [SPHERE]', "
            "'Zyl: [CYLINDER]  Achse: [AXISCYLINDER]  Prisma: [PRISM]', 'Auge: [SIDE]')")));
    }

    // Every service points at fixture members, so each test reads the call count, the errors and
    // the written paths after the job returns.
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
        // A fixed day, so the date printed on the form is known in advance.
        s.today = [] { return QDate(2026, 12, 13); };
        s.pdfWritten = [this](const QString &path) { written << path; };
        return PrintJob(s);
    }

    bool exec(const QString &sql)
    {
        QSqlQuery q(db.connection());
        return q.exec(sql);
    }

    // Returns -1 when the query fails or yields no row, a value that no count check expects.
    int scalar(const QString &sql)
    {
        QSqlQuery q(db.connection());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

    QString pdfPath;
    // Defaults to a PDF with an empty path; each test sets its own target before printing.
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
    // The PDF's metadata, as pdfinfo lists it, must carry the print's name.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), { pdfPath }).contains(QStringLiteral("ORBA-direct PRINT")));
    // PrintTable is only a work table of the print and must be left empty.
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
    // Two active open positions and one deactivated one; only the first two may print, in the
    // order they were inserted.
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
    // printedIds follows the order of insertion and leaves out the inactive position.
    EXPECT_EQ(print.printedIds(), (QStringList { QString::number(first), QString::number(second) }));

    const QString text = pdfLines(pdfPath).join(u'\n');
    for (const char *expected : { "Pos. 1", "Pos. 2", "Fluorat 30 BT Variante: Standard",
             "r0: 7.80 dg: 9.60 Sph: -2.50", "Kommission: O´Brien", "MTR WEICH /STK B X in 30°",
             "Fluorat 60 Variante: Standard", "dg: 9.80 Sph: 1.00", "Prisma: 1.5", "PRS 1.5 /", "Zoë Öztürk",
             "Rückgabe: m.R.", "Rückgabe: o.R." }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The leftover PrintTable row is cleared before printing, so it never reaches the form.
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
    // An empty choice counts as no output; choices equal to 1 shows the output was still asked
    // for, exactly once.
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
        // The zero-delay timer runs inside the modal dialog's event loop and rejects the active
        // dialog. The title it keeps, once non-empty, proves that a dialog was really shown.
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
    // The folder sits where the PDF would go and is kept non-empty by a subfolder; afterwards it
    // must still exist, and no file with "Fax" in its name may be left beside it.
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

// A form that cannot reach its PDF file whole is no print: yesterday's form stays byte for
// byte, no file is left beside it, the fitter reads which file and why in German, and nothing
// counts as faxed. Nothing is ever written into the old file itself, so a folder that takes no
// new file refuses even a writable one. Runs with file permissions in force, as for a user.
TEST_F(PrintJobTest, PdfNotWrittenWholeKeepsTheOldFormAndMarksNothing)
{
    // A first print to a reference file gives the real size of the form, which the nearly-full
    // disk check compares with what is left free.
    choice = OutputChoice::pdf(dir.filePath(QStringLiteral("reference.pdf")));
    ASSERT_EQ(
        job().printPosition(OrderPosition(kRigidLens), PrintKind::RigidLens), PrintJob::Outcome::Printed);
    const qint64 formSize = QFileInfo(choice.pdfPath).size();
    // The bytes left free on the full disk; yesterday's form is padded to at least this size.
    const qint64 free = 8192;

    enum class Disk
    {
        Plain,
        NearlyFull,
    };
    struct Case
    {
        const char *name;
        Disk disk;
        QFile::Permissions folder;
        QFile::Permissions file;
        bool immutable;
        const char *why; // %1: the folder
    };
    const QFile::Permissions r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions rx = r | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions rw = r | QFile::WriteOwner;
    const QFile::Permissions rwx = rx | QFile::WriteOwner;
    // The rx folder takes no new file, the r file cannot be replaced, and the immutable flag locks
    // the file even against root; each case pairs its conditions with the German reason expected
    // in the message.
    const Case cases[] = {
        { "a writable form in a folder that takes no new file", Disk::Plain, rx, rw, false,
            "Im Ordner „%1“ kann keine neue Datei angelegt werden: Zugriff verweigert (keine "
            "Schreibberechtigung)." },
        { "the same on a nearly full disk", Disk::NearlyFull, rx, rw, false,
            "Im Ordner „%1“ kann keine neue Datei angelegt werden: Zugriff verweigert (keine "
            "Schreibberechtigung)." },
        { "a disk that fills up part-way", Disk::NearlyFull, rwx, rw, false,
            "Die Datei konnte nicht vollständig geschrieben werden: Kein freier Speicherplatz auf dem "
            "Datenträger." },
        { "a read-only form", Disk::Plain, rwx, r, false,
            "Die vorhandene Datei kann nicht ersetzt werden: Zugriff verweigert (keine "
            "Schreibberechtigung)." },
        { "a form locked against changes", Disk::Plain, rwx, rw, true,
            "Die vorhandene Datei kann nicht ersetzt werden: Vorgang nicht erlaubt (die Datei oder der "
            "Ordner ist gegen Änderungen gesperrt)." },
    };
    QByteArray yesterday("%PDF-1.4\n% gestern\n");
    while (yesterday.size() < free)
        yesterday += "% Formular von gestern\n";
    QStringList skipped;
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("row%1").arg(++row));
        ASSERT_TRUE(QDir().mkpath(in));
        // The tmpfs is mounted over the row folder before the old form is written, so that the
        // form lives on the small disk.
        std::optional<NearlyFullDisk> disk;
        if (c.disk == Disk::NearlyFull) {
            disk.emplace(in);
            if (!disk->why().isEmpty()) {
                skipped << QStringLiteral("%1: %2").arg(QLatin1String(c.name), disk->why());
                // A case that cannot be set up here is recorded and skipped while the others still
                // run; the whole test is reported as skipped at the end.
                continue;
            }
        }
        const QString form = QDir(in).filePath(QStringLiteral("form.pdf"));
        {
            QFile old(form);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(yesterday), yesterday.size());
            ASSERT_TRUE(old.flush());
        }
        if (disk) {
            ASSERT_TRUE(disk->fill(free));
            // Too large for what the disk has left, even with yesterday's form made room for, so
            // its write fails part-way.
            ASSERT_LT(disk->freeBytes() + yesterday.size(), formSize);
        }
        // The mode is set before locking, since an immutable file refuses mode changes; the folder
        // is made read-only last, after the form is in place.
        ASSERT_TRUE(QFile::setPermissions(form, c.file));
        std::optional<ImmutableFile> locked;
        if (c.immutable) {
            locked.emplace(form);
            if (!locked->why().isEmpty()) {
                skipped << QStringLiteral("%1: %2").arg(QLatin1String(c.name), locked->why());
                continue;
            }
        }
        ASSERT_TRUE(QFile::setPermissions(in, c.folder));
        // The folder's listing before the print; afterwards it must be unchanged, so no temporary
        // file may be left behind.
        const QStringList before = QDir(in).entryList(QDir::Files | QDir::Hidden | QDir::System);

        const qint64 id = insertPosition(kRigidLens);
        errors.clear();
        written.clear();
        choice = OutputChoice::pdf(form);
        PrintJob print = job();
        {
            FilePermissionsHold permissions;
            ASSERT_TRUE(permissions.holds());
            EXPECT_EQ(print.printOrderList(false), PrintJob::Outcome::NotOutput);
        }
        // Unlocks the file and makes the folder writable again before reading it back, and so that
        // the next case and the cleanup can change it.
        locked.reset();
        QFile::setPermissions(in, rwx);
        EXPECT_TRUE(print.printedIds().isEmpty());
        EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
        QString why = QString::fromUtf8(c.why);
        // Only the folder reasons carry %1, which is filled with the row folder's path.
        if (why.contains(QLatin1String("%1")))
            why = why.arg(in);
        // Exactly one message is expected: the form's path, then "\n\r", then the reason; joining
        // with "|" makes any second message visible.
        EXPECT_EQ(errors.join(u'|').toStdString(),
            QStringLiteral("Die PDF-Datei „%1“ wurde nicht geschrieben:\n\r%2").arg(form, why).toStdString());
        EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QString());
        QFile left(form);
        ASSERT_TRUE(left.open(QIODevice::ReadOnly));
        EXPECT_TRUE(left.readAll() == yesterday) << "size now " << left.size();
        EXPECT_EQ(QDir(in).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PrintTable")), 0);
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "not made here: " << skipped.join(QStringLiteral("; ")).toStdString();
}

// A print that went through the printer dialog marks its positions; the dialog's print to a
// file stands in for a printer here.
TEST_F(PrintJobTest, PrintFromThePrinterDialogMarksThePositions)
{
    const qint64 id = insertPosition(kRigidLens);
    choice = { OutputChoice::Target::Printer, {} };
    // Picks the last printer entry and fills in the file name through the child widgets "printers"
    // and "filename" of the QPrintDialog. When either is missing, the dialog is rejected so that
    // the outcome check fails instead of the test hanging.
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
    // With every template gone, no position finds a format.
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM PrintFormat")));
    choice = OutputChoice::pdf(pdfPath);

    EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::NotOutput);
    // One message for each of the two open positions, and the job stops before asking where to
    // output.
    EXPECT_EQ(errors, QStringList(2, QString::fromUtf16(kNoDefaultFormatMessage)));
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(db.positions().orderItemText(a, QStringLiteral("Bestellmedium")), QString());
    EXPECT_EQ(db.positions().orderItemText(b, QStringLiteral("Bestellmedium")), QString());

    errors.clear();
    // A single position stops with a single message.
    EXPECT_EQ(
        job().printPosition(OrderPosition(kRigidLens), PrintKind::RigidLens), PrintJob::Outcome::Stopped);
    EXPECT_EQ(errors, QStringList { QString::fromUtf16(kNoDefaultFormatMessage) });
    EXPECT_EQ(choices, 0);
}

TEST_F(PrintJobTest, NoOpenPositionOrIncompleteMasterDataStopsBeforeTheOutput)
{
    // With no open position, the job stops with kNoOrdersMessage.
    EXPECT_EQ(job().printOrderList(false), PrintJob::Outcome::Stopped);
    EXPECT_EQ(errors, QStringList { QString::fromUtf16(kNoOrdersMessage) });

    insertPosition(kRigidLens);
    // Services without digits or error reporting; masterDataComplete answering false must stop the
    // job before chooseOutput is ever called.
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

// The choice is Cancel until accept() reads the checked radio button, and it returns to Cancel
// after reject().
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
    // The surrounding spaces are trimmed from the path the choice returns.
    dialog.setPdfPath(QStringLiteral(" /tmp/a.pdf "));
    dialog.accept();
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::PdfFile);
    EXPECT_EQ(dialog.choice().pdfPath, QStringLiteral("/tmp/a.pdf"));

    dialog.reject();
    EXPECT_EQ(dialog.choice().target, OutputChoice::Target::Cancel);
}

} // namespace

// Sets noPrivateMounts first of all: it is cleared only when both unsharing the mount namespace
// and making / recursively private succeed, and otherwise holds the step that failed, so the
// NearlyFullDisk cases skip.
int main(int argc, char **argv)
{
    // Before any thread starts: a mount namespace can only be entered by a process of one thread.
    if (::unshare(CLONE_NEWNS) != 0)
        noPrivateMounts() = systemError("unshare(CLONE_NEWNS)");
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        noPrivateMounts() = systemError("mount --make-rprivate /");
    else
        noPrivateMounts().clear();
    QApplication app(argc, argv);
    // The program's own German texts, Qt's included, as the fitter reads them.
    GermanTranslation::install(app);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
