#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <curl/curl.h>

namespace mail {

// One libcurl easy handle with its recipient list, freed together.
struct CurlSmtpHandle
{
    CurlSmtpHandle() = default;
    CurlSmtpHandle(const CurlSmtpHandle &) = delete;
    CurlSmtpHandle &operator=(const CurlSmtpHandle &) = delete;
    ~CurlSmtpHandle();

    CURL *curl = curl_easy_init();
    curl_slist *recipients = nullptr;
};

// An address as MAIL FROM and RCPT TO carry it.
QByteArray envelopeAddress(const QString &address);

// The server's replies in a block that libcurl's debug callback reports as incoming
// header data: one per line, trimmed, lines too short to hold a code left out.
QList<QByteArray> serverReplies(const char *data, size_t size);

} // namespace mail
