#include "germantranslation.h"
#include "instancelock.h"
#include "relayservice.h"
#include "signalwatcher.h"
#include "traycontroller.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // A second relay ends at once and without a word.
    InstanceLock lock(InstanceLock::defaultPath());
    if (!lock.acquire())
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TESMIR"));
    QApplication::setQuitOnLastWindowClosed(false);
    QString translationError;
    const bool german = GermanTranslation::install(app, &translationError);

    RelayConfig config;
    config.programFolder = QApplication::applicationDirPath();
    RelayService relay(config);
    TrayController tray;
    QObject::connect(&relay, &RelayService::balloonRequested, &tray, &TrayController::showBalloon);
    QObject::connect(&relay, &RelayService::noticeRequested, &tray, &TrayController::showNotice);
    QObject::connect(&tray, &TrayController::logRequested, &relay, &RelayService::log);

    bool stoppedInTime = true;
    auto quit = [&] {
        stoppedInTime = relay.stop();
        QApplication::quit();
    };
    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, quit);
    QObject::connect(&tray, &TrayController::quitRequested, &app, quit);

    QString error;
    const bool started = relay.start(&error);
    if (!german)
        relay.log(QStringLiteral("ERROR"), translationError);
    tray.start(); // a tray that comes later still gets the icon
    if (!started) {
        // Port 25 needs root or CAP_NET_BIND_SERVICE; the relay stays in the tray.
        tray.showNotice(error);
    }
    const int result = QApplication::exec();
    if (!stoppedInTime)
        ::_exit(result); // a delivery is still stuck in a conversation: leave it behind
    return result;
}
