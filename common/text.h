#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text helpers with the program's own rules of case and blanks.
class Text
{
public:
    // Upper-cases the letters a to z only; every other character stays.
    static QString upperAscii(QStringView text);
    static constexpr QChar upperAscii(QChar c)
    {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    }
    // Removes every code point up to U+0020 at both ends.
    static QString trim(QStringView text);
    // The same, as a view into the text.
    static QStringView trimmed(QStringView text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text.at(begin).unicode() <= 0x20)
            ++begin;
        while (end > begin && text.at(end - 1).unicode() <= 0x20)
            --end;
        return text.sliced(begin, end - begin);
    }
    // Equal when equal after upperAscii().
    static bool sameAscii(QStringView a, QStringView b);
    // Index of text in list, ignoring case the Unicode way; -1 when absent.
    static qsizetype indexOfIgnoreCase(const QStringList &list, QStringView text);
};
