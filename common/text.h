#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text helpers with the program's own rules of case and blanks.
//
// Upper case has two rules. Keys that are compared for matching (catalog ids, field and line
// names, type names, list entries looked up) take the catalog's rule, upperAscii(): a to z
// only, so every reader of a catalog matches the same way. Texts that people read (the options
// text of the form, the commission history, headings made of names) take upperReadable(), which
// upper-cases every letter: "MÜLLER", not "MüLLER".
class Text
{
public:
    // Upper-cases the letters a to z only; every other character stays. For keys.
    static QString upperAscii(QStringView text);
    static constexpr QChar upperAscii(QChar c)
    {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    }
    // Upper-cases every letter the Unicode way ("ä" -> "Ä", "ß" -> "SS"). For texts people read.
    static QString upperReadable(QStringView text);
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
