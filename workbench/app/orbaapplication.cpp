#include "app/orbaapplication.h"

#include "germantranslation.h"
#include "services/messageservice.h"

#include <exception>

OrbaApplication::OrbaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ORBA ZAZODA"));
    // "Ja"/"Nein", "Ausschneiden" and the like in Qt's own texts, whatever the desktop's
    // language; without the catalogue Qt's English texts stay.
    QString error;
    if (!GermanTranslation::install(*this, &error))
        qWarning("%s", qUtf8Printable(error));
}

bool OrbaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        MessageService::instance().show(MessageService::Icon::Error, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        MessageService::instance().show(MessageService::Icon::Error, QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}
