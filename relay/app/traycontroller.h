#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;

// The relay's face: the icon in the notification area with its one menu item, balloon
// hints, and non-modal notices. A desktop whose tray comes up after the relay (log-in
// order) still gets the icon: until a tray is there the controller looks for one every
// few seconds; meanwhile the relay runs without an icon, and the log says so.
class TrayController : public QObject
{
    Q_OBJECT
public:
    // Tells whether the desktop has a tray now; tests drive the change.
    using Availability = std::function<bool()>;
    static constexpr int kTrayPollMs = 2000;

    // Shows the icon at once when the desktop has a tray.
    explicit TrayController(QObject *parent = nullptr, Availability available = {});
    ~TrayController() override;

    // Once the log is open: without a tray, logs so and keeps looking for one.
    void start();
    // Looks for the tray once and shows the icon when it has come; true while shown.
    bool checkTray();
    bool iconShown() const;
    QSystemTrayIcon *icon() const { return m_icon; }

    void showBalloon(const QString &title, const QString &text, int icon, int milliseconds);
    // A notice never blocks: the relay goes on while it is open.
    void showNotice(const QString &text);

signals:
    void quitRequested();
    // A line for the relay's log (title, text).
    void logRequested(const QString &title, const QString &text);

private:
    Availability m_available;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QTimer *m_poll = nullptr;
};
