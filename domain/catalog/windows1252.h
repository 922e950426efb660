#pragma once

#include <QByteArrayView>
#include <QString>

// The Windows code page 1252 that order files and reference tables from
// Windows machines are written in. Qt's own converters only know it when
// built with ICU, so the 32 characters where it differs from ISO-8859-1 are
// mapped here.
class Windows1252
{
public:
    static QString decode(QByteArrayView bytes);
};
