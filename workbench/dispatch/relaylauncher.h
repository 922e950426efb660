#pragma once

#include <QString>

// A program name as processes are compared: the file name without folder and without a
// trailing ".exe", in upper case.
QString comparableProgramName(const QString &fileName);

// Whether a process runs whose program has the given name (compared as above). Each
// process's program is its executable's path; where that cannot be read (another
// user's process) the first word of its command line, else its short name.
bool isProcessRunning(const QString &programName, const QString &procRoot = QStringLiteral("/proc"));

// Starts the program detached, from the given folder; false with the reason when it
// cannot be started.
bool startDetached(const QString &programFolder, const QString &programName, QString *error);

// Waits until an SMTP server at host:port greets with 220, then leaves again with QUIT
// and waits for the server to close, so that a server taking one client at a time is
// free for the next. Blocks; false when the time is up.
bool waitUntilGreeting(const QString &host, quint16 port, int timeoutMs);
