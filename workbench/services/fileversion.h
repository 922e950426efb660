#pragma once

#include <QString>

// The program's version for display: the four version numbers joined by "."
// with " debug" appended for a debug build, e.g. "1.0.4.0" or "1.0.4.0 debug".
QString GetFileVersionText();

// The program file's date as the window title and the information page show it ("Build ...").
QString GetBuildDateText();

// The same text from explicit parts; "NoVersionInfo" when the version is unknown (major < 0).
QString fileVersionText(int major, int minor, int patch, int tweak, const QString &buildType);
