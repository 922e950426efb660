#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

class QProgressBar;
class QTimer;

// The start-up picture with its progress bar. Its 50 ms timer advances the bar
// by one per tick; the main window is revealed at the later of "bar at 100"
// and "creation finished", so the user never sees a half-built window.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 50;

    explicit TSplashForm(QWidget *parent = nullptr);

    // The window to reveal; not owned.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    // Tells the splash that the main window's creation has ended.
    void creationFinished();
    bool isCreationFinished() const { return m_creationFinished; }

    QProgressBar *progressBar() const { return m_bar; }
    QTimer *timer() const { return m_timer; }

    // The union of the visible children's rectangles, applied as the window's mask.
    QRegion ShapeWindowRegion();
    // One timer tick; public so that tests can drive the splash without waiting.
    void Timer1Timer();

signals:
    void mainWindowRevealed();

private:
    void revealWhenReady();

    QProgressBar *m_bar = nullptr;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_mainWindow;
    bool m_barFull = false;
    bool m_creationFinished = false;
    bool m_revealed = false;
};
