#include "../wizardcatalog.h"
#include "data/orbadatabase.h"
#include "data/orbaschema.h"
#include "dispatch/dispatchsettings.h"
#include "logfile.h"
#include "order/orderposition.h"
#include "printing/printformat.h"
#include "printing/printstore.h"
#include "secondworkbench.h"
#include "testrun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(9, 8, 7));

class OrbaDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("OrbA.db"));
        log = std::make_unique<LogFile>(dir.filePath(QStringLiteral("test.log")), [] { return kNow; });
        ASSERT_TRUE(db.open(path)) << db.errorText().toStdString();
        db.setLog(log.get());
        db.positions().setClock([] { return kNow; });
    }

    QString logText() const
    {
        QFile f(log->path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    qint64 insert(const QStringList &lines, const QString &user = QStringLiteral("anna"))
    {
        qint64 id = -1;
        EXPECT_TRUE(db.positions().insertOrderItem(OrderPosition(lines), user, QStringLiteral("K-100"), &id))
            << db.errorText().toStdString();
        return id;
    }

    // A file as an older program left it: the steps up to `version`, then `extra` statements.
    static bool writeFileAtVersion(const QString &file, int version, const QStringList &extra = {})
    {
        bool written = false;
        {
            QSqlDatabase older
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            older.setDatabaseName(file);
            written = older.open() && older.transaction();
            QSqlQuery q(older);
            const QList<OrbaSchema::Step> steps = OrbaSchema::steps();
            for (int v = 0; written && v < version; ++v) {
                for (const OrbaSchema::Statement &s : steps.at(v)) {
                    written = written && q.prepare(s.sql);
                    for (const QVariant &value : s.values)
                        q.addBindValue(value);
                    written = written && q.exec();
                }
            }
            for (const QString &sql : extra)
                written = written && q.exec(sql);
            written = written && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
            EXPECT_TRUE(written) << q.lastQuery().toStdString() << ": " << q.lastError().text().toStdString();
            q.finish();
            written = older.commit() && written;
            older.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        return written;
    }

    // Runs `sql` on `file` beside the program: the first column of its first row (invalid when
    // it has none), nothing when it failed.
    static std::optional<QVariant> runBeside(const QString &file, const QString &sql)
    {
        std::optional<QVariant> result;
        {
            QSqlDatabase beside
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("beside"));
            beside.setDatabaseName(file);
            QSqlQuery q(beside);
            if (beside.open() && q.exec(sql))
                result = q.next() ? q.value(0) : QVariant();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("beside"));
        return result;
    }
    static int numberBeside(const QString &file, const char *sql)
    {
        return runBeside(file, QString::fromLatin1(sql)).value_or(-1).toInt();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<LogFile> log;
    OrbaDatabase db;
};

TEST_F(OrbaDatabaseTest, CreatesSchemaWithSeedAndReopensExistingFile)
{
    const QStringList columns = db.positions().orderItemColumns();
    // The order file's banned list spells these exactly, with case.
    for (const char *c : { "Typ", "UTyp", "ImDate", "ImUser", "deliveryDate", "referenceName", "ClientId",
             "ID", "Aktiv", "orderItemStatus" })
        EXPECT_TRUE(columns.contains(QString::fromLatin1(c))) << c;
    for (const QString &c : OrbaSchema::orderItemParameterColumns())
        EXPECT_TRUE(columns.contains(c)) << c.toStdString();
    EXPECT_LE(columns.size(), 100) << "an order position holds at most 100 slots";

    EXPECT_EQ(db.materials().materials(1).size(), 3);
    EXPECT_EQ(db.materials().materials(0).size(), 2);
    ASSERT_TRUE(db.materials().material(QStringLiteral("fluorat 60")));
    EXPECT_DOUBLE_EQ(db.materials().material(QStringLiteral("Fluorat 60"))->nh, 1.458);
    EXPECT_FALSE(db.masterData().supplier().serviceTelefon.isEmpty());
    EXPECT_TRUE(resolvePrintFormat(PrintStore(db).printFormats(), QStringLiteral("DEF*"),
        QStringLiteral("DEF*"), QStringLiteral("DEF*")));
    EXPECT_EQ(db.materials().matCriteria(true, QStringLiteral("Tränenfilm")).size(), 3);

    // Soft, tear film, third criterion: Crit63, soft materials only, best first.
    EXPECT_EQ(
        db.materials().materialsByCriterion(0, 63), (QStringList { "Hydrogel 55", "Silikon-Hydrogel 46" }));
    EXPECT_EQ(db.materials().materialsByCriterion(1, 21), (QStringList { "Fluorat 92", "Fluorat 60" }));

    // Stored queries keep the names and columns the order file and the report read.
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM QryOrderInfo")));
    for (const char *c :
        { "ClientId", "ClientName", "responseMail", "Strasse", "Ort", "PLZ", "isoCountryCode" })
        EXPECT_GE(q.record().indexOf(QString::fromLatin1(c)), 0) << c;
    q.finish();

    // A second start on the same file keeps data and does not seed twice.
    insert({ QStringLiteral("TYP=Kappa") });
    db.close();
    OrbaDatabase again;
    ASSERT_TRUE(again.open(path)) << again.errorText().toStdString();
    EXPECT_EQ(again.materials().materials(1).size(), 3);
    QSqlQuery count(again.connection());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM OrderItems")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

TEST_F(OrbaDatabaseTest, RefusesFilesItCannotUse)
{
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    OrbaDatabase other;
    EXPECT_FALSE(other.open(garbage));
    EXPECT_FALSE(other.errorText().isEmpty());
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.open(dir.filePath(QStringLiteral("no/such/folder/OrbA.db"))));

    // A file from a newer program is left alone.
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA user_version = 99"));
    db.close();
    EXPECT_FALSE(db.open(path));
    EXPECT_TRUE(db.errorText().contains(QLatin1String("newer")));
}

TEST_F(OrbaDatabaseTest, InsertsPositionFromLines)
{
    const QString longValue(3000, QChar(u'ä'));
    const qint64 id = insert({
        QStringLiteral("TYP=Kappa \"Spezial\""),
        QStringLiteral("UTYP="), // empty value: skipped
        QStringLiteral("=orphan"), // empty name: skipped
        QStringLiteral("no equals sign"),
        QStringLiteral("mat=  Fluorat 60  "), // trimmed, case-insensitive name
        QStringLiteral("NOTICE=O'Brien; DROP TABLE OrderItems; --"),
        QStringLiteral("REFERENCENAME=Müller = Meier"), // split at the first '=' only
        QStringLiteral("1. Radius 180°=7.80"), QStringLiteral("FITTER=") + longValue,
        QStringLiteral("Unknown Column=1"), // refused with a log entry
        QStringLiteral("ID=999"), // never written from a line
        QStringLiteral("SIDE=Links"),
        QStringLiteral("SIDE=Rechts"), // the last line of a name wins
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Typ")), QStringLiteral("Kappa \"Spezial\""));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("UTyp")), QString());
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("MAT")), QStringLiteral("Fluorat 60"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("NOTICE")),
        QStringLiteral("O'Brien; DROP TABLE OrderItems; --"));
    EXPECT_EQ(
        db.positions().orderItemText(id, QStringLiteral("referenceName")), QStringLiteral("Müller = Meier"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("1. Radius 180°")), QStringLiteral("7.80"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("FITTER")), longValue);
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("SIDE")), QStringLiteral("Rechts"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("ImUser")), QStringLiteral("anna"));
    EXPECT_EQ(
        db.positions().orderItemText(id, QStringLiteral("ImDate")), QStringLiteral("04.03.2026 09:08:07"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("ClientId")), QStringLiteral("K-100"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Aktiv")), QStringLiteral("1"));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("orderItemStatus")), QStringLiteral("0"));
    EXPECT_TRUE(logText().contains(QLatin1String("Unknown Column")));
    EXPECT_TRUE(logText().contains(QLatin1String("position line ID refused")));

    // Each insert reads back its own row, whoever inserted last.
    const qint64 second = insert({ QStringLiteral("TYP=B") }, QStringLiteral("bernd"));
    const qint64 third = insert({ QStringLiteral("TYP=C") }, QStringLiteral("anna"));
    EXPECT_EQ(db.positions().orderItemText(second, QStringLiteral("Typ")), QStringLiteral("B"));
    EXPECT_EQ(db.positions().orderItemText(third, QStringLiteral("Typ")), QStringLiteral("C"));
    EXPECT_LT(id, second);
    EXPECT_LT(second, third);
}

// A second workbench, in its own process, on the same file.
TEST_F(OrbaDatabaseTest, TwoWorkbenchesShareOneFile)
{
    SecondWorkbench other;
    ASSERT_TRUE(other.ready());
    ASSERT_EQ(other.ask({ QStringLiteral("open"), path }), "ok");
    const qint64 mine = insert({ QStringLiteral("TYP=A") });
    const std::string inserted
        = other.ask({ QStringLiteral("insert"), QStringLiteral("anna"), QStringLiteral("TYP=B") });
    const qint64 theirs = SecondWorkbench::value(inserted).toLongLong();
    ASSERT_GT(theirs, 0) << inserted;
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(db.positions().orderItemText(mine, QStringLiteral("Typ")), QStringLiteral("A"));
    EXPECT_EQ(db.positions().orderItemText(theirs, QStringLiteral("Typ")), QStringLiteral("B"));

    // A reader in the middle of its list does not block the other's marking.
    ASSERT_EQ(other.ask({ QStringLiteral("hold"), PositionStore::filterStatement(false) }), "ok");
    EXPECT_TRUE(db.positions().markOrdersSent({ QString::number(mine) }, QStringLiteral("EMail")));
    ASSERT_EQ(other.ask({ QStringLiteral("release") }), "ok");
    EXPECT_EQ(other.ask({ QStringLiteral("text"), QString::number(mine), QStringLiteral("Bestellmedium") }),
        "ok\tEMail");
}

// Two workbenches started at once on a file that is not there yet: one creates the schema,
// the other waits for it and finds it made.
TEST_F(OrbaDatabaseTest, TwoFirstStartsAtOnceShareOneSchema)
{
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const QString file = dir.filePath(QStringLiteral("first-start-%1.db").arg(round));
        SecondWorkbench first, second;
        ASSERT_TRUE(first.ready() && second.ready());
        first.send({ QStringLiteral("open"), file });
        second.send({ QStringLiteral("open"), file });
        EXPECT_EQ(first.answer(), "ok");
        EXPECT_EQ(second.answer(), "ok");
        EXPECT_TRUE(first.quit() && second.quit());

        EXPECT_EQ(numberBeside(file, "PRAGMA user_version"), OrbaSchema::kVersion);
        EXPECT_EQ(numberBeside(file, "SELECT COUNT(*) FROM Materialien"), 5) << "seeded once";
        EXPECT_EQ(numberBeside(file, "SELECT COUNT(*) FROM Supplier"), 1);
        EXPECT_EQ(
            numberBeside(file, "SELECT COUNT(*) FROM PrintFormat"), OrbaSchema::shippedPrintFormats().size());
    }
}

// True while the thread of this process sleeps in the kernel: a start waiting for a lock does
// between its tries, and nowhere else while it opens the file.
bool sleeping(pid_t thread)
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const int number = call.readAll().split(' ').value(0).toInt();
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// A start on a new file while another program holds its write lock waits for that lock, also
// where switching the file to WAL needs it. The lock is let go once the start is seen waiting.
TEST_F(OrbaDatabaseTest, StartWaitsForTheWriteLockOfAnotherProgram)
{
    if (!QFile(QStringLiteral("/proc/self/syscall")).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the kernel shows no thread's system call here (/proc/self/syscall)";
    const QString file = dir.filePath(QStringLiteral("held.db"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), { file });
    shell.write("BEGIN IMMEDIATE;\n.shell echo held\n");
    while (!shell.canReadLine())
        ASSERT_TRUE(shell.waitForReadyRead()) << "the shell took no lock";
    ASSERT_EQ(shell.readLine().trimmed(), QByteArray("held"));

    std::atomic<pid_t> thread = 0;
    std::atomic<bool> done = false;
    bool opened = false;
    std::string error;
    std::thread start([&] {
        thread = gettid();
        OrbaDatabase started(QStringLiteral("started"));
        opened = started.open(file);
        error = started.errorText().toStdString();
        done = true;
    });
    bool waited = false;
    while (!done && !(waited = thread && sleeping(thread)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Out at once: this thread serves the shell's pipe only while it waits on it.
    shell.write("COMMIT;\n");
    shell.waitForBytesWritten();
    shell.closeWriteChannel();
    start.join();
    EXPECT_TRUE(waited) << "the start ended while the lock was held: " << error;
    EXPECT_TRUE(opened) << error;
    EXPECT_TRUE(shell.waitForFinished());
    EXPECT_EQ(numberBeside(file, "PRAGMA user_version"), OrbaSchema::kVersion);
}

TEST_F(OrbaDatabaseTest, MarksPositionsSentInOneTransaction)
{
    const qint64 a = insert({ QStringLiteral("TYP=A") });
    const qint64 b = insert({ QStringLiteral("TYP=B") });
    const qint64 c = insert({ QStringLiteral("TYP=C") });

    EXPECT_TRUE(db.positions().markOrdersSent({}, QStringLiteral("EMail")));

    // A statement that fails in the middle: nothing is marked.
    QSqlQuery trigger(db.connection());
    ASSERT_TRUE(
        trigger.exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE UPDATE ON OrderItems WHEN OLD.ID = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(b)));
    EXPECT_FALSE(
        db.positions().markOrdersSent({ QString::number(a), QString::number(b) }, QStringLiteral("EMail")));
    EXPECT_EQ(db.positions().orderItemText(a, QStringLiteral("orderItemStatus")), QStringLiteral("0"));
    ASSERT_TRUE(trigger.exec(QStringLiteral("DROP TRIGGER Refuse")));
    EXPECT_FALSE(db.positions().markOrdersSent({ QStringLiteral("1 OR 1=1") }, QStringLiteral("EMail")));
    EXPECT_EQ(db.positions().orderItemText(a, QStringLiteral("orderItemStatus")), QStringLiteral("0"));

    // A position deleted meanwhile does not keep the others open.
    EXPECT_TRUE(db.positions().markOrdersSent(
        { QString::number(a), QStringLiteral("4711"), QString::number(b) }, QStringLiteral("Fax")));
    for (qint64 id : { a, b }) {
        EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("orderItemStatus")), QStringLiteral("1"));
        EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Aktiv")), QStringLiteral("0"));
        EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("Bestellmedium")), QStringLiteral("Fax"));
        EXPECT_EQ(
            db.positions().orderItemText(id, QStringLiteral("generationDate")), QStringLiteral("04.03.2026"));
    }
    EXPECT_EQ(db.positions().orderItemText(c, QStringLiteral("orderItemStatus")), QStringLiteral("0"));

    // The done list includes a done position that was made active again.
    ASSERT_TRUE(db.positions().setOrderItemActive(a, true));
    QSqlQuery done(db.connection());
    ASSERT_TRUE(done.exec(PositionStore::filterStatement(true)));
    QList<qint64> ids;
    while (done.next())
        ids << done.value(0).toLongLong();
    EXPECT_EQ(ids, (QList<qint64> { a, b }));
}

TEST_F(OrbaDatabaseTest, KeepsMasterDataFittersAndCommissions)
{
    ASSERT_TRUE(db.masterData().client());
    EXPECT_EQ(*db.masterData().client(), ClientData {}) << "no row yet: empty master data";
    ClientData c { QStringLiteral("Augenoptik \"Blick\" O'Neill"), QStringLiteral("K-1"),
        QStringLiteral("Hauptstraße 1"), QStringLiteral("79098"), QStringLiteral("Freiburg"),
        QStringLiteral("DE"), QStringLiteral("0761 1"), QStringLiteral("0761 2"),
        QStringLiteral("info@blick.de") };
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(*db.masterData().client(), c);
    c.city = QStringLiteral("Zürich");
    c.isoCountryCode = QStringLiteral("CH");
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(*db.masterData().client(), c);
    QSqlQuery count(db.connection());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM client")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);

    ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Müller")));
    ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("O'Hara")));
    EXPECT_EQ(db.masterData().fitters(), (QStringList { "Müller", "O'Hara" }));
    ASSERT_TRUE(db.masterData().addReferenceName(QStringLiteral("Frau Öztürk")));
    EXPECT_EQ(db.masterData().referenceNames(), QStringList { "Frau Öztürk" });
}

TEST_F(OrbaDatabaseTest, EditsPositionColumnsByName)
{
    const qint64 id = insert({ QStringLiteral("TYP=A") });
    EXPECT_TRUE(
        db.positions().setOrderItemText(id, QStringLiteral("DELIVERYDATE"), QStringLiteral("24.12.2026")));
    EXPECT_EQ(db.positions().orderItemText(id, QStringLiteral("deliveryDate")), QStringLiteral("24.12.2026"));
    EXPECT_FALSE(db.positions().setOrderItemText(id, QStringLiteral("Typ\" = 'x' --"), QStringLiteral("y")));
    EXPECT_FALSE(db.positions().setOrderItemText(id, QStringLiteral("ID"), QStringLiteral("5")));
    EXPECT_TRUE(db.positions().orderItemLines(id).contains(QStringLiteral("deliveryDate=24.12.2026")));
    EXPECT_TRUE(db.positions().deleteOrderItem(id));
    EXPECT_TRUE(db.positions().orderItemLines(id).isEmpty());
}

// A file of the first schema, as a user may have changed it, gets the shipped templates and
// the maker's numbers; whatever the user added or changed stays.
TEST_F(OrbaDatabaseTest, MigrationBringsTemplatesAndMakerWithoutTouchingUserRows)
{
    const QList<OrbaSchema::PrintFormatRow> shippedRows = OrbaSchema::shippedPrintFormats();
    auto texts = [](const PrintFormatEntry &e) {
        QStringList all { e.texts.header };
        for (const QString &p : e.texts.params)
            all << p;
        return all;
    };
    struct Case
    {
        const char *name;
        QStringList userEdits;
        bool defaultShipped; // the default row carries the shipped templates
        bool supplierShipped; // the supplier row carries the catalog maker's numbers
    };
    const QList<Case> cases {
        { "untouched file", {}, true, true },
        { "user's own templates and numbers",
            { "UPDATE PrintFormat SET Params5 = 'Eigene Zeile' WHERE cltyp = 'DEF*'",
                "INSERT INTO PrintFormat (cltyp, clutyp, variante, Header) VALUES ('*', 'BT', '*', 'Mein "
                "BT')",
                "INSERT INTO PrintFormat (cltyp, clutyp, variante, Header) VALUES ('Kerafit', 'RT', 'BASIS', "
                "'Meine RT')",
                "UPDATE Supplier SET Telefon = '+49 1 2'" },
            false, false },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("v1-%1.db").arg(++n));
        ASSERT_TRUE(writeFileAtVersion(file, 1, c.userEdits));

        OrbaDatabase migrated;
        ASSERT_TRUE(migrated.open(file)) << migrated.errorText().toStdString();
        const QList<PrintFormatEntry> rows = PrintStore(migrated).printFormats();
        auto rowsKeyed = [&rows](const QString &typ, const QString &utyp, const QString &variant) {
            QList<PrintFormatEntry> found;
            for (const PrintFormatEntry &r : rows)
                if (r.cltyp == typ && r.clutyp == utyp && r.variante == variant)
                    found << r;
            return found;
        };
        for (const OrbaSchema::PrintFormatRow &shipped : shippedRows) {
            const QList<PrintFormatEntry> found = rowsKeyed(shipped.cltyp, shipped.clutyp, shipped.variante);
            ASSERT_EQ(found.size(), 1) << shipped.clutyp.toStdString();
            const bool userRow = !c.userEdits.isEmpty() && shipped.clutyp == u"BT";
            const bool shippedTexts = shipped.cltyp == u"DEF*" ? c.defaultShipped : !userRow;
            EXPECT_EQ(texts(found.first()) == shipped.texts, shippedTexts) << shipped.clutyp.toStdString();
        }
        if (!c.userEdits.isEmpty()) {
            EXPECT_EQ(rowsKeyed(QStringLiteral("*"), QStringLiteral("BT"), QStringLiteral("*"))
                          .value(0)
                          .texts.header,
                QStringLiteral("Mein BT"));
            EXPECT_EQ(rowsKeyed(QStringLiteral("DEF*"), QStringLiteral("DEF*"), QStringLiteral("DEF*"))
                          .value(0)
                          .texts.params[4],
                QStringLiteral("Eigene Zeile"));
            EXPECT_EQ(
                rowsKeyed(QStringLiteral("Kerafit"), QStringLiteral("RT"), QStringLiteral("BASIS")).size(),
                1);
        }
        const SupplierData supplier = migrated.masterData().supplier();
        EXPECT_EQ(supplier.telefon == db.masterData().supplier().telefon, c.supplierShipped);
        EXPECT_EQ(supplier.telefax == db.masterData().supplier().telefax, c.supplierShipped);
    }
}

// A step that fails leaves the file at the version it had, without a trace of the steps that
// ran before it in the same start; once the obstacle is gone, the next start migrates it.
TEST_F(OrbaDatabaseTest, FailingStepLeavesTheVersionAsItWas)
{
    const struct
    {
        const char *name;
        int version;
        const char *obstacle; // makes a late statement of the next step fail
        const char *trace; // counts what the pending steps would have changed
        int before;
        const char *cleared;
    } cases[] = {
        { "step 1: a table of one of its names is there", 0, "CREATE TABLE PrintTable (x)",
            "SELECT COUNT(*) FROM sqlite_master", 1, "DROP TABLE PrintTable" },
        { "step 2: the maker's row refuses its change", 1,
            "CREATE TRIGGER Keep BEFORE UPDATE ON Supplier BEGIN SELECT RAISE(ABORT, 'kept'); END",
            "SELECT COUNT(*) FROM PrintFormat", 1, "DROP TRIGGER Keep" },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("failing-%1.db").arg(++n));
        ASSERT_TRUE(writeFileAtVersion(file, c.version, { QString::fromLatin1(c.obstacle) }));
        OrbaDatabase started;
        EXPECT_FALSE(started.open(file));
        EXPECT_FALSE(started.errorText().isEmpty());
        EXPECT_EQ(numberBeside(file, "PRAGMA user_version"), c.version);
        EXPECT_EQ(numberBeside(file, c.trace), c.before);

        ASSERT_TRUE(runBeside(file, QString::fromLatin1(c.cleared)));
        ASSERT_TRUE(started.open(file)) << started.errorText().toStdString();
        EXPECT_EQ(numberBeside(file, "PRAGMA user_version"), OrbaSchema::kVersion);
    }
}

// A step that shipped is never changed, so a file migrated later gets what one migrated then
// got; a change is a new step. What each step runs, with its data, as it shipped:
TEST(OrbaSchemaSteps, ShippedStepsStayAsTheyShipped)
{
    const QList<QByteArray> shipped {
        "babbf07b9a85f0800e2febd6bf9de3df1550233a150056159416717452e01607", // the first schema
        "6d22b27ce59cdd101242e0e1b8ff37b5fcb53fc757af82a6d4660562f033792e", // order form, maker
        "6df9916dba11b04522fd77b6a152f908bf3e858c283152988be107af333cdce9", // the heading's variant
    };
    const QList<OrbaSchema::Step> steps = OrbaSchema::steps();
    ASSERT_EQ(steps.size(), OrbaSchema::kVersion);
    for (int i = 0; i < shipped.size(); ++i) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        for (const OrbaSchema::Statement &s : steps.at(i))
            out << s.sql << s.values;
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
            shipped.at(i).toStdString())
            << "step " << i + 1;
    }
}

// A file of the second version gets the heading whose variant goes with its caption when
// empty, unless its user wrote a heading of their own.
TEST_F(OrbaDatabaseTest, MigrationGivesTheHeadingsVariantAFieldOfItsOwn)
{
    struct Case
    {
        const char *name;
        QString header;
        QString migrated;
    };
    const Case cases[] = {
        { "as shipped", QStringLiteral("[TYP] [UTYP]  Variante: [VARIANTE]"),
            QStringLiteral("[TYP] [UTYP]\tVariante: [VARIANTE]") },
        { "the user's own", QStringLiteral("[TYP] Ausführung [VARIANTE]"),
            QStringLiteral("[TYP] Ausführung [VARIANTE]") },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("v2-%1.db").arg(++n));
        const QString own = QStringLiteral("UPDATE PrintFormat SET Header = '%1' WHERE cltyp = 'DEF*'");
        ASSERT_TRUE(writeFileAtVersion(file, 2, { own.arg(c.header) }));

        OrbaDatabase migrated;
        ASSERT_TRUE(migrated.open(file)) << migrated.errorText().toStdString();
        const QList<PrintFormatEntry> rows = PrintStore(migrated).printFormats();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().cltyp, QStringLiteral("DEF*"));
        EXPECT_EQ(rows.first().texts.header, c.migrated);
    }
}

// The service line, the print's recipient and the online order name one maker: the catalog's.
TEST_F(OrbaDatabaseTest, SupplierRowDescribesTheCatalogsMaker)
{
    ShippedCatalog shipped;
    const TAddress maker = shipped.catalog.address();
    ASSERT_FALSE(maker.Phone.isEmpty());
    const SupplierData supplier = db.masterData().supplier();
    EXPECT_EQ(supplier.telefon, maker.Phone);
    EXPECT_EQ(supplier.telefax, maker.Fax);
    auto domain = [](const QString &mail) { return mail.section(u'@', 1); };
    EXPECT_EQ(domain(supplier.email), domain(maker.Email));
    EXPECT_EQ(domain(DispatchSettings().orderMailbox), domain(maker.Email));
    // The service number is one of the maker's own lines.
    EXPECT_TRUE(supplier.serviceTelefon.startsWith(maker.Phone.section(u'-', 0, 0)))
        << supplier.serviceTelefon.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
