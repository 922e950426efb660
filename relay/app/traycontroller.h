#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The relay's face: the icon in the notification area with its one menu item, balloon
// hints, and non-modal notices. Where the desktop has no tray the relay runs without it.
class TrayController : public QObject
{
    Q_OBJECT
public:
    explicit TrayController(QObject *parent = nullptr);
    ~TrayController() override;

    void showBalloon(const QString &title, const QString &text, int icon, int milliseconds);
    // A notice never blocks: the relay goes on while it is open.
    void showNotice(const QString &text);

signals:
    void quitRequested();

private:
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};
