/*
 * Assembles the relay and is itself its RelayEvents sink: start opens the log, reports what the
 * settings file holds amiss, builds resolver, SMTP client, MX lookup and delivery, then listens
 * and hands the lookup its DNS servers; stop logs the end, cancels the SMTP client and waits for
 * the server. Log records are written only once start has opened the log; balloons and notices
 * leave as signals.
 */
#include "relayservice.h"

#include "delivery.h"
#include "dnsresolver.h"
#include "mailaddress.h"
#include "mxlookup.h"
#include "relayserver.h"
#include "relaysettings.h"
#include "smtpclient.h"

#include <logfile.h>

#include <QDir>
#include <QSysInfo>

RelayService::RelayService(RelayConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    // A name that is no valid domain, whether configured or the machine's own, becomes
    // "localhost".
    if (m_config.hostName.isEmpty())
        m_config.hostName = QSysInfo::machineHostName();
    if (!MailAddress::isValidDomain(m_config.hostName))
        m_config.hostName = QStringLiteral("localhost");
}

RelayService::~RelayService()
{
    stop();
}

bool RelayService::start(QString *error)
{
    const QDir folder(m_config.programFolder);
    // The log opens first so every later step, settings problems included, can be recorded; log()
    // drops records before this.
    m_log = std::make_unique<LogFile>(folder.filePath(QStringLiteral("TESMIR.LOG")));
    logSystem(QStringLiteral(" TESMIR start"));

    const RelaySettings settings = RelaySettings::load(folder.filePath(RelaySettings::fileName()));
    if (settings.readableByOthers)
        logError(
            QStringLiteral(" TESMIR.ini can be read by other users; it may hold the fallback password (chmod "
                           "600 TESMIR.ini)"));
    for (const QString &problem : settings.problems)
        logError(QStringLiteral(" TESMIR.ini: the value of %1 is not understood; the default applies")
                     .arg(problem));
    for (const QString &key : settings.ignored)
        logError(QStringLiteral(" TESMIR.ini: %1 is not understood and is ignored").arg(key));
    for (const int line : settings.unreadLines)
        logError(QStringLiteral(" TESMIR.ini: line %1 is not understood: it is neither Key=Value nor [Group]")
                     .arg(line));
    logSystem(QStringLiteral(" A client's session ends after %1 s at most ([Server] MaxSessionSeconds)")
                  .arg(settings.maxSessionSeconds));

    m_resolver = std::make_unique<CaresResolver>(m_config.dnsPort, m_config.dnsTimeoutMs);
    m_smtp = std::make_unique<CurlSmtpClient>(
        m_config.hostName, m_config.connectTimeoutMs, m_config.replyTimeoutMs);
    // The lookup gets its servers below, once the server listens; until then it knows none.
    m_lookup = std::make_unique<MxLookup>(*m_resolver, QStringList(), *this);
    m_delivery = std::make_unique<Delivery>(*m_lookup, *m_smtp, *this, settings.fallback,
        MessageStore(folder.filePath(QStringLiteral("TESMIR.eml"))), m_config.exchangerPort);

    RelayServer::Options options;
    options.hostName = m_config.hostName;
    options.idleTimeoutMs = m_config.idleTimeoutMs;
    // The settings bound the value to 1 to 86400 seconds, so at most 86,400,000 ms, which fits in
    // an int.
    options.maxSessionMs = settings.maxSessionSeconds * 1000;
    m_server = new RelayServer(
        [this](const ReceivedMessage &message) { return m_delivery->deliver(message); }, options, this);
    QString reason;
    if (!m_server->listen(m_config.listenAddresses, m_config.port, &reason)) {
        // The reason gets the leading space that the other records carry.
        logError(u' ' + reason);
        if (error)
            *error = reason;
        return false;
    }

    // With no servers, every lookup asks no one and returns false.
    const QStringList servers = ListDnsServers(m_config.resolvConf);
    m_lookup->setServers(servers);
    if (servers.isEmpty()) {
        log(QStringLiteral("ERROR: "),
            QStringLiteral("no DNS-Server found! Internetconnection  impossible!"));
        balloon({ QStringLiteral("no DNS-Server found! Internetconnection impossible! "),
            QStringLiteral("Call VELMO Support!"), Icon::Error, 9000 });
    }
    return true;
}

bool RelayService::stop()
{
    // Calling stop twice, or before start has opened the log, does nothing and reports success.
    if (m_stopped || !m_log)
        return true;
    m_stopped = true;
    logSystem(QStringLiteral(" TESMIR closed!"));
    if (m_smtp)
        m_smtp->cancel();
    return !m_server || m_server->stop(m_config.stopWaitMs);
}

void RelayService::log(const QString &title, const QString &text)
{
    if (m_log)
        m_log->add(title, text);
}

void RelayService::balloon(const Balloon &b)
{
    // The icon leaves as its enum's integer: Info is 0, Error is 1.
    emit balloonRequested(b.title, b.text, int(b.icon), b.milliseconds);
}

void RelayService::notice(const QString &text)
{
    emit noticeRequested(text);
}
