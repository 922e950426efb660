#pragma once

#include "catalog/catalogconfig.h"

#include <QStringList>

// The program's name as the splash, the window's banner, the start picture and the
// information page show it.
namespace ProgramTitle {

inline QString name()
{
    return QStringLiteral("ORBA-direct");
}

// The lines of the splash and of the start picture: the name, what the program is for,
// the maker.
inline QStringList bannerLines()
{
    return { name(), QStringLiteral("Kontaktlinsen anpassen und bestellen"), CatalogConfig::makerName() };
}

} // namespace ProgramTitle
