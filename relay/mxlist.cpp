/*
 * Collects MX answers as "preference=host" strings and turns them into an ordered host list
 * without repeats: add trims and filters names, and hosts splits each entry at its first '=' and
 * sorts.
 */
#include "mxlist.h"

#include "mailaddress.h"

#include <algorithm>

QString PadPreference(const QString &preference)
{
    return preference.size() < 2 ? QStringLiteral("0") + preference : preference;
}

void MailExchangerList::add(quint16 preference, const QString &host)
{
    QString name = host;
    // The trailing root dot goes first, so "mx.example.org." and "mx.example.org" match and "."
    // becomes empty.
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty() || !MailAddress::isValidDomain(name))
        return;
    m_entries.append(PadPreference(QString::number(preference)) + u'=' + name);
}

QStringList MailExchangerList::hosts() const
{
    struct Entry
    {
        uint preference;
        QString host;
    };
    QList<Entry> entries;
    for (const QString &entry : m_entries) {
        const qsizetype eq = entry.indexOf(u'=');
        // The number is parsed back, so padding never affects the order: "05" and "10" compare as
        // 5 and 10.
        entries.append({ entry.left(eq).toUInt(), entry.mid(eq + 1) });
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.preference != b.preference)
            return a.preference < b.preference;
        return a.host.compare(b.host, Qt::CaseInsensitive) < 0;
    });
    QStringList hosts;
    for (const Entry &e : entries) {
        if (!hosts.contains(e.host, Qt::CaseInsensitive))
            hosts.append(e.host);
    }
    return hosts;
}
