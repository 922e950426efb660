#pragma once

#include "relayevents.h"

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <memory>

class CaresResolver;
class CurlSmtpClient;
class Delivery;
class LogFile;
class MxLookup;
class RelayServer;

// Every outside endpoint and time-out of the relay, kept here only: the parts it is built
// from take them as arguments. The program uses the defaults; tests and the benchmark
// point them elsewhere.
struct RelayConfig
{
    QString programFolder;
    QList<QHostAddress> listenAddresses { QHostAddress(QHostAddress::LocalHost),
        QHostAddress(QHostAddress::LocalHostIPv6) };
    quint16 port = 25;
    QString resolvConf = QStringLiteral("/etc/resolv.conf");
    quint16 dnsPort = 53;
    int dnsTimeoutMs = 5000;
    quint16 exchangerPort = 25;
    int connectTimeoutMs = 30000;
    int replyTimeoutMs = 120000;
    int idleTimeoutMs = 300000;
    int stopWaitMs = 50000;
    QString hostName; // empty: the machine's name
};

// The relay without its tray: log, settings, SMTP server, MX lookup and delivery.
// Balloons and notices leave as signals; they are emitted on the delivery thread and
// reach GUI receivers queued.
class RelayService : public QObject, public RelayEvents
{
    Q_OBJECT
public:
    explicit RelayService(RelayConfig config, QObject *parent = nullptr);
    ~RelayService() override;

    // Opens the log and starts serving. False when the server cannot listen; the reason
    // is logged and returned in error.
    bool start(QString *error);
    // Logs the end and stops the server, waiting for a delivery in progress; false when
    // that delivery did not end in time.
    bool stop();

    void log(const QString &title, const QString &text) override;
    void balloon(const Balloon &balloon) override;
    void notice(const QString &text) override;

    static constexpr const char *kToolTip = "VELMO TESMIR 0.04.c";

signals:
    void balloonRequested(const QString &title, const QString &text, int icon, int milliseconds);
    void noticeRequested(const QString &text);

private:
    RelayConfig m_config;
    std::unique_ptr<LogFile> m_log;
    std::unique_ptr<CaresResolver> m_resolver;
    std::unique_ptr<CurlSmtpClient> m_smtp;
    std::unique_ptr<MxLookup> m_lookup;
    std::unique_ptr<Delivery> m_delivery;
    RelayServer *m_server = nullptr;
    bool m_stopped = false;
};
