/*
 * Hands one prepared message to an SMTP server through libcurl. submit builds an smtp URL from the
 * relay's address literal. onRead streams the message bytes out of a Transfer, and onDebug records
 * the server's last reply. A failure becomes a reason made of curl's error and, for a refusal,
 * that reply. submitInBackground copies the submitter and the mail into a closure that runs on a
 * thread of its own.
 */
#include "dispatch/mailsubmitter.h"

#include "curlsmtp.h"
#include "dispatch/ownthread.h"

#include <QHostAddress>

#include <curl/curl.h>

#include <climits>
#include <cstring>

namespace {

// libcurl's longest reply wait (seconds); its default would give up after two minutes.
constexpr long kUnlimitedReplyWait = INT_MAX / 1000;
// Only the connection attempt is limited to ten seconds; the replies use the separate, effectively
// unlimited wait.
constexpr long kConnectTimeoutMs = 10000;

// Shared by both callbacks during one transfer: the bytes being sent, how many have been handed
// over, and the latest server reply line.
struct Transfer
{
    const QByteArray *content = nullptr;
    qsizetype offset = 0;
    QByteArray lastReply;
};

// Sees the server's replies only; the last one explains a refusal.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *t = static_cast<Transfer *>(user);
    const QList<QByteArray> replies = ::mail::serverReplies(data, size);
    if (!replies.isEmpty())
        t->lastReply = replies.last();
    return 0;
}

// Copies at most size × count bytes from the current offset; at the end it returns 0, which tells
// libcurl the upload is complete. For example, 100 bytes read into a 64-byte buffer give 64, then
// 36, then 0.
size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qsizetype chunk = std::min<qsizetype>(qsizetype(size * count), t->content->size() - t->offset);
    std::memcpy(buffer, t->content->constData() + t->offset, size_t(chunk));
    t->offset += chunk;
    return size_t(chunk);
}

} // namespace

MailSubmitter::MailSubmitter(QString host, quint16 port)
    : m_host(std::move(host))
    , m_port(port)
{
    ::mail::initCurl();
}

SubmitResult MailSubmitter::submit(const OutgoingMail &mail) const
{
    // Only an address literal goes into the URL, never text that could change it.
    const QHostAddress address(m_host);
    // A host name or malformed text gives a null address, and the submit fails before any
    // connection.
    if (address.isNull())
        return { false, QStringLiteral("Invalid relay address ") + m_host };
    // An IPv6 literal needs brackets in a URL, so ::1 becomes [::1].
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? u'[' + address.toString() + u']'
        : address.toString();
    // In libcurl's smtp URL the path is the domain sent in the greeting, here localhost.
    const QByteArray url = QStringLiteral("smtp://%1:%2/localhost").arg(host).arg(m_port).toUtf8();

    ::mail::CurlSmtpHandle h;
    if (!h.curl)
        return { false, QStringLiteral("Out of memory") };
    Transfer t;
    t.content = &mail.content;
    // Zero-filled, so a buffer libcurl did not write to reads as empty and curl_easy_strerror is
    // used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    h.setTarget(url, "smtp", errorBuffer, kConnectTimeoutMs, kUnlimitedReplyWait);
    CURL *c = h.curl;
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    h.setEnvelope(mail.sender, { mail.recipient });

    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.content.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &t);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds onDebug
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return { true, {} };
    QString reason = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    // The reply is added only when it looks like a refusal, with at least three characters and not
    // a 2xx or 3xx code: "554 rejected" is appended, "250 OK" is not.
    if (t.lastReply.size() >= 3 && t.lastReply[0] != '2' && t.lastReply[0] != '3')
        reason += QStringLiteral(": ") + QString::fromUtf8(t.lastReply);
    return { false, reason };
}

QFuture<SubmitResult> MailSubmitter::submitInBackground(OutgoingMail mail) const
{
    // The closure holds its own copies of the submitter and the mail, so the thread uses nothing
    // that belongs to this object or the caller.
    return runOnOwnThread([submitter = *this, mail = std::move(mail)] { return submitter.submit(mail); });
}
