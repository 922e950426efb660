#include "curlsmtp.h"

namespace mail {

CurlSmtpHandle::~CurlSmtpHandle()
{
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
}

QByteArray envelopeAddress(const QString &address)
{
    return '<' + address.toUtf8() + '>';
}

QList<QByteArray> serverReplies(const char *data, size_t size)
{
    QList<QByteArray> replies;
    for (const QByteArray &line : QByteArray(data, qsizetype(size)).split('\n')) {
        const QByteArray reply = line.trimmed();
        if (reply.size() >= 3)
            replies.append(reply);
    }
    return replies;
}

} // namespace mail
