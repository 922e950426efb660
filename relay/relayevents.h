#pragma once

#include <QString>

// How the relay tells its user what happened: log records, balloon hints of the tray
// icon and non-modal notices. Delivery runs off the GUI thread and reports only through
// this interface; the program turns balloons and notices into queued GUI work.
class RelayEvents
{
public:
    enum class Icon
    {
        Info,
        Error
    };
    struct Balloon
    {
        QString title;
        QString text;
        Icon icon = Icon::Info;
        int milliseconds = 9000;
    };

    virtual ~RelayEvents() = default;
    virtual void log(const QString &title, const QString &text) = 0;
    // The titles of the relay's own records.
    void logSystem(const QString &text) { log(QStringLiteral("SYSTEM"), text); }
    void logError(const QString &text) { log(QStringLiteral("ERROR"), text); }
    virtual void balloon(const Balloon &balloon) = 0;
    virtual void notice(const QString &text) = 0;
};
