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
    // Removes every code point up to U+0020 at both ends.
    static QString trim(QStringView text);
    // Equal when equal after upperAscii().
    static bool sameAscii(QStringView a, QStringView b);
    // Index of text in list, ignoring case the Unicode way; -1 when absent.
    static qsizetype indexOfIgnoreCase(const QStringList &list, QStringView text);
};
