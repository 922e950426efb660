#include "orbaapplication.h"
#include "tmainform.h"
#include "tsplashform.h"

int main(int argc, char *argv[])
{
    OrbaApplication app(argc, argv);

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
    return app.exec();
}
