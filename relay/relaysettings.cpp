#include "relaysettings.h"

#include <text.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

RelaySettings RelaySettings::load(const QString &path)
{
    RelaySettings settings;
    const QFileInfo info(path);
    if (!info.exists())
        return settings;
    settings.readableByOthers = info.permissions() & (QFile::ReadGroup | QFile::ReadOther);

    QSettings ini(path, QSettings::IniFormat);
    bool secondsOk = false;
    const int seconds
        = ini.value(QStringLiteral("Server/MaxSessionSeconds"), settings.maxSessionSeconds).toInt(&secondsOk);
    if (secondsOk && seconds > 0 && seconds <= 24 * 3600)
        settings.maxSessionSeconds = seconds;
    else
        settings.problem = QStringLiteral("[Server] MaxSessionSeconds");

    ini.beginGroup(QStringLiteral("Fallback"));
    FallbackAccount &f = settings.fallback;
    f.host = ini.value(QStringLiteral("Host")).toString().trimmed();
    bool portOk = false;
    const uint port = ini.value(QStringLiteral("Port"), f.port).toUInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        f.port = quint16(port);
    else
        settings.problem = QStringLiteral("[Fallback] Port");
    f.user = ini.value(QStringLiteral("User")).toString();
    f.password = ini.value(QStringLiteral("Password")).toString();

    const QString security = ini.value(QStringLiteral("Security"), QStringLiteral("starttls")).toString();
    if (Text::sameAscii(security, u"tls"))
        f.security = SmtpSecurity::Tls;
    else if (Text::sameAscii(security, u"none"))
        f.security = SmtpSecurity::None;
    else if (!Text::sameAscii(security, u"starttls"))
        settings.problem = QStringLiteral("[Fallback] Security");

    const QString caFile = ini.value(QStringLiteral("CaFile")).toString();
    if (!caFile.isEmpty())
        f.caFile = QDir(info.absolutePath()).absoluteFilePath(caFile);
    return settings;
}
