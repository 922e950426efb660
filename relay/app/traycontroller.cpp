/*
 * Puts the relay's envelope icon with its single quit action into the notification area, and shows
 * balloon hints and non-modal error boxes. The constructor shows the icon at once when the
 * availability function reports a tray. If there is no tray, start logs that and runs a two-second
 * poll timer. On each timeout checkTray shows the icon once a tray appears, then stops the poll
 * and logs the find. Balloons are dropped while the icon is hidden, so nothing is queued for a
 * tray that comes later.
 */
#include "traycontroller.h"

#include "relayevents.h"
#include "relayservice.h"

#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// A small envelope, drawn so the program needs no image files.
QIcon envelopeIcon()
{
    // The pixmap is drawn at run time: a 26x18 rectangle at (3,7), and a polyline from its top
    // corners down to (16,18) that forms the flap.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 2));
    p.setBrush(QColor(235, 242, 250));
    p.drawRect(QRectF(3, 7, 26, 18));
    p.drawPolyline(QPolygonF({ QPointF(3, 7), QPointF(16, 18), QPointF(29, 7) }));
    return QIcon(pixmap);
}

} // namespace

TrayController::TrayController(QObject *parent, Availability available)
    : QObject(parent)
    , m_available(available ? std::move(available) : Availability(&QSystemTrayIcon::isSystemTrayAvailable))
{
    // The menu has no QObject parent, so the destructor deletes it itself; the icon and timer are
    // children of this and go with it.
    m_menu = new QMenu;
    QAction *quit = m_menu->addAction(QStringLiteral("TESMIR beenden!"));
    quit->setObjectName(QStringLiteral("TESMIRbeenden1"));
    connect(quit, &QAction::triggered, this, &TrayController::quitRequested);
    m_icon = new QSystemTrayIcon(envelopeIcon(), this);
    m_icon->setToolTip(QLatin1String(RelayService::kToolTip));
    m_icon->setContextMenu(m_menu);
    m_poll = new QTimer(this);
    m_poll->setInterval(kTrayPollMs);
    connect(m_poll, &QTimer::timeout, this, &TrayController::checkTray);
    // Shown at once where the tray is there, so the start's balloons find it.
    checkTray();
}

TrayController::~TrayController()
{
    m_icon->hide();
    delete m_menu;
}

void TrayController::start()
{
    if (iconShown())
        return;
    emit logRequested(
        QStringLiteral("SYSTEM"), QStringLiteral(" no system tray: TESMIR runs without its icon"));
    m_poll->start();
}

bool TrayController::iconShown() const
{
    return m_icon->isVisible();
}

bool TrayController::checkTray()
{
    if (iconShown())
        return true;
    // The icon's own visibility is checked first, so a repeated call after showing never asks the
    // availability function again.
    if (!m_available())
        return false;
    m_icon->show();
    // Only a search begun by start() logs the find; the silent show from the constructor leaves
    // the timer idle.
    if (m_poll->isActive()) {
        m_poll->stop();
        emit logRequested(QStringLiteral("SYSTEM"), QStringLiteral(" system tray found: icon shown"));
    }
    return true;
}

void TrayController::showBalloon(const QString &title, const QString &text, int icon, int milliseconds)
{
    if (!iconShown() || !QSystemTrayIcon::supportsMessages())
        return;
    // Any icon value other than Error maps to Information.
    const auto kind = RelayEvents::Icon(icon) == RelayEvents::Icon::Error ? QSystemTrayIcon::Critical
                                                                          : QSystemTrayIcon::Information;
    m_icon->showMessage(title, text, kind, milliseconds); // replaces a balloon already shown
}

void TrayController::showNotice(const QString &text)
{
    // WA_DeleteOnClose frees the box once the user closes it, and being non-modal it leaves the
    // event loop and the relay running.
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("TESMIR"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
