#pragma once

#include "mxlist.h"

#include <QStringList>

class DnsResolver;
class RelayEvents;

// Looks up a domain's mail exchangers by asking every known DNS server in turn and
// merging their answers; each server's failure is logged and the next one asked.
class MxLookup
{
public:
    MxLookup(DnsResolver &resolver, QStringList servers, RelayEvents &events);

    void setServers(QStringList servers) { m_servers = std::move(servers); }
    // True when at least one server supplied MX records; list then holds them.
    bool LookupMailExchangers(const QString &domain, MailExchangerList &list);

private:
    DnsResolver &m_resolver;
    QStringList m_servers;
    RelayEvents &m_events;
};
