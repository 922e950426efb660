#include "text.h"

QString Text::upperAscii(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return out;
}

QString Text::trim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}

bool Text::sameAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    auto up = [](QChar c) {
        return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (up(a.at(i)) != up(b.at(i)))
            return false;
    }
    return true;
}

qsizetype Text::indexOfIgnoreCase(const QStringList &list, QStringView text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (QStringView(list.at(i)).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
