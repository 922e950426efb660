/*
 * Delivers one received message. It stores the raw bytes, parses the message, rewrites its From,
 * Sender and blind-copy headers, groups the envelope recipients by domain, and sends each group to
 * its domain's mail exchangers. deliver calls DeliverMessage once per group. DeliverMessage tries
 * the hosts in the lookup's order through SendViaHost. A failed host conversation hands the group
 * to SendViaFallbackServer, and only when that fails as well is the next host tried. Outcomes go
 * out through RelayEvents as log lines, balloons and notices.
 */
#include "delivery.h"

#include "mailmessage.h"
#include "mxlookup.h"
#include "relayevents.h"
#include "smtpclient.h"

#include <logfile.h>

Delivery::Delivery(MxLookup &lookup, SmtpSender &smtp, RelayEvents &events, FallbackAccount fallback,
    MessageStore store, quint16 exchangerPort, Clock clock)
    : m_lookup(lookup)
    , m_smtp(smtp)
    , m_events(events)
    , m_fallback(std::move(fallback))
    , m_store(std::move(store))
    , m_exchangerPort(exchangerPort)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{ }

DeliveryOutcome Delivery::deliver(const ReceivedMessage &received)
{
    QString error;
    // A storage failure is only logged; the message is still delivered.
    if (!m_store.store(received.data, &error))
        m_events.logError(QStringLiteral(" Could not store the received message: ") + error);

    // Unparsable data ends with Failed before any lookup or send.
    std::optional<MailMessage> message = MailMessage::parse(received.data);
    if (!message) {
        m_events.logError(QStringLiteral(" Could not read the received message."));
        return DeliveryOutcome::Failed;
    }
    // The header's sender when it is a usable address, else the envelope's.
    QString sender = message->fromAddress();
    // A From that fails the syntax check, such as an empty one, gives way to the envelope sender,
    // which may itself be empty.
    if (!MailAddress::isValid(sender))
        sender = received.sender;
    // A message without a mailbox in From tells its reader nothing of who wrote it.
    if (sender.isEmpty()) {
        m_events.logError(QStringLiteral(" A message without a sender in From or MAIL FROM was refused."));
        return DeliveryOutcome::NoSender;
    }
    // The envelope decides where the message goes; the session checked each address.
    const QList<RecipientGroup> groups = groupByDomain(received.recipients);
    // groupByDomain drops invalid addresses, so an envelope whose recipients all fail the check
    // gives Failed with nothing sent.
    if (groups.isEmpty())
        return DeliveryOutcome::Failed;
    // The header keeps the recipients it shows: the envelope's others are blind copies.
    message->setAddressing(sender, message->subject());
    const QByteArray data = message->toBytes();

    bool all = true;
    for (const RecipientGroup &group : groups)
        all = DeliverMessage(group, sender, data) && all;
    return all ? DeliveryOutcome::Delivered : DeliveryOutcome::Failed;
}

bool Delivery::DeliverMessage(const RecipientGroup &group, const QString &sender, const QByteArray &data)
{
    MailExchangerList exchangers;
    // A failed lookup skips the fallback entirely for this group.
    if (!m_lookup.LookupMailExchangers(group.domain, exchangers))
        return false; // the lookup has logged why
    for (const QString &host : exchangers.hosts()) {
        if (SendViaHost(host, group, sender, data)) {
            m_events.logSystem(u' ' + QLatin1String(kSentTitle) + group.text());
            return true;
        }
    }
    // Reached when every host and every fallback attempt failed, and also when the lookup returned
    // no hosts.
    m_events.logError(u' ' + QLatin1String(kNotSent) + group.text());
    return false;
}

bool Delivery::SendViaHost(
    const QString &host, const RecipientGroup &group, const QString &sender, const QByteArray &data)
{
    // A fresh target each time: the fallback's login never reaches an exchanger.
    const SmtpTarget target { host, m_exchangerPort, SmtpSecurity::StartTlsIfOffered, {}, {}, {} };
    const SmtpResult result = m_smtp.send(target, sender, group.recipients, data);
    if (result.ok()) {
        sentBalloon(group);
        return true;
    }
    const bool delivered = SendViaFallbackServer(group, sender, data);
    // The exchanger's error is logged even when the fallback delivered the message.
    m_events.logError(result.error);
    return delivered;
}

bool Delivery::SendViaFallbackServer(
    const RecipientGroup &group, const QString &sender, const QByteArray &data)
{
    // Without a configured fallback, the result is shaped as a Connect failure, so the connection
    // notice and this text reach the user.
    SmtpResult result { SmtpResult::Step::Connect, QStringLiteral("No fallback server configured") };
    if (m_fallback.isConfigured())
        result = m_smtp.send(m_fallback.target(), sender, group.recipients, data);
    // Only a Send failure adds a 3000 ms balloon whose text is the current time in the log's
    // format.
    switch (result.failed) {
    case SmtpResult::Step::None:
        sentBalloon(group);
        return true;
    case SmtpResult::Step::Connect:
        m_events.notice(QStringLiteral("Connection failed by TESMIR Server!"));
        break;
    case SmtpResult::Step::Login:
        m_events.notice(QStringLiteral("Login failed!"));
        break;
    case SmtpResult::Step::Send:
        m_events.notice(QLatin1String(kNotSent));
        m_events.balloon({ QLatin1String(kNotSent), m_clock().toString(QLatin1String(LogFile::kTimeFormat)),
            RelayEvents::Icon::Info, 3000 });
        break;
    }
    m_events.logError(QStringLiteral(" Fallback server: ") + result.error);
    return false;
}

void Delivery::sentBalloon(const RecipientGroup &group)
{
    // Success balloons stay 9000 ms and name the group's recipients.
    m_events.balloon({ QLatin1String(kSentTitle), group.text(), RelayEvents::Icon::Info, 9000 });
}
