/*
 * Asks each configured DNS server in turn for a domain's MX records and adds every answer to one
 * list, so records from several servers merge.
 */
#include "mxlookup.h"

#include "dnsresolver.h"
#include "relayevents.h"

MxLookup::MxLookup(DnsResolver &resolver, QStringList servers, RelayEvents &events)
    : m_resolver(resolver)
    , m_servers(std::move(servers))
    , m_events(events)
{ }

bool MxLookup::LookupMailExchangers(const QString &domain, MailExchangerList &list)
{
    // Entries from an earlier lookup never carry over.
    list.clear();
    bool supplied = false;
    for (const QString &server : m_servers) {
        const MxAnswer answer = m_resolver.queryMx(server, domain);
        switch (answer.status) {
        case MxAnswer::Status::NoRecords:
            m_events.logError(QStringLiteral(" There is no response from the DNS server !"));
            break;
        case MxAnswer::Status::Failed:
            m_events.logError(QStringLiteral(" Error resolving domain:") + answer.error);
            break;
        case MxAnswer::Status::Records:
            // This turns true even when add skips every record, so the result can be true with an
            // empty list.
            supplied = true;
            for (const MxRecord &record : answer.records)
                list.add(record.preference, record.host);
            break;
        }
    }
    return supplied;
}
