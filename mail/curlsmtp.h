#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

namespace mail {

// Initialises libcurl once per process; every user of a CurlSmtpHandle calls it first.
void initCurl();

// One libcurl easy handle with its recipient list, freed together.
struct CurlSmtpHandle
{
    CurlSmtpHandle() = default;
    CurlSmtpHandle(const CurlSmtpHandle &) = delete;
    CurlSmtpHandle &operator=(const CurlSmtpHandle &) = delete;
    ~CurlSmtpHandle();

    // The options every SMTP transfer starts from: where to, the schemes allowed, errors
    // into errorBuffer (CURL_ERROR_SIZE long), no signals, and how long to wait for the
    // connection and for each reply.
    void setTarget(const QByteArray &url, const char *protocols, char *errorBuffer, long connectTimeoutMs,
        long replyTimeoutSeconds);
    // MAIL FROM and RCPT TO.
    void setEnvelope(const QString &sender, const QStringList &recipients);

    CURL *curl = curl_easy_init();
    curl_slist *recipients = nullptr;
};

// The server's replies in a block that libcurl's debug callback reports as incoming
// header data: one per line, trimmed, lines too short to hold a code left out.
QList<QByteArray> serverReplies(const char *data, size_t size);

} // namespace mail
