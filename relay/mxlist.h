#pragma once

#include <QString>
#include <QStringList>

// "5" becomes "05"; two or more characters stay as they are.
QString PadPreference(const QString &preference);

// The mail exchangers of one domain as collected from one or more DNS servers, kept as
// entries "preference=host" and handed out in delivery order.
class MailExchangerList
{
public:
    void clear() { m_entries.clear(); }
    // A null MX (host "." or empty: the domain takes no mail) and names that are not
    // valid host names are skipped.
    void add(quint16 preference, const QString &host);
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Lowest preference first, equal preferences by host name without regard to case;
    // a host reported more than once is tried once, at its first place.
    QStringList hosts() const;

private:
    QStringList m_entries;
};
