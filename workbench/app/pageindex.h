#pragma once

#include <QStringList>

// Indexes of the main window's pages, as the navigation tree's nodes carry them, and the
// pages' captions, by which a selected tree node finds its page.
namespace PageIndex {
enum : int
{
    BESTELLUNG = 0,
    Einstellungen = 1,
    ANPASSER = 2,
    Bestellliste = 3,
    FORMSTABILECL = 4,
    WEICHECL = 5,
    STARTSCREEN = 6,
    INFO = 7,
    Count = 8,
};

inline QStringList captions()
{
    return { QStringLiteral("BESTELLUNG"), QStringLiteral("Einstellungen"), QStringLiteral("ANPASSER"),
        QStringLiteral("Bestellliste"), QStringLiteral("FORMSTABILE CL"), QStringLiteral("WEICHE CL"),
        QStringLiteral("STARTSCREEN"), QStringLiteral("INFO") };
}
} // namespace PageIndex
