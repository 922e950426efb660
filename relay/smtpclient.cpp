/*
 * Sends one message through libcurl's SMTP client and sorts any failure into the step of the
 * conversation where it happened. send() builds an smtp or smtps URL from a checked host name,
 * sets security, login, envelope and upload options on a handle, and runs the transfer in one
 * blocking call. Three callbacks share a Transfer record during that call: onDebug watches the
 * server's replies, onRead feeds the message, and onProgress ends the transfer once cancel() was
 * called. The flags they leave decide whether a failure counts as Connect, Login or Send.
 */
#include "smtpclient.h"

#include "curlsmtp.h"
#include "mailaddress.h"

#include <QHostAddress>

#include <curl/curl.h>

namespace {

// Lives on send()'s stack for one transfer; the callbacks reach it through the pointers passed
// with the READDATA, DEBUGDATA and XFERINFODATA options.
struct Transfer
{
    // Points at send()'s message argument; offset counts the bytes onRead has already handed over.
    const QByteArray *message = nullptr;
    qsizetype offset = 0;
    bool loginRequired = false;
    bool greeted = false;
    bool loggedIn = false;
    // Set when onRead aborted because a login was wanted but never accepted; send() then reports a
    // Login failure.
    bool refusedUnauthenticated = false;
    QByteArray lastReply;
    const std::atomic<bool> *cancelled = nullptr;
};

// Watches the server's replies: the greeting tells that the connection stands, 235 that
// the login was accepted, and the last reply explains a failure.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only data received from the server counts; commands sent and libcurl's own info text are
    // ignored.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *t = static_cast<Transfer *>(user);
    // One chunk can hold several reply lines, such as a multi-line EHLO answer; each is checked in
    // order, so lastReply ends at the last one.
    for (const QByteArray &reply : mail::serverReplies(data, size)) {
        if (reply.startsWith("220"))
            t->greeted = true;
        else if (reply.startsWith("235"))
            t->loggedIn = true;
        t->lastReply = reply;
    }
    return 0;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    // The body is only asked for after the envelope; with a login wanted and no 235 seen by then,
    // the transfer is aborted before any of the message leaves.
    if (t->loginRequired && !t->loggedIn) {
        t->refusedUnauthenticated = true;
        return CURL_READFUNC_ABORT;
    }
    // At most size * count bytes per call; once offset reaches the end, chunk is 0, which ends the
    // body. Example: 100000 bytes into a 65536-byte buffer gives 65536, then 34464, then 0.
    const qsizetype chunk = std::min<qsizetype>(qsizetype(size * count), t->message->size() - t->offset);
    memcpy(buffer, t->message->constData() + t->offset, size_t(chunk));
    t->offset += chunk;
    return size_t(chunk);
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return aborts the transfer, so cancel() takes effect at the next progress call.
    return static_cast<Transfer *>(user)->cancelled->load() ? 1 : 0;
}

// Counted as the Connect step even after a greeting: name lookup, TCP connect, and TLS setup or
// certificate checks, which for STARTTLS come after the 220.
bool isConnectError(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return true;
    default:
        return false;
    }
}

} // namespace

// The HELO name goes into the URL's path, so anything that is not a valid domain is replaced by
// "localhost".
CurlSmtpClient::CurlSmtpClient(QString heloName, int connectTimeoutMs, int replyTimeoutMs)
    : m_heloName(MailAddress::isValidDomain(heloName) ? std::move(heloName) : QStringLiteral("localhost"))
    , m_connectTimeoutMs(connectTimeoutMs)
    , m_replyTimeoutMs(replyTimeoutMs)
{
    mail::initCurl();
}

SmtpResult CurlSmtpClient::send(
    const SmtpTarget &target, const QString &sender, const QStringList &recipients, const QByteArray &message)
{
    // Only names and addresses go into the URL, never anything that could change it.
    const QHostAddress literal(target.host);
    QString host = target.host;
    // An IPv6 literal needs brackets so its colons are not taken for the port separator: "::1"
    // becomes "[::1]:25". Other input must be an IPv4 literal or a valid domain.
    if (literal.protocol() == QAbstractSocket::IPv6Protocol)
        host = u'[' + literal.toString() + u']';
    else if (literal.isNull() && !MailAddress::isValidDomain(target.host))
        return { SmtpResult::Step::Connect, QStringLiteral("Invalid host name") };

    mail::CurlSmtpHandle h;
    if (!h.curl)
        return { SmtpResult::Step::Connect, QStringLiteral("Out of memory") };
    // Only implicit TLS uses smtps; both STARTTLS variants start in plain text on smtp and upgrade
    // as CURLOPT_USE_SSL says.
    const QString scheme
        = target.security == SmtpSecurity::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray url
        = (scheme + QStringLiteral("://") + host + u':' + QString::number(target.port) + u'/' + m_heloName)
              .toUtf8();

    Transfer t;
    t.message = &message;
    // A non-empty user name makes the login mandatory; onRead enforces it.
    t.loginRequired = !target.user.isEmpty();
    t.cancelled = &m_cancelled;
    // Filled by libcurl on failure; preferred to the generic curl_easy_strerror text.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    h.setTarget(
        url, "smtp,smtps", errorBuffer, long(m_connectTimeoutMs), long((m_replyTimeoutMs + 999) / 1000));
    CURL *c = h.curl;
    // Less than 1 byte per second for the reply timeout, rounded up to whole seconds (1500 ms
    // gives 2 s), aborts the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((m_replyTimeoutMs + 999) / 1000));

    switch (target.security) {
    case SmtpSecurity::None:
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    case SmtpSecurity::StartTlsIfOffered:
        // Opportunistic: encryption when offered, as exchangers rarely carry certificates
        // for the names their MX records give.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        break;
    case SmtpSecurity::StartTls:
    case SmtpSecurity::Tls:
        // CURLUSESSL_ALL fails the transfer when TLS cannot be set up; VERIFYHOST 2 requires the
        // certificate to match the host name.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        break;
    }
    const QByteArray caFile = target.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = target.user.toUtf8();
    const QByteArray password = target.password.toUtf8();
    if (t.loginRequired) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        // Restricts the login to the LOGIN mechanism.
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    h.setEnvelope(sender, recipients);

    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &t);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds onDebug, which sees the replies only
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);
    // Progress callbacks run only with NOPROGRESS off; otherwise onProgress never runs and
    // cancel() has no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return {};

    QString error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    // Only a 4xx or 5xx reply explains a failure; any other last reply is left out.
    if (t.lastReply.size() >= 3 && (t.lastReply[0] == '4' || t.lastReply[0] == '5'))
        error += QStringLiteral(": ") + QString::fromUtf8(t.lastReply);
    // Tested first: this abort would otherwise count as a Send failure, since the greeting had
    // arrived.
    if (t.refusedUnauthenticated)
        return { SmtpResult::Step::Login, QStringLiteral("The server offers no login") };
    if (code == CURLE_LOGIN_DENIED)
        return { SmtpResult::Step::Login, error };
    // Without a 220 the server never answered; after it, only the connect-class codes still count
    // as Connect.
    if (!t.greeted || isConnectError(code))
        return { SmtpResult::Step::Connect, error };
    return { SmtpResult::Step::Send, error };
}
