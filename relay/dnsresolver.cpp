/*
 * Asks one given DNS server for a domain's MX records through c-ares, blocking until an answer or
 * a timeout, and reads nameserver addresses from a resolv.conf file. queryMx builds a private
 * channel aimed only at that server and issues the query with onAnswer as callback, which fills a
 * QueryState on the stack. It then drives the channel's sockets with its own poll loop until the
 * callback has set done. The library is initialised once per process before any channel is made.
 */
#include "dnsresolver.h"

#include <QFile>
#include <QHostAddress>

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <poll.h>

#include <mutex>

namespace {

void initLibrary()
{
    // call_once keeps several resolvers, even on different threads, from initialising the library
    // twice.
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

struct QueryState
{
    bool done = false;
    MxAnswer answer;
};

// c-ares calls this once per query, also with an error status on timeout, so done is set first to
// end the wait loop whatever happened.
void onAnswer(void *arg, int status, int /*timeouts*/, unsigned char *buffer, int length)
{
    auto *state = static_cast<QueryState *>(arg);
    state->done = true;
    MxAnswer &answer = state->answer;
    ares_mx_reply *replies = nullptr;
    if (status == ARES_SUCCESS)
        status = ares_parse_mx_reply(buffer, length, &replies);
    // ENODATA, whether from the query or from parsing, means the name has no MX records and is
    // kept apart from a failure.
    if (status == ARES_ENODATA) {
        answer.status = MxAnswer::Status::NoRecords;
        return;
    }
    if (status != ARES_SUCCESS) {
        answer.status = MxAnswer::Status::Failed;
        answer.error = QString::fromUtf8(ares_strerror(status));
        return;
    }
    for (const ares_mx_reply *r = replies; r; r = r->next)
        answer.records.append({ r->priority, QString::fromUtf8(r->host) });
    ares_free_data(replies);
    // A successful parse that yields no records is also NoRecords.
    answer.status = answer.records.isEmpty() ? MxAnswer::Status::NoRecords : MxAnswer::Status::Records;
}

MxAnswer failed(int status)
{
    return { MxAnswer::Status::Failed, QString::fromUtf8(ares_strerror(status)), {} };
}

} // namespace

CaresResolver::CaresResolver(quint16 port, int timeoutMs)
    : m_port(port)
    , m_timeoutMs(timeoutMs)
{
    initLibrary();
}

MxAnswer CaresResolver::queryMx(const QString &server, const QString &domain)
{
    ares_addr_port_node node {};
    const QHostAddress address(server);
    // The server must be a literal IP address; a host name or an empty string fails with
    // ARES_EBADSTR before any query.
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        node.family = AF_INET;
        // toIPv4Address returns host byte order while s_addr needs network order.
        node.addr.addr4.s_addr = htonl(address.toIPv4Address());
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        node.family = AF_INET6;
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        static_assert(sizeof(v6) == sizeof(node.addr.addr6));
        // The 16 address bytes are copied as they are; any scope id is not carried over.
        memcpy(&node.addr.addr6, &v6, sizeof(v6));
    } else {
        return failed(ARES_EBADSTR);
    }
    node.udp_port = m_port;
    node.tcp_port = m_port;

    ares_options options {};
    // NOSEARCH sends the domain exactly as given; with one try, the timeout in milliseconds bounds
    // the whole wait.
    options.flags = ARES_FLAG_NOSEARCH | ARES_FLAG_NOALIASES;
    options.tries = 1;
    options.timeout = m_timeoutMs;
    ares_channel channel = nullptr;
    int status = ares_init_options(&channel, &options, ARES_OPT_FLAGS | ARES_OPT_TRIES | ARES_OPT_TIMEOUTMS);
    if (status != ARES_SUCCESS)
        return failed(status);
    // This replaces the servers from the system configuration with this single node.
    status = ares_set_servers_ports(channel, &node);
    if (status != ARES_SUCCESS) {
        ares_destroy(channel);
        return failed(status);
    }

    QueryState state;
    const QByteArray name = domain.toLatin1();
    // state lives on this stack frame, so the loop must run until the callback has fired before
    // the channel is destroyed and the function returns.
    ares_query(channel, name.constData(), ns_c_in, ns_t_mx, onAnswer, &state);
    while (!state.done) {
        ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
        const int mask = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
        pollfd fds[ARES_GETSOCK_MAXNUM];
        nfds_t count = 0;
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(mask, i))
                events |= POLLIN;
            if (ARES_GETSOCK_WRITABLE(mask, i))
                events |= POLLOUT;
            if (events)
                fds[count++] = { sockets[i], events, 0 };
        }
        timeval limit {};
        const timeval *wait = ares_timeout(channel, nullptr, &limit);
        // Microseconds are rounded up to whole milliseconds, e.g. 1 s and 1500 µs gives 1000 + 2 =
        // 1002 ms; with no pending timeout the wait is 100 ms.
        const int waitMs = wait ? int(wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000) : 100;
        const int ready = poll(fds, count, waitMs);
        if (ready <= 0) {
            // On timeout or a poll error, processing with no sockets lets c-ares expire the query,
            // which runs onAnswer and ends the loop.
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD); // time-outs
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            const ares_socket_t readable
                = (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) ? fds[i].fd : ARES_SOCKET_BAD;
            const ares_socket_t writable = (fds[i].revents & POLLOUT) ? fds[i].fd : ARES_SOCKET_BAD;
            if (readable != ARES_SOCKET_BAD || writable != ARES_SOCKET_BAD)
                ares_process_fd(channel, readable, writable);
        }
    }
    ares_destroy(channel);
    return state.answer;
}

QStringList ListDnsServers(const QString &resolvConfPath)
{
    QFile file(resolvConfPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList servers;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() < 2 || words[0] != "nameserver")
            continue;
        const QString text = QString::fromLatin1(words[1]);
        const QHostAddress address(text);
        // IPv6 addresses with a scope such as "%eth0" are skipped, since queryMx could pass only
        // the bare address bytes.
        const bool usable = address.protocol() == QAbstractSocket::IPv4Protocol
            || (address.protocol() == QAbstractSocket::IPv6Protocol && address.scopeId().isEmpty());
        // A repeated server keeps only its first position.
        if (usable && !servers.contains(text))
            servers.append(text);
    }
    return servers;
}
