#include "traycontroller.h"

#include "relayevents.h"
#include "relayservice.h"

#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// A small envelope, drawn so the program needs no image files.
QIcon envelopeIcon()
{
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

TrayController::TrayController(QObject *parent)
    : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_menu = new QMenu;
    QAction *quit = m_menu->addAction(QStringLiteral("TESMIR beenden!"));
    quit->setObjectName(QStringLiteral("TESMIRbeenden1"));
    connect(quit, &QAction::triggered, this, &TrayController::quitRequested);
    m_icon = new QSystemTrayIcon(envelopeIcon(), this);
    m_icon->setToolTip(QLatin1String(RelayService::kToolTip));
    m_icon->setContextMenu(m_menu);
    m_icon->show();
}

TrayController::~TrayController()
{
    if (m_icon)
        m_icon->hide();
    delete m_menu;
}

void TrayController::showBalloon(const QString &title, const QString &text, int icon, int milliseconds)
{
    if (!m_icon || !QSystemTrayIcon::supportsMessages())
        return;
    const auto kind = RelayEvents::Icon(icon) == RelayEvents::Icon::Error ? QSystemTrayIcon::Critical
                                                                          : QSystemTrayIcon::Information;
    m_icon->showMessage(title, text, kind, milliseconds); // replaces a balloon already shown
}

void TrayController::showNotice(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("TESMIR"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
