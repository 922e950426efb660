/*
 * Shows a frameless start-up window centred on the primary screen, with a gradient picture and a
 * progress bar that a repeating timer drives. Each tick raises the bar by one. At 100 the timer
 * stops and the bar-full flag is set. creationFinished sets the second flag. revealWhenReady waits
 * for both flags, then shows, raises and activates the main window if one was set, closes the
 * splash and emits mainWindowRevealed, and it does this once only. The window's mask is the union
 * of its visible children's rectangles.
 */
#include "app/tsplashform.h"

#include "services/programtitle.h"
#include "widgets/wallpaper.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kWidth = 533;
constexpr int kHeight = 401;
} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("SplashForm"));
    setFixedSize(kWidth, kHeight);
    // primaryScreen can be null, and then the form keeps its default place. Otherwise the form's
    // centre is put on the available area's centre. For a 1920x1040 area the centre is (959,519),
    // and the form's centre is (266,200), so the form moves to (693,319).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *picture = new Wallpaper(this);
    picture->setObjectName(QStringLiteral("SPLASHWallpaper"));
    picture->setGeometry(0, 0, kWidth, kHeight);
    picture->setCursor(Qt::WaitCursor);
    picture->setGradient(QColor(0x00, 0x3c, 0x77), QColor(0x3a, 0x8e, 0xd8));
    picture->setLines(ProgramTitle::bannerLines(), Qt::white);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("JvGradientProgressBar1"));
    m_bar->setGeometry(92, 368, 377, 12);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setToolTip(QStringLiteral("ORBA VODEVA WIRD INITIALISIERT !"));
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #1d4f80; background: #0b2f55; }"
                                        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, "
                                        "y2:0, stop:0 #0b6b2a, stop:1 lime); }"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    m_timer->start();

    // This runs after both children exist. The bar lies inside the picture, so the mask is the
    // whole 533x401 rectangle.
    ShapeWindowRegion();
}

QRegion TSplashForm::ShapeWindowRegion()
{
    QRegion region;
    for (QObject *child : children()) {
        const auto *widget = qobject_cast<QWidget *>(child);
        // isHidden is used because, before the form is shown, no child counts as visible yet. Only
        // explicitly hidden children are left out.
        if (widget && !widget->isHidden())
            region += widget->geometry();
    }
    // An empty region is not applied, so any earlier mask stays in place.
    if (!region.isEmpty())
        setMask(region);
    return region;
}

void TSplashForm::Timer1Timer()
{
    // At 50 ms a tick, the bar reaches 100 after 100 ticks, which is about five seconds.
    m_bar->setValue(qMin(m_bar->value() + 1, 100));
    if (m_bar->value() < 100)
        return;
    m_timer->stop();
    // The bar drops back to empty, so from here on only m_barFull records that it filled.
    m_bar->setValue(0);
    m_barFull = true;
    revealWhenReady();
}

void TSplashForm::creationFinished()
{
    m_creationFinished = true;
    revealWhenReady();
}

void TSplashForm::revealWhenReady()
{
    // m_revealed keeps a second creationFinished call or a late tick from revealing again.
    if (!m_barFull || !m_creationFinished || m_revealed)
        return;
    m_revealed = true;
    // m_mainWindow is a QPointer, so a window deleted meanwhile reads as null and is skipped, but
    // the splash still closes.
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    close();
    emit mainWindowRevealed();
}
