#pragma once

#include "dispatch/dispatchsettings.h"
#include "order/orderrecords.h"
#include "services/workbenchservices.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TXMLOrder;

// How one online order ended.
struct DispatchOutcome
{
    enum Result
    {
        Sent, // mailed and marked
        RelayNotStarted,
        TermsRefused,
        DatabaseUnavailable,
        NothingOpen,
        MasterDataIncomplete,
        FileNotWritten,
        NotSent, // the relay did not take the order; the positions stay open
        MarkingFailed, // mailed, but the positions could not be marked as sent
    };
    Result result = NotSent;
    QString orderFile;
    QString reason; // for the log and the tests
};

// What the sequence asks of the window; tests answer from a script.
struct DispatchPrompts
{
    // Shows the terms of business; true when the fitter accepted them.
    std::function<bool()> termsAccepted;
    // Reloads the master data into the settings page; when they are incomplete shows the
    // message, opens the settings page and answers false.
    std::function<bool(const QString &message)> masterDataComplete;
};

inline const QString kTermsRefusedMessage
    = QStringLiteral("Ohne Bestätigung der AGB kann der Bestellvorgang nicht fortgesetzt werden.");
inline const QString kNothingOpenMessage
    = QStringLiteral("Es wurden keine gültigen Bestellungen ausgewählt.");
inline const QString kDispatchMasterDataMessage
    = QStringLiteral("Bitte vervollständigen Sie Ihre Stammdaten!");
inline const QString kFileNotWrittenMessage = QStringLiteral("Fehler beim Erstellen der XML-Datei");
inline const QString kNotSentMessage = QStringLiteral("Die Bestellung konnte nicht versendet werden!");
inline const QString kNotMarkedMessage = QStringLiteral(
    "Die Bestellung wurde versendet, die Positionen konnten aber nicht als versendet markiert werden!\n\r"
    "Bitte senden Sie diese Positionen nicht noch einmal.");

// One online order: makes sure the relay runs, asks for the terms, writes the open active
// positions into an order file in the orders folder, mails it through the relay to the
// maker, mails the confirmation to the optician and marks the positions as sent by "EMail".
//
// start() runs the dialogs and the file on the calling (GUI) thread. The relay is awaited on
// a thread of its own, without a time-out, so the window keeps working; the marking runs
// back on the calling thread, in one transaction. A future that start() returns unfinished
// means the mail is on its way. Only a 2xx answer of the relay counts as sent.
class OrderDispatch
{
public:
    using Clock = std::function<QDateTime()>;

    OrderDispatch(const WorkbenchServices &services, TXMLOrder &order, DispatchSettings settings,
        DispatchPrompts prompts);
    ~OrderDispatch();
    OrderDispatch(const OrderDispatch &) = delete;
    OrderDispatch &operator=(const OrderDispatch &) = delete;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    QFuture<DispatchOutcome> start();
    bool isRunning() const { return m_running; }

private:
    struct Delivery;

    DispatchOutcome stop(
        DispatchOutcome::Result result, const QString &reason = {}, const QString &message = {});
    bool relayRunsOrStarted(bool *started);
    bool writeOrderFile(const QStringList &ids);
    DispatchOutcome finish(const Delivery &delivery);
    void log(const QString &title, const QString &text) const;

    WorkbenchServices m_services;
    TXMLOrder &m_order;
    DispatchSettings m_settings;
    DispatchPrompts m_prompts;
    Clock m_clock;
    bool m_running = false;
    QString m_file;
    QStringList m_pendingIds; // the positions in the mail on its way
    // Continuations back on the calling thread end with this object.
    std::unique_ptr<QObject> m_context;
};
