/*
 * Holds the libcurl setup for SMTP sending: global initialisation once per process, a handle that
 * owns its easy handle and recipient list, and the extraction of server replies from debug data.
 * setTarget and setEnvelope only set options; neither runs a transfer.
 */
#include "curlsmtp.h"

#include <mutex>

namespace {

// An address as MAIL FROM and RCPT TO carry it.
QByteArray envelopeAddress(const QString &address)
{
    return '<' + address.toUtf8() + '>';
}

} // namespace

namespace mail {

void initCurl()
{
    static std::once_flag once;
    // Concurrent first callers wait until curl_global_init has returned.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlSmtpHandle::~CurlSmtpHandle()
{
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
}

void CurlSmtpHandle::setTarget(const QByteArray &url, const char *protocols, char *errorBuffer,
    long connectTimeoutMs, long replyTimeoutSeconds)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // Keeps libcurl from using signals for timeouts, which matters in threaded programs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, replyTimeoutSeconds);
}

void CurlSmtpHandle::setEnvelope(const QString &sender, const QStringList &recipients)
{
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeAddress(sender).constData());
    for (const QString &recipient : recipients)
        this->recipients = curl_slist_append(this->recipients, envelopeAddress(recipient).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, this->recipients);
}

QList<QByteArray> serverReplies(const char *data, size_t size)
{
    QList<QByteArray> replies;
    // Example: 250-a CR LF 250 b CR LF gives 250-a and 250 b; the empty tail after the last LF
    // fails the length check.
    for (const QByteArray &line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray reply = line.trimmed();
        if (reply.size() >= 3)
            replies.append(reply);
    }
    return replies;
}

} // namespace mail
