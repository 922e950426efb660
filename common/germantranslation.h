#pragma once

class QCoreApplication;
class QString;

// Qt's own German texts (standard buttons, context menus, dialogs) for both programs,
// whatever language the desktop runs in. Only translations are loaded: the C and Qt
// locales, and with them every number, stay as they are.
class GermanTranslation
{
public:
    // Installs Qt's German catalogue from the system's Qt translations folder on the
    // application, which owns it; false, with the reason, when it cannot be loaded.
    static bool install(QCoreApplication &app, QString *error = nullptr);
};
