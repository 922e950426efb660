/*
 * Collects the lines of the information page's system overview from Linux sources:
 * /etc/os-release, uname, the kernel's domain name, the network interfaces and the primary screen,
 * with Qt's QSysInfo and QHostInfo for the rest. overviewLines is the one entry point. Each helper
 * returns an empty string or a fallback rather than failing, so a missing source leaves its line
 * with a label but no value.
 */
#include "services/systeminfo.h"

#include "data/orbadatabase.h"

#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>
#include <QTextStream>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

// One value of /etc/os-release, without its quotes.
QString osRelease(const QString &key)
{
    QFile file(QStringLiteral("/etc/os-release"));
    // An unreadable file gives an empty value, and overviewLines then falls back to Qt's product
    // name.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key + QLatin1Char('='))) {
            QString value = line.mid(key.size() + 1);
            // A quoted value loses its first and last character, so PRETTY_NAME="Example Linux"
            // gives Example Linux. The size check keeps a lone quote character from being cut.
            if (value.size() >= 2
                && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

QString firstAddress()
{
    // Takes the first IPv4 address of the first interface that is up and not loopback, in the
    // order Qt lists the interfaces; interfaces with only IPv6 addresses are passed over.
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (!(nic.flags() & QNetworkInterface::IsUp) || (nic.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
    }
    // With no such address, the line shows the loopback address 127.0.0.1.
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString nisDomain()
{
    char buffer[256] = {};
    // The buffer is zeroed and its last byte held back, so the name stays terminated even when it
    // fills the rest.
    if (getdomainname(buffer, sizeof buffer - 1) != 0)
        return {};
    const QString domain = QString::fromLocal8Bit(buffer);
    // Linux reports "(none)" when no NIS domain is set, and that shows as an empty value.
    return domain == QLatin1String("(none)") ? QString() : domain;
}

} // namespace

QStringList SystemInfo::overviewLines()
{
    utsname uts {};
    uname(&uts);
    const QStringList kernel = QSysInfo::kernelVersion().split(QLatin1Char('.'));

    // Stays empty without a primary screen; a refresh rate of 59.95 Hz shows as 60Hz.
    QString screenLine;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        screenLine = QStringLiteral("%1 x %2  (%3Hz)")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(qRound(screen->refreshRate()));
    }
    QString product = osRelease(QStringLiteral("PRETTY_NAME"));
    if (product.isEmpty())
        product = QSysInfo::prettyProductName();
    return {
        product,
        QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion(),
        QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion(),
        QString::fromLocal8Bit(uts.version),
        kernel.value(0) + QLatin1Char('/') + kernel.value(1),
        screenLine,
        QString(),
        QStringLiteral("Username \t") + currentUserName(),
        QStringLiteral("Computer \t") + QSysInfo::machineHostName(),
        QStringLiteral("Workgroup\t") + nisDomain(),
        QStringLiteral("IP-Adresse\t") + firstAddress(),
        QStringLiteral("Domaine   \t") + QHostInfo::localDomainName(),
    };
}
