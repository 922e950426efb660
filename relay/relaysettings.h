#pragma once

#include "smtpclient.h"

#include <QString>
#include <QStringList>

// The fallback account: the outgoing server through which a message goes when the
// direct delivery fails. It comes from the group [Fallback] of TESMIR.ini in the
// program folder; without a host there is no fallback.
struct FallbackAccount
{
    QString host;
    quint16 port = 25;
    QString user;
    QString password;
    SmtpSecurity security = SmtpSecurity::StartTls;
    QString caFile;

    bool isConfigured() const { return !host.isEmpty(); }
    SmtpTarget target() const { return { host, port, security, caFile, user, password }; }
};

struct RelaySettings
{
    FallbackAccount fallback;
    // [Server] MaxSessionSeconds: how long one client may keep the relay's only connection.
    int maxSessionSeconds = 300;
    // Set when the file exists and other users may read it (it can hold a password).
    bool readableByOthers = false;
    // "[Group] Key" of each value that was not understood; the safe default stands.
    QStringList problems;
    // "[Group] Key" of each key the relay does not know (groups and keys are read without
    // regard to letter case), and of a second spelling of one it knows: ignored.
    QStringList ignored;
    // The number of each line that is neither Key=Value nor [Group] (nor blank or a ";"
    // comment): such a line would otherwise pass without a word, and "[Group" without its
    // bracket would be read as "[Group]".
    QList<int> unreadLines;

    static QString fileName() { return QStringLiteral("TESMIR.ini"); }
    static RelaySettings load(const QString &path);
};
