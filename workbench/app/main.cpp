#include "app/orbaapplication.h"
#include "app/tmainform.h"
#include "app/tsplashform.h"
#include "signalwatcher.h"

int main(int argc, char *argv[])
{
    OrbaApplication app(argc, argv);
    // Installed first, so a SIGTERM during the load waits for the event loop.
    SignalWatcher signalWatcher;

    // The splash is on the screen before anything is loaded.
    TSplashForm splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    // Created hidden; its creation loads catalog, log and database. The splash
    // reveals it once its bar is full and this creation has ended.
    TMainForm mainForm;
    splash.setMainWindow(&mainForm);
    splash.creationFinished();

    // SIGTERM and SIGINT end the program like the close button: the window's close
    // handler logs the end and disconnects the database. Quitting as well ends it
    // while the splash or a message box is still open.
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, [&mainForm] {
        mainForm.close();
        QApplication::quit();
    });
    return app.exec();
}
