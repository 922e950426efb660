#include "dnsresolver.h"
#include "instancelock.h"
#include "relaysettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeIni(const QTemporaryDir &dir, const QByteArray &text, QFile::Permissions permissions)
{
    const QString path = dir.filePath("TESMIR.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    file.setPermissions(permissions);
    return path;
}

} // namespace

TEST(RelaySettings, ReadsTheFallbackAccountWithSafeDefaults)
{
    QTemporaryDir dir;
    EXPECT_FALSE(RelaySettings::load(dir.filePath("TESMIR.ini")).fallback.isConfigured());

    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    RelaySettings s = RelaySettings::load(writeIni(dir,
        "[Fallback]\nHost=smtp.provider.example\nUser=relay@maker.example\n"
        "Password=\"p;a=s s\"\nCaFile=ca.pem\n",
        owner));
    EXPECT_TRUE(s.fallback.isConfigured());
    EXPECT_EQ(s.fallback.host, "smtp.provider.example");
    EXPECT_EQ(s.fallback.port, 25);
    EXPECT_EQ(s.fallback.password, "p;a=s s");
    EXPECT_EQ(s.fallback.security, SmtpSecurity::StartTls);
    EXPECT_EQ(s.fallback.caFile, dir.filePath("ca.pem"));
    EXPECT_FALSE(s.readableByOthers);
    EXPECT_TRUE(s.problem.isEmpty());

    const struct
    {
        const char *line;
        SmtpSecurity security;
        const char *problem;
    } cases[] = {
        { "Security=TLS", SmtpSecurity::Tls, "" },
        { "Security=none", SmtpSecurity::None, "" },
        { "Security=maybe", SmtpSecurity::StartTls, "[Fallback] Security" },
        { "Port=99999", SmtpSecurity::StartTls, "[Fallback] Port" },
    };
    for (const auto &c : cases) {
        s = RelaySettings::load(writeIni(
            dir, QByteArray("[Fallback]\nHost=h.example\n") + c.line + "\n", owner | QFile::ReadOther));
        EXPECT_EQ(s.fallback.security, c.security) << c.line;
        EXPECT_EQ(s.problem, c.problem) << c.line;
        EXPECT_TRUE(s.readableByOthers);
    }
}

TEST(RelaySettings, ReadsTheSessionMaximumWithASafeDefault)
{
    QTemporaryDir dir;
    EXPECT_EQ(RelaySettings::load(dir.filePath("TESMIR.ini")).maxSessionSeconds, 300);
    const struct
    {
        const char *text;
        int seconds;
        const char *problem;
    } cases[] = {
        { "[Server]\nMaxSessionSeconds=60\n", 60, "" },
        { "[Fallback]\nHost=h.example\n", 300, "" },
        { "[Server]\nMaxSessionSeconds=0\n", 300, "[Server] MaxSessionSeconds" },
        { "[Server]\nMaxSessionSeconds=soon\n", 300, "[Server] MaxSessionSeconds" },
        { "[Server]\nMaxSessionSeconds=99999999\n", 300, "[Server] MaxSessionSeconds" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const RelaySettings s
            = RelaySettings::load(writeIni(dir, c.text, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(s.maxSessionSeconds, c.seconds);
        EXPECT_EQ(s.problem, c.problem);
    }
}

TEST(InstanceLock, OnlyOneHolderUntilItIsReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Velmo TESMIR.lock");
    auto first = std::make_unique<InstanceLock>(path);
    ASSERT_TRUE(first->acquire());
    InstanceLock second(path);
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
    EXPECT_TRUE(InstanceLock::defaultPath().endsWith("/Velmo TESMIR.lock"));
}

TEST(ListDnsServers, TakesTheNameserversInTheirOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("resolv.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "# generated\nsearch lan\nnameserver 192.168.1.1\n;nameserver 9.9.9.9\n"
        "nameserver   10.0.0.53  \nnameserver ::1\nnameserver fe80::1%eth0\nnameserver not-an-address\n"
        "nameserver 192.168.1.1\noptions edns0\n");
    file.close();
    EXPECT_EQ(ListDnsServers(path), QStringList({ "192.168.1.1", "10.0.0.53", "::1" }));
    EXPECT_TRUE(ListDnsServers(dir.filePath("missing")).isEmpty());
}
