#pragma once

#include <QStringList>

// Indexes of the main window's pages, as the navigation tree's nodes carry them, and the
// pages' captions, by which a selected tree node finds its page.
namespace PageIndex {
enum : int
{
    CatalogOrder = 0, // object name "BESTELLUNG"
    Settings = 1, // "Einstellungen"
    Fitters = 2, // "ANPASSER"
    OrderList = 3, // "Bestellliste"
    RigidLensWizard = 4, // "FORMSTABILECL"
    SoftLensWizard = 5, // "WEICHECL"
    Start = 6, // "STARTSCREEN"
    Info = 7, // "INFO"
    Count = 8,
};

inline QStringList captions()
{
    return { QStringLiteral("BESTELLUNG"), QStringLiteral("Einstellungen"), QStringLiteral("ANPASSER"),
        QStringLiteral("Bestellliste"), QStringLiteral("FORMSTABILE CL"), QStringLiteral("WEICHE CL"),
        QStringLiteral("STARTSCREEN"), QStringLiteral("INFO") };
}
} // namespace PageIndex
