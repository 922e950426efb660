/*
 * Runs one online order. start() works synchronously on the calling thread through the relay
 * check, the terms prompt, the database, the client data and the positions. It then writes the
 * order file and composes the order and confirmation mails. Any refusal comes back through stop()
 * as an already finished future. The relay submission then runs on its own thread and fills a
 * Delivery. finish() runs as a continuation on m_context's thread: it logs the outcome and marks
 * the positions as sent. m_running and m_pendingIds carry state from start to finish, so one
 * object handles one order at a time.
 */
#include "dispatch/orderdispatch.h"

#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "dispatch/mailsubmitter.h"
#include "dispatch/orderfile.h"
#include "dispatch/ordermail.h"
#include "dispatch/ownthread.h"
#include "dispatch/relaylauncher.h"
#include "dispatch/responsemail.h"
#include "logfile.h"
#include "order/txmlorder.h"
#include "services/databasenotice.h"
#include "services/fileversion.h"

#include <QSqlRecord>

#include <optional>

namespace {

const QString kSystem = QStringLiteral("SYSTEM: ");
const QString kError = QStringLiteral("ERROR: ");
const QString kMailSystem = QStringLiteral("MAILSYSTEM: ");

// Wraps a result in a finished future, so early exits reach callers in the same form as the
// asynchronous path.
QFuture<DispatchOutcome> ready(DispatchOutcome outcome)
{
    return QtFuture::makeReadyFuture(std::move(outcome));
}

} // namespace

// What happened on the way to the relay; filled off the GUI thread.
struct OrderDispatch::Delivery
{
    // Starts as true, so a relay that was already running is never reported as silent.
    bool relayGreeted = true;
    SubmitResult order;
    bool confirmationComposed = false;
    SubmitResult confirmation;
};

OrderDispatch::OrderDispatch(
    const WorkbenchServices &services, TXMLOrder &order, DispatchSettings settings, DispatchPrompts prompts)
    : m_services(services)
    , m_order(order)
    , m_settings(std::move(settings))
    , m_prompts(std::move(prompts))
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_context(std::make_unique<QObject>())
{ }

OrderDispatch::~OrderDispatch() = default;

void OrderDispatch::log(const QString &title, const QString &text) const
{
    if (m_services.log)
        m_services.log->add(title, text);
}

// Shows the message only when one is given, and reports the current m_file, which is still empty
// for exits before the file name is chosen.
DispatchOutcome OrderDispatch::stop(
    DispatchOutcome::Result result, const QString &reason, const QString &message)
{
    if (!message.isEmpty())
        m_services.messages->show(MessageService::Icon::Error, message);
    return { result, m_file, reason };
}

// Looks for the relay process by name and, if it is absent, starts it detached from the program
// folder. *started is true only when this call started it, which tells the worker to wait for the
// greeting.
bool OrderDispatch::relayRunsOrStarted(bool *started)
{
    *started = false;
    if (isProcessRunning(m_settings.relayProgram))
        return true;
    QString error;
    if (!startDetached(m_services.folders.program, m_settings.relayProgram, &error)) {
        log(kError, QStringLiteral(" TESMIR couldn´t start"));
        return false;
    }
    log(kSystem, QStringLiteral(" TESMIR started"));
    *started = true;
    return true;
}

QFuture<DispatchOutcome> OrderDispatch::start()
{
    // A second start while a mail is on its way is refused with the file of that mail, and no
    // state is touched.
    if (m_running)
        return ready({ DispatchOutcome::NotSent, m_file, QStringLiteral("an order is being sent") });
    m_file.clear();

    bool relayStarted = false;
    if (!relayRunsOrStarted(&relayStarted))
        return ready(
            stop(DispatchOutcome::RelayNotStarted, QStringLiteral("relay not started"), kNotSentMessage));

    // The file name comes from the clock before the terms prompt, so every refusal from here on
    // reports it.
    m_file = orderFileName(m_services.folders.orders, m_clock());
    if (!m_prompts.termsAccepted())
        return ready(stop(DispatchOutcome::TermsRefused, {}, kTermsRefusedMessage));
    // The client and the positions come from the database: without it no order can be made.
    if (!DatabaseNotice::usable(m_services.database, *m_services.messages))
        return ready(stop(DispatchOutcome::DatabaseUnavailable, QStringLiteral("database not open")));

    // A missing client record becomes an empty ClientData, so its fields are empty instead of the
    // call failing.
    const ClientData client = m_services.database->masterData().client().value_or(ClientData {});
    const QString responseMail = validResponseMail(client.responseMail);
    TOrderTag head;
    if (m_services.catalog) {
        head.catalogID = m_services.catalog->version();
        head.catalogName = m_services.catalog->catalogName();
    }
    head.generationInfo = QStringLiteral("ORBA-direct Ver ") + GetFileVersionText();
    TAdressTag address;
    address.id = QStringLiteral("1");
    address.street = client.street;
    address.zip = client.zip;
    address.city = client.city;
    address.isoCountryCode = client.isoCountryCode;
    m_order.SetClient({ client.clientId, client.clientName, responseMail });
    m_order.SetOrder(head);
    m_order.SetAddress(address);

    const QList<QSqlRecord> rows = m_services.database->positions().activeOrderItems(false);
    // No open positions ends the order before the master data prompt is shown.
    if (rows.isEmpty())
        return ready(stop(DispatchOutcome::NothingOpen, {}, kNothingOpenMessage));
    if (!m_prompts.masterDataComplete(kDispatchMasterDataMessage))
        return ready(stop(DispatchOutcome::MasterDataIncomplete));

    // Every position is mapped before any reaches the document, so a refused one leaves
    // nothing behind for the next order.
    QStringList ids;
    QList<TOrderItemTag> items;
    // The IDs are collected alongside the items, so the later marking covers exactly the positions
    // written into the file.
    for (const QSqlRecord &row : rows) {
        QString error;
        std::optional<TOrderItemTag> item = orderItemFromRow(row, &error);
        if (!item) {
            log(kMailSystem, QStringLiteral("MAILORDER ") + m_file + QStringLiteral(" crashed"));
            return ready(stop(DispatchOutcome::FileNotWritten, error, kFileNotWrittenMessage));
        }
        ids << row.value(QStringLiteral("ID")).toString();
        items << *item;
    }
    for (const TOrderItemTag &item : std::as_const(items))
        m_order.AddOrderItem(item);
    // Any result other than Written is a failure, and the order's own Error text becomes the
    // reason.
    if (m_order.WriteOrderFile(m_file) != TXMLOrder::Written) {
        log(kMailSystem, QStringLiteral("MAILORDER ") + m_file + QStringLiteral(" crashed"));
        return ready(stop(DispatchOutcome::FileNotWritten, m_order.Error(), kFileNotWrittenMessage));
    }
    log(kMailSystem, QStringLiteral("MAILORDER ") + m_file + QStringLiteral(" succeed"));

    QString error;
    // A failed composition stops with the composer's error before anything is sent. An empty
    // confirmation is logged in finish as a missing response address.
    std::optional<OutgoingMail> orderMail = composeOrderMail(m_file, responseMail, m_settings, &error);
    if (!orderMail) {
        log(kMailSystem, QStringLiteral(" OrderXML ") + m_file + QStringLiteral(" failed to attach"));
        return ready(stop(DispatchOutcome::NotSent, error, kNotSentMessage));
    }
    log(kMailSystem, QStringLiteral(" OrderXML ") + m_file + QStringLiteral(" attached"));
    std::optional<OutgoingMail> confirmation = composeConfirmationMail(m_file, responseMail, m_settings);

    // From here until finish runs, start refuses another order and m_pendingIds holds the IDs to
    // mark.
    m_running = true;
    m_pendingIds = ids;
    // The relay answers only after its delivery attempt: wait for it on a thread of its own.
    QFuture<Delivery> delivered
        = runOnOwnThread([settings = m_settings, relayStarted, orderMail = std::move(*orderMail),
                             confirmation = std::move(confirmation)] {
              Delivery d;
              // A relay just started needs a moment before it listens.
              if (relayStarted)
                  d.relayGreeted
                      = waitUntilGreeting(settings.relayHost, settings.relayPort, settings.relayStartWaitMs);
              const MailSubmitter submitter(settings.relayHost, settings.relayPort);
              d.order = submitter.submit(orderMail);
              d.confirmationComposed = confirmation.has_value();
              // The confirmation goes out only after the relay has accepted the order.
              if (d.order.sent && confirmation)
                  d.confirmation = submitter.submit(*confirmation);
              return d;
          });
    // With m_context as context, finish runs on that object's thread, and it does not run once the
    // dispatch has been destroyed.
    return delivered.then(m_context.get(), [this](const Delivery &d) { return finish(d); });
}

// Clears m_running and takes the pending IDs first, so every return path leaves the object ready
// for the next order.
DispatchOutcome OrderDispatch::finish(const Delivery &d)
{
    m_running = false;
    const QStringList ids = std::exchange(m_pendingIds, {});
    if (!d.order.sent) {
        QString reason = d.order.reason;
        // When a relay started by this order never greeted, the reason says so before the submit
        // error.
        if (!d.relayGreeted)
            reason = QStringLiteral("TESMIR did not answer after its start; ") + reason;
        log(kMailSystem,
            QStringLiteral(" OrderXML ") + m_file + QStringLiteral(" failed to send - ") + reason);
        return stop(DispatchOutcome::NotSent, reason, kNotSentMessage);
    }
    log(kMailSystem, QStringLiteral(" OrderXML ") + m_file + QStringLiteral(" conveyed"));

    const QString confirm = QStringLiteral(" OrderConfirm ") + m_file + u' ';
    // The confirmation's fate is only logged; it never changes the outcome.
    if (!d.confirmationComposed)
        log(kMailSystem, confirm + QStringLiteral("not assigned! - response Mailaddress missed"));
    else if (d.confirmation.sent)
        log(kMailSystem, confirm + QStringLiteral("assigned!"));
    else
        log(kMailSystem, confirm + QStringLiteral("not assigned! - ") + d.confirmation.reason);

    // Marking happens only after the relay took the order. A failure here is MarkingFailed, not
    // NotSent, because the mail has already gone.
    if (!m_services.database->positions().markOrdersSent(ids, QStringLiteral("EMail"))) {
        const QString reason
            = QStringLiteral("positions %1 not marked as sent").arg(ids.join(QStringLiteral(", ")));
        log(kError, QStringLiteral(" OrderXML ") + m_file + QStringLiteral(" sent, but ") + reason);
        return stop(DispatchOutcome::MarkingFailed, reason, kNotMarkedMessage);
    }
    return { DispatchOutcome::Sent, m_file, {} };
}
