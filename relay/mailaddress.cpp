/*
 * Checks the syntax of addresses and domains held as plain strings, and groups envelope recipients
 * by domain. isValid splits at the single "@": the left side goes to the dot-atom check, and the
 * right side to the label-by-label domain check. groupByDomain keeps only addresses that pass,
 * keyed by the lower-cased domain.
 */
#include "mailaddress.h"

namespace {

bool isAtext(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    // The u < 0x80 test comes first because char(u) truncates: U+0121 would otherwise become '!'
    // and pass.
    return u < 0x80 && QByteArrayView("!#$%&'*+-/=?^_`{|}~").contains(char(u));
}

bool isValidLocalPart(QStringView local)
{
    // The local part is at most 64 characters, with dots only between atoms, so ".a", "a." and
    // "a..b" are refused.
    if (local.isEmpty() || local.size() > 64 || local.startsWith(u'.') || local.endsWith(u'.')
        || local.contains(u".."))
        return false;
    for (QChar c : local) {
        if (c != u'.' && !isAtext(c))
            return false;
    }
    return true;
}

bool isValidLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    for (QChar c : label) {
        const ushort u = c.unicode();
        const bool ok
            = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

namespace MailAddress {

bool isValidDomain(const QString &domain)
{
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // Splitting on '.' yields an empty label for a trailing dot or "a..b", and isValidLabel
    // refuses empty labels.
    for (QStringView label : QStringView(domain).split(u'.')) {
        if (!isValidLabel(label))
            return false;
    }
    return true;
}

bool isValid(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    // A second "@" or a total above 254 characters rejects the address before the parts are
    // checked.
    if (at < 0 || address.indexOf(u'@', at + 1) >= 0 || address.size() > 254)
        return false;
    return isValidLocalPart(QStringView(address).left(at)) && isValidDomain(address.mid(at + 1));
}

QString domainOf(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? QString() : address.mid(at + 1).toLower();
}

} // namespace MailAddress

QList<RecipientGroup> groupByDomain(const QStringList &recipients)
{
    QList<RecipientGroup> groups;
    for (const QString &recipient : recipients) {
        if (!MailAddress::isValid(recipient))
            continue;
        const QString domain = MailAddress::domainOf(recipient);
        // Domains are compared after lower-casing, so "Example.COM" and "example.com" share one
        // group; a duplicate recipient is dropped only when its text matches exactly.
        auto it = std::find_if(
            groups.begin(), groups.end(), [&](const RecipientGroup &g) { return g.domain == domain; });
        if (it == groups.end())
            groups.append({ domain, { recipient } });
        else if (!it->recipients.contains(recipient))
            it->recipients.append(recipient);
    }
    return groups;
}
