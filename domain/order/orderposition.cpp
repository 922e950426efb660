/*
 * Looks up an order position's lines by name. Each line splits at its first "=", and the first
 * line whose name matches without regard to case supplies the value.
 */
#include "order/orderposition.h"

QString OrderPosition::value(const QString &name) const
{
    const int index = indexOf(name);
    // A missing name and a line with an empty value both give an empty string, and contains()
    // tells them apart.
    return index < 0 ? QString() : split(m_lines.at(index)).second;
}

bool OrderPosition::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

std::pair<QString, QString> OrderPosition::split(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    // The whole line becomes the name, so it can be found but has no value.
    if (eq < 0)
        return { line, QString() };
    return { line.left(eq), line.mid(eq + 1) };
}

int OrderPosition::indexOf(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (split(m_lines.at(i)).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
