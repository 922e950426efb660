/*
 * Loads Qt's German base catalogue from Qt's translations folder and installs it on the
 * application.
 */
#include "germantranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

bool GermanTranslation::install(QCoreApplication &app, QString *error)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"), folder)
        || !QCoreApplication::installTranslator(translator)) {
        // The translator is deleted at once rather than staying a child of app, and the error
        // names the folder that was searched.
        delete translator;
        if (error)
            *error = QStringLiteral("qtbase_de.qm not loadable from ") + folder;
        return false;
    }
    return true;
}
