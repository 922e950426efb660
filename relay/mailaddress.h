#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Checks on mail addresses and domains before they reach a DNS query or an SMTP command.
namespace MailAddress {

// A dot-atom local part, exactly one "@", and a valid domain; no blanks, controls or
// angle brackets anywhere.
bool isValid(const QString &address);
// Host name syntax: letters, digits and hyphens in labels of 1 to 63 characters, no
// hyphen at either end of a label, at most 253 characters, no trailing dot.
bool isValidDomain(const QString &domain);
// The part after the "@", lower case; empty when there is none.
QString domainOf(const QString &address);

} // namespace MailAddress

// The recipients of one message that share a domain, in the order they were given.
struct RecipientGroup
{
    QString domain;
    QStringList recipients;

    // The recipient list text of the relay's log lines and notices.
    QString text() const { return recipients.join(QStringLiteral(", ")); }
};

// Groups valid addresses by domain (case-insensitive), groups in order of first appearance.
QList<RecipientGroup> groupByDomain(const QStringList &recipients);
