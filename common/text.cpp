/*
 * Compares and changes case and blanks by Text's rules; the single-character upperAscii does the
 * folding for both ASCII functions.
 */
#include "text.h"

QString Text::upperAscii(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = upperAscii(c);
    return out;
}

QString Text::upperReadable(QStringView text)
{
    return text.toString().toUpper();
}

QString Text::trim(QStringView text)
{
    return trimmed(text).toString();
}

// Different lengths never match, and "ä" and "Ä" differ, since only a to z are folded.
bool Text::sameAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAscii(a.at(i)) != upperAscii(b.at(i)))
            return false;
    }
    return true;
}

qsizetype Text::indexOfIgnoreCase(const QStringList &list, QStringView text)
{
    // The first match wins when the list holds the text more than once.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (QStringView(list.at(i)).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
