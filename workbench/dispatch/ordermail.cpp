/*
 * Builds the two SMTP messages of one dispatch from an order file and the optician's reply
 * address. validResponseMail decides the sender, the receipt header and whether a confirmation
 * exists at all. mail::MimeMail renders the content, and the envelope is returned beside it.
 */
#include "dispatch/ordermail.h"

#include "dispatch/responsemail.h"
#include "mimemail.h"

#include <QFile>
#include <QFileInfo>

std::optional<OutgoingMail> composeOrderMail(const QString &orderFilePath, const QString &responseMail,
    const DispatchSettings &settings, QString *error)
{
    QFile file(orderFilePath);
    QByteArray bytes;
    // A file that fails to open leaves bytes empty; the check below catches that case.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a file that did not open and one that failed while read.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }

    // An invalid or empty reply address yields an empty replyTo, which switches to the fixed
    // client sender and drops the receipt request.
    const QString replyTo = validResponseMail(responseMail);
    const QString sender = replyTo.isEmpty() ? settings.clientSender : replyTo;
    mail::MimeMail message;
    message.setFrom(sender);
    message.setTo(settings.orderMailbox);
    message.setSubject(kOrderMailSubject);
    if (!replyTo.isEmpty())
        message.setHeader("Disposition-Notification-To", replyTo);
    message.addAttachment(QFileInfo(orderFilePath).fileName(), bytes);
    // The envelope sender matches the From header, so an invalid reply address never reaches an
    // SMTP command.
    return OutgoingMail { sender, settings.orderMailbox, message.toBytes() };
}

std::optional<OutgoingMail> composeConfirmationMail(
    const QString &orderFilePath, const QString &responseMail, const DispatchSettings &settings)
{
    const QString recipient = validResponseMail(responseMail);
    if (recipient.isEmpty())
        return std::nullopt;
    mail::MimeMail message;
    message.setFrom(settings.orderMailbox);
    message.setTo(recipient);
    // The subject holds the full path as given, folders included, not just the file name.
    message.setSubject(orderFilePath + u' ' + kConfirmationText);
    return OutgoingMail { settings.orderMailbox, recipient, message.toBytes() };
}
