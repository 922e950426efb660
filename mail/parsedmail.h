#pragma once

#include "gmimesupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

typedef struct _GMimeMessage GMimeMessage;

namespace mail {

// GMime's parse of raw message bytes; nothing when they are not a message.
GPtr<GMimeMessage> parseMessage(const QByteArray &raw);

// A received message read back: addresses, decoded header texts and the attachments'
// decoded bytes.
class ParsedMail
{
public:
    struct Attachment
    {
        QString fileName;
        QString contentType; // "type/subtype"
        QString transferEncoding; // as the part declares it, lower case
        QByteArray bytes; // decoded
    };

    static std::optional<ParsedMail> parse(const QByteArray &raw);

    QString fromAddress() const; // the first mailbox of From, empty when none
    QStringList toAddresses() const;
    QString subject() const; // RFC 2047 words decoded
    QString header(const char *name) const; // decoded; empty when absent
    bool hasHeader(const char *name) const;
    QString contentType() const; // of the message's top part, "type/subtype"
    QList<Attachment> attachments() const;

private:
    explicit ParsedMail(GPtr<GMimeMessage> message);
    std::shared_ptr<GMimeMessage> m_message;
};

} // namespace mail
