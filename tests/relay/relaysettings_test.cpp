/*
 * Checks how RelaySettings::load turns an INI file into settings, and how it handles absent files
 * and keys, letter case and bad input. It uses defaults where a file or key is missing and reads
 * groups and keys in any letter case. Each value, key or line it cannot use is recorded in
 * problems, ignored or unreadLines rather than failing the load. Every case writes its text
 * through writeIni into a temporary directory and loads that path, so the permissions set there
 * are what readableByOthers reports. Two smaller tests follow: only one InstanceLock may hold a
 * path at a time, and ListDnsServers picks the usable nameserver lines of a resolv.conf in order.
 */
#include "dnsresolver.h"
#include "instancelock.h"
#include "relaysettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes text to TESMIR.ini in dir and then sets its permissions; every call in a loop reuses the
// same path, so each case replaces the file the previous case left.
QString writeIni(const QTemporaryDir &dir, const QByteArray &text, QFile::Permissions permissions)
{
    const QString path = dir.filePath("TESMIR.ini");
    QFile file(path);
    // Truncate matters because a loop may write shorter text over a longer earlier file at the
    // same path.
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
    // A file that does not exist yet still loads, with the fallback account left unconfigured.
    EXPECT_FALSE(RelaySettings::load(dir.filePath("TESMIR.ini")).fallback.isConfigured());

    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // The quoted Password keeps its ';', '=' and blank as part of the value, and the test expects
    // the quotes to be gone after loading.
    RelaySettings s = RelaySettings::load(writeIni(dir,
        "[Fallback]\nHost=smtp.provider.example\nUser=relay@maker.example\n"
        "Password=\"p;a=s s\"\nCaFile=ca.pem\n",
        owner));
    EXPECT_TRUE(s.fallback.isConfigured());
    EXPECT_EQ(s.fallback.host, "smtp.provider.example");
    // Neither Port nor Security is given, so the defaults apply: port 25 and StartTls.
    EXPECT_EQ(s.fallback.port, 25);
    EXPECT_EQ(s.fallback.password, "p;a=s s");
    EXPECT_EQ(s.fallback.security, SmtpSecurity::StartTls);
    // A relative CaFile is resolved against the INI file's directory, so ca.pem becomes
    // dir/ca.pem.
    EXPECT_EQ(s.fallback.caFile, dir.filePath("ca.pem"));
    // Only owner read and write were set, so readableByOthers stays false.
    EXPECT_FALSE(s.readableByOthers);
    EXPECT_TRUE(s.problems.isEmpty());

    // Each case adds one line to a minimal fallback account. An invalid value keeps the StartTls
    // default and adds exactly one problem naming group and key. Port 99999 is above the 65535 a
    // port can hold, and an unquoted comma in Password is refused too.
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
        { "Password=a,b", SmtpSecurity::StartTls, "[Fallback] Password" },
    };
    for (const auto &c : cases) {
        // ReadOther is added for every case here, so each loaded file must report
        // readableByOthers.
        s = RelaySettings::load(writeIni(
            dir, QByteArray("[Fallback]\nHost=h.example\n") + c.line + "\n", owner | QFile::ReadOther));
        EXPECT_EQ(s.fallback.security, c.security) << c.line;
        // join of an empty list is an empty string, which matches the "" expected when a line is
        // accepted.
        EXPECT_EQ(s.problems.join(", "), c.problem) << c.line;
        EXPECT_TRUE(s.readableByOthers);
    }
}

TEST(RelaySettings, ReadsTheSessionMaximumWithASafeDefault)
{
    QTemporaryDir dir;
    EXPECT_EQ(RelaySettings::load(dir.filePath("TESMIR.ini")).maxSessionSeconds, 300);
    // Zero, a non-number and an oversized value all fall back to 300 and are each reported once. A
    // file without a [Server] group also gets 300, with no problem.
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
        EXPECT_EQ(s.problems.join(", "), c.problem);
    }
}

// Every value that is not understood is named, groups and keys are read in any letter
// case, and a key the relay does not know is named as ignored.
TEST(RelaySettings, NamesEachValueAndKeyItDoesNotUnderstand)
{
    QTemporaryDir dir;
    // Unknown keys before any group are listed under [General], and keys of a misspelt group under
    // that group's name. When both spellings of a key appear, the documented [Server]
    // MaxSessionSeconds=60 wins over the earlier lowercase 70, and the lowercase key is listed as
    // ignored.
    const struct
    {
        const char *name;
        const char *text;
        int seconds;
        const char *host;
        quint16 port;
        SmtpSecurity security;
        QStringList problems;
        QStringList ignored;
    } rows[] = {
        { "three invalid values",
            "[Server]\nMaxSessionSeconds=soon\n[Fallback]\nHost=h.example\nPort=99999\nSecurity=maybe\n", 300,
            "h.example", 25, SmtpSecurity::StartTls,
            { "[Server] MaxSessionSeconds", "[Fallback] Port", "[Fallback] Security" }, {} },
        { "groups and keys in other letter case",
            "[server]\nmaxsessionseconds=60\n[FALLBACK]\nHOST=h.example\nport=587\nsecurity=TLS\n", 60,
            "h.example", 587, SmtpSecurity::Tls, {}, {} },
        { "unknown keys and groups",
            "Colour=blue\n[Server]\nMaxSessionSecond=60\n[Fallbak]\nHost=h.example\n", 300, "", 25,
            SmtpSecurity::StartTls, {},
            { "[Fallbak] Host", "[General] Colour", "[Server] MaxSessionSecond" } },
        { "a key given in two spellings: the documented one holds",
            "[server]\nmaxsessionseconds=70\n[Server]\nMaxSessionSeconds=60\n", 60, "", 25,
            SmtpSecurity::StartTls, {}, { "[server] maxsessionseconds" } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RelaySettings s = RelaySettings::load(writeIni(dir, row.text, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(s.maxSessionSeconds, row.seconds);
        EXPECT_EQ(s.fallback.host, row.host);
        EXPECT_EQ(s.fallback.port, row.port);
        EXPECT_EQ(s.fallback.security, row.security);
        EXPECT_EQ(s.problems, row.problems);
        // Only ignored is sorted before comparing; problems is compared as returned, in the order
        // the rows give.
        s.ignored.sort();
        EXPECT_EQ(s.ignored, row.ignored);
    }
}

// A line that is neither Key=Value nor [Group] is named by its number, wherever QSettings
// would pass over it or guess; blank lines, comments and a continued value are not.
TEST(RelaySettings, NamesEachLineThatIsNeitherKeyValueNorGroup)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        const char *text;
        QList<int> unread;
        int seconds;
        const char *host;
    } rows[] = {
        { "a blank for the =", "[Server]\nMaxSessionSeconds 30\n", { 2 }, 300, "" },
        { "a colon for the =", "[Server]\nMaxSessionSeconds: 30\n", { 2 }, 300, "" },
        { "a group without its closing bracket", "[Fallback\nHost=h.example\n", { 1 }, 300, "h.example" },
        { "a value without a key", "[Server]\n=30\n", { 2 }, 300, "" },
        { "a bare word after a good line", "[Fallback]\nHost=h.example\nstarttls\n", { 3 }, 300,
            "h.example" },
        { "blank lines, comments, blanks around the = and CR LF line ends",
            "; relay\r\n\r\n  [Server]  \r\n  MaxSessionSeconds = 60\r\n[Fallback]\r\nHost=\r\n", {}, 60,
            "" },
        { "a value continued on the next line", "[Fallback]\nHost=h.example\nUser=a\\\nb\n", {}, 300,
            "h.example" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const RelaySettings s
            = RelaySettings::load(writeIni(dir, row.text, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_EQ(s.unreadLines, row.unread);
        EXPECT_EQ(s.maxSessionSeconds, row.seconds);
        EXPECT_EQ(s.fallback.host, row.host);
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
    // Destroying the first lock is what releases the path; no release call is made before the
    // second acquire succeeds.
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
    // A missing file yields an empty list rather than an error.
    EXPECT_TRUE(ListDnsServers(dir.filePath("missing")).isEmpty());
}
