/*
 * Formats the program's version from the build's version macros and its build date from the
 * program file's modification date.
 */
#include "services/fileversion.h"

#include "data/orbadatabase.h"
#include "version.h"

#include <QCoreApplication>
#include <QFileInfo>

QString fileVersionText(int major, int minor, int patch, int tweak, const QString &buildType)
{
    if (major < 0)
        return QStringLiteral("NoVersionInfo");
    QString text = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(tweak);
    if (buildType.compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0)
        text += QLatin1String(" debug");
    return text;
}

QString GetFileVersionText()
{
    // An unset CMake version part expands to nothing; "+ 0" turns that into 0.
    return fileVersionText(ORBA_VERSION_MAJOR + 0, ORBA_VERSION_MINOR + 0, ORBA_VERSION_PATCH + 0,
        ORBA_VERSION_TWEAK + 0, QStringLiteral(ORBA_BUILD_TYPE));
}

QString GetBuildDateText()
{
    // The date is the executable's last modification, written by OrbaDatabase::dateText.
    return OrbaDatabase::dateText(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date());
}
