// The workbench's side of the dispatch end-to-end cases: one online order run by the real
// sequence against a database in the program folder, with the real relay reached on
// 127.0.0.1:25. Prints the outcome, the messages the fitter saw, where the master-data gate
// led and the state of every position as JSON for dispatch_e2e.py to check.
//
// Usage: dispatch_driver --program-folder P --mailbox A [--response-mail A] [--client-name N]
//                        [--positions N] [--refuse-terms] [--no-orders-folder]

#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "dispatch/orderdispatch.h"
#include "logfile.h"
#include "order/orderposition.h"
#include "order/txmlorder.h"
#include "pages/settingspage.h"
#include "recordingmessageservice.h"
#include "services/databasenotice.h"
#include "services/masterdatagate.h"
#include "services/pageindex.h"
#include "services/workbenchservices.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <cstdio>

namespace {

// The window's part of the master-data gate, recorded instead of shown.
class RecordingMasterDataHost : public MasterDataHost
{
public:
    // Keeps a reference, so db has to outlive the host, as it does in main.
    explicit RecordingMasterDataHost(OrbaDatabase &db)
        : m_db(db)
    { }
    // Returns the settings page's test result for the stored client, or -1 when no client is
    // stored.
    int loadClientData() override
    {
        const std::optional<ClientData> client = m_db.masterData().client();
        return client ? SettingsPage::testResult(*client) : -1;
    }
    // Records the page the gate asked for; main reports whether it was the settings page.
    void showPage(int index) override { page = index; }
    void selectTreeNodes(const QString &text) override { selected = text; }
    // Collapsing has no visible effect worth recording here.
    void collapseTreeNodeAt(int) override { }
    void reportDatabaseUnavailable() override { DatabaseNotice::tell(MessageService::instance()); }

    // Stays -1 until the gate asks for a page.
    int page = -1;
    QString selected;

private:
    OrbaDatabase &m_db;
};

// Gives the JSON name of each outcome, and "?" for a value outside the listed cases.
const char *resultName(DispatchOutcome::Result result)
{
    switch (result) {
    case DispatchOutcome::Sent:
        return "Sent";
    case DispatchOutcome::RelayNotStarted:
        return "RelayNotStarted";
    case DispatchOutcome::TermsRefused:
        return "TermsRefused";
    case DispatchOutcome::DatabaseUnavailable:
        return "DatabaseUnavailable";
    case DispatchOutcome::NothingOpen:
        return "NothingOpen";
    case DispatchOutcome::MasterDataIncomplete:
        return "MasterDataIncomplete";
    case DispatchOutcome::FileNotWritten:
        return "FileNotWritten";
    case DispatchOutcome::NotSent:
        return "NotSent";
    case DispatchOutcome::MarkingFailed:
        return "MarkingFailed";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    // The application object provides the event loop that the dispatch and the future watcher
    // need.
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    // Each of these options takes a value; the flags further down take none.
    const QCommandLineOption folderOption(QStringLiteral("program-folder"), {}, QStringLiteral("folder"));
    const QCommandLineOption mailboxOption(QStringLiteral("mailbox"), {}, QStringLiteral("address"));
    const QCommandLineOption replyOption(QStringLiteral("response-mail"), {}, QStringLiteral("address"));
    const QCommandLineOption nameOption(
        QStringLiteral("client-name"), {}, QStringLiteral("name"), QStringLiteral("Augenoptik Sonnenschein"));
    // Two selected positions unless --positions says otherwise.
    const QCommandLineOption positionsOption(
        QStringLiteral("positions"), {}, QStringLiteral("count"), QStringLiteral("2"));
    const QCommandLineOption refuseOption(QStringLiteral("refuse-terms"));
    const QCommandLineOption noOrdersOption(QStringLiteral("no-orders-folder"));
    args.addOptions({ folderOption, mailboxOption, replyOption, nameOption, positionsOption, refuseOption,
        noOrdersOption });
    // Unknown options end the program here with a usage error.
    args.process(app);

    const QString folder = args.value(folderOption);
    OrbaDatabase db;
    // Exits with 2 and a note on stderr, and prints no JSON, when no folder is given or OrbA.db
    // will not open.
    if (folder.isEmpty() || !db.open(QDir(folder).filePath(QStringLiteral("OrbA.db")))) {
        std::fprintf(
            stderr, "cannot open the database in %s: %s\n", qPrintable(folder), qPrintable(db.errorText()));
        return 2;
    }
    ClientData client;
    client.clientName = args.value(nameOption);
    // The positions below are tied to this client id.
    client.clientId = QStringLiteral("K-4711");
    client.street = QStringLiteral("Hauptstraße 1");
    client.zip = QStringLiteral("12345");
    client.city = QStringLiteral("Musterstadt");
    client.isoCountryCode = QStringLiteral("DE");
    client.responseMail = args.value(replyOption);
    db.masterData().saveClient(client);
    const QString user = QStringLiteral("tester");
    // A non-numeric --positions reads as 0, so only the inactive position is inserted. With 2, the
    // radii are 7.70 and 7.71, for Kunde 1 and Kunde 2.
    for (int i = 0; i < args.value(positionsOption).toInt(); ++i) {
        db.positions().insertOrderItem(
            OrderPosition({ QStringLiteral("Typ=Fluorat"), QStringLiteral("UTyp=ST"),
                QStringLiteral("RadiusBasecurve=7.%1").arg(70 + i), QStringLiteral("Diameter=9.60"),
                QStringLiteral("SIDE=Rechts"), QStringLiteral("REFERENCENAME=Kunde %1").arg(i + 1) }),
            user, client.clientId);
    }
    // One position that is not selected never leaves.
    qint64 inactive = -1;
    // The new row's id is written into inactive, and the next call uses it to unselect exactly
    // that row.
    db.positions().insertOrderItem(
        OrderPosition({ QStringLiteral("Typ=Hydrogel"), QStringLiteral("Sphere=-2.00") }), user,
        client.clientId, &inactive);
    db.positions().setOrderItemActive(inactive, false);

    const QString orders = QDir(folder).filePath(QStringLiteral("ORDERS"));
    // --no-orders-folder removes ORDERS with its contents; otherwise the folder is created if it
    // is absent.
    if (args.isSet(noOrdersOption))
        QDir(orders).removeRecursively();
    else
        QDir().mkpath(orders);

    TXMLCatalog catalog;
    // ORBA_DATA_DIR is a build-time string joined to the file name.
    catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
    LogFile log(QDir(folder).filePath(QStringLiteral("ORBA.TXT")));
    RecordingMessageService messages;
    RecordingMasterDataHost host(db);
    // The first two folder entries both point to the program folder and the third points to
    // ORDERS.
    const WorkbenchServices services { &catalog, &db, &log, &messages, { folder, folder, orders } };
    DispatchSettings settings;
    settings.orderMailbox = args.value(mailboxOption);
    TXMLOrder order;
    const bool termsAccepted = !args.isSet(refuseOption);
    // The terms hook returns a fixed answer. The gate hook runs the real passMasterDataGate
    // against the recording host, so its page choice can be reported.
    OrderDispatch dispatch(services, order, settings,
        { [termsAccepted] { return termsAccepted; },
            [&host](const QString &message) { return passMasterDataGate(host, message); } });

    QFutureWatcher<DispatchOutcome> watcher;
    // The connection is made before setFuture, so a finish cannot go unseen.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &app, &QCoreApplication::quit);
    watcher.setFuture(dispatch.start());
    // The loop runs only when there is still something to wait for; finished quits it.
    if (!watcher.isFinished())
        app.exec();
    const DispatchOutcome outcome = watcher.result();

    QJsonArray rows;
    QSqlQuery query(db.connection());
    // Lists every position, including the inactive one, in id order.
    query.exec(
        QStringLiteral("SELECT ID, Aktiv, orderItemStatus, Bestellmedium FROM OrderItems ORDER BY ID"));
    while (query.next()) {
        rows.append(QJsonObject { { QStringLiteral("id"), query.value(0).toLongLong() },
            { QStringLiteral("active"), query.value(1).toBool() },
            { QStringLiteral("done"), query.value(2).toBool() },
            { QStringLiteral("medium"), query.value(3).toString() } });
    }
    const QJsonObject report {
        { QStringLiteral("result"), QString::fromLatin1(resultName(outcome.result)) },
        { QStringLiteral("orderFile"), outcome.orderFile },
        { QStringLiteral("reason"), outcome.reason },
        { QStringLiteral("messages"), QJsonArray::fromStringList(messages.texts()) },
        { QStringLiteral("settingsPageShown"), host.page == PageIndex::Settings },
        { QStringLiteral("rows"), rows },
    };
    // Prints one compact JSON line. The exit code stays 0 whatever the outcome, because the Python
    // script judges the fields.
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
