#pragma once

#include "dispatch/dispatchsettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One message ready for SMTP: the envelope and the content with CR LF line ends.
struct OutgoingMail
{
    QString sender;
    QString recipient;
    QByteArray content;
};

inline const QString kOrderMailSubject = QStringLiteral("ORBA-ZAZODA BESTELLUNG");
inline const QString kConfirmationText
    = QStringLiteral(" wurde erfolgreich an Velmo Dodavuvorivad übersandt!");

// The order mail to the maker: the order file as the one base64 attachment of a
// multipart/mixed message without body text, named by its file name. The sender and the
// read-receipt request are the reply address when it is valid; otherwise the sender is
// the fixed client address and no receipt is asked for. Nothing when the file cannot be
// read: an order mail without its file is never sent.
std::optional<OutgoingMail> composeOrderMail(const QString &orderFilePath, const QString &responseMail,
    const DispatchSettings &settings, QString *error);

// The confirmation to the optician: no body, the subject is the order file's full path
// followed by " " and kConfirmationText. Nothing without a valid reply address.
std::optional<OutgoingMail> composeConfirmationMail(
    const QString &orderFilePath, const QString &responseMail, const DispatchSettings &settings);
