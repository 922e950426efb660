#pragma once

#include "mailaddress.h"
#include "messagestore.h"
#include "relaysettings.h"
#include "smtpsession.h"

#include <QDateTime>

#include <functional>

class MxLookup;
class RelayEvents;
class SmtpSender;

// Carries one received message to its recipients: stores it, rebuilds it, looks up the
// mail exchangers of each recipient domain and tries them in order; when a conversation
// with an exchanger fails, the fallback account takes the message instead.
class Delivery
{
public:
    using Clock = std::function<QDateTime()>;

    Delivery(MxLookup &lookup, SmtpSender &smtp, RelayEvents &events, FallbackAccount fallback,
        MessageStore store, quint16 exchangerPort, Clock clock = {});

    // Delivered only when every recipient domain was delivered, directly or by the
    // fallback; NoSender, with nothing sent, when neither the From header nor the envelope
    // gives a mailbox for From.
    DeliveryOutcome deliver(const ReceivedMessage &message);

    static constexpr const char *kSentTitle = "Mail successfully sent and available for pickup by ";
    static constexpr const char *kNotSent = "Could not send mail to remote server - please try again later.";

private:
    bool DeliverMessage(const RecipientGroup &group, const QString &sender, const QByteArray &data);
    bool SendViaHost(
        const QString &host, const RecipientGroup &group, const QString &sender, const QByteArray &data);
    bool SendViaFallbackServer(const RecipientGroup &group, const QString &sender, const QByteArray &data);
    void sentBalloon(const RecipientGroup &group);

    MxLookup &m_lookup;
    SmtpSender &m_smtp;
    RelayEvents &m_events;
    FallbackAccount m_fallback;
    MessageStore m_store;
    quint16 m_exchangerPort;
    Clock m_clock;
};
