#include "relaysettings.h"

#include <text.h>

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace {

// Every key the file may hold, as documented: "Group/Key".
const QString kKeys[] = {
    QStringLiteral("Server/MaxSessionSeconds"),
    QStringLiteral("Fallback/Host"),
    QStringLiteral("Fallback/Port"),
    QStringLiteral("Fallback/User"),
    QStringLiteral("Fallback/Password"),
    QStringLiteral("Fallback/Security"),
    QStringLiteral("Fallback/CaFile"),
};

// "Group/Key" as the file shows it: "[Group] Key"; a key before any group is in [General].
QString named(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? QStringLiteral("[General] ") + key
                     : u'[' + key.left(slash) + QStringLiteral("] ") + key.mid(slash + 1);
}

// The file's keys by their documented name. Groups and keys are read without regard to
// letter case, as on the system the file comes from; a key the relay does not know, or a
// second spelling of one it has, is named as not understood.
QHash<QString, QString> documentedKeys(const QSettings &ini, QStringList *ignored)
{
    QStringList keys = ini.allKeys();
    QHash<QString, QString> found;
    for (const QString &documented : kKeys) {
        if (keys.removeOne(documented))
            found.insert(documented, documented);
    }
    for (const QString &key : std::as_const(keys)) {
        const QString *documented = std::find_if(std::begin(kKeys), std::end(kKeys),
            [&key](const QString &known) { return Text::sameAscii(known, key); });
        if (documented != std::end(kKeys) && !found.contains(*documented))
            found.insert(*documented, key);
        else
            ignored->append(named(key));
    }
    return found;
}

// The number of each line of the file that is not blank, a ";" comment, "[Group]" or
// "Key=Value". A value continued on the next line (a backslash at its end) is one line.
QList<int> linesNotUnderstood(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    QList<int> unread;
    bool continued = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (std::exchange(continued, line.endsWith('\\')))
            continue;
        line = line.trimmed();
        const bool group = line.size() > 2 && line.startsWith('[') && line.endsWith(']');
        const qsizetype equals = line.indexOf('=');
        const bool keyValue = equals > 0 && !line.left(equals).trimmed().isEmpty();
        if (!line.isEmpty() && !line.startsWith(';') && !group && !keyValue)
            unread.append(int(i + 1));
    }
    return unread;
}

} // namespace

RelaySettings RelaySettings::load(const QString &path)
{
    RelaySettings settings;
    const QFileInfo info(path);
    if (!info.exists())
        return settings;
    settings.readableByOthers = info.permissions() & (QFile::ReadGroup | QFile::ReadOther);
    settings.unreadLines = linesNotUnderstood(path);

    const QSettings ini(path, QSettings::IniFormat);
    const QHash<QString, QString> keys = documentedKeys(ini, &settings.ignored);
    const auto value = [&](const QString &documented, const QVariant &fallback = {}) {
        return ini.value(keys.value(documented, documented), fallback);
    };
    // An unquoted comma makes the value a list, which no text setting is: it would arrive
    // empty (a password that then fails), so it is named instead.
    const auto text = [&](const QString &documented, const QString &fallback = {}) {
        const QVariant read = value(documented, fallback);
        if (read.userType() != QMetaType::QStringList)
            return read.toString();
        settings.problems.append(named(documented));
        return fallback;
    };

    bool secondsOk = false;
    const int seconds
        = value(QStringLiteral("Server/MaxSessionSeconds"), settings.maxSessionSeconds).toInt(&secondsOk);
    if (secondsOk && seconds > 0 && seconds <= 24 * 3600)
        settings.maxSessionSeconds = seconds;
    else
        settings.problems.append(QStringLiteral("[Server] MaxSessionSeconds"));

    FallbackAccount &f = settings.fallback;
    f.host = text(QStringLiteral("Fallback/Host")).trimmed();
    bool portOk = false;
    const uint port = value(QStringLiteral("Fallback/Port"), f.port).toUInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        f.port = quint16(port);
    else
        settings.problems.append(QStringLiteral("[Fallback] Port"));
    f.user = text(QStringLiteral("Fallback/User"));
    f.password = text(QStringLiteral("Fallback/Password"));

    const QString security = text(QStringLiteral("Fallback/Security"), QStringLiteral("starttls"));
    if (Text::sameAscii(security, u"tls"))
        f.security = SmtpSecurity::Tls;
    else if (Text::sameAscii(security, u"none"))
        f.security = SmtpSecurity::None;
    else if (!Text::sameAscii(security, u"starttls"))
        settings.problems.append(QStringLiteral("[Fallback] Security"));

    const QString caFile = text(QStringLiteral("Fallback/CaFile"));
    if (!caFile.isEmpty())
        f.caFile = QDir(info.absolutePath()).absoluteFilePath(caFile);
    return settings;
}
