#pragma once

#include "smtpclient.h"

#include <QString>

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
    // "[Group] Key" of a value that was not understood; the safe default stands.
    QString problem;

    static QString fileName() { return QStringLiteral("TESMIR.ini"); }
    static RelaySettings load(const QString &path);
};
