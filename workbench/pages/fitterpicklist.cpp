/*
 * Keeps the list sorted by inserting each new name before the first listed name that sorts after
 * it.
 */
#include "pages/fitterpicklist.h"

#include "text.h"

void FitterPickList::merge(const QStringList &names)
{
    for (const QString &name : names) {
        if (m_items.contains(name, Qt::CaseInsensitive))
            continue;
        const QString key = Text::trim(name);
        // The search stops before the closing empty entry; with no larger name, at stays last and
        // the name goes just before that entry.
        const qsizetype last = m_items.size() - 1;
        qsizetype at = last;
        for (qsizetype i = 0; i < last; ++i) {
            if (Text::trim(m_items.at(i)).compare(key, Qt::CaseInsensitive) > 0) {
                at = i;
                break;
            }
        }
        m_items.insert(at, name);
    }
}
