#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct MxRecord
{
    quint16 preference = 0;
    QString host;
};

// The outcome of one MX query to one DNS server.
struct MxAnswer
{
    enum class Status
    {
        Records,
        NoRecords,
        Failed
    };
    Status status = Status::Failed;
    QString error; // for Failed: the resolver's own description
    QList<MxRecord> records;
};

class DnsResolver
{
public:
    virtual ~DnsResolver() = default;
    // One query, MX/IN, to exactly this server. Blocks until answered or timed out.
    virtual MxAnswer queryMx(const QString &server, const QString &domain) = 0;
};

// c-ares over UDP: recursion desired, one try, no search list.
class CaresResolver : public DnsResolver
{
public:
    CaresResolver(quint16 port, int timeoutMs);
    MxAnswer queryMx(const QString &server, const QString &domain) override;

private:
    quint16 m_port;
    int m_timeoutMs;
};

// The "nameserver" addresses of a resolv.conf file, in the file's order.
QStringList ListDnsServers(const QString &resolvConfPath);
