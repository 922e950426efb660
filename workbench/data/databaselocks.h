#pragma once

#include <QString>

// How SQLite locks the database files of this process. Its record locks are POSIX locks, which
// any close() of the file by the process drops (a file dialog that sniffs contents is enough),
// and another process may then checkpoint and delete the WAL under the running program. Open
// file description locks belong to SQLite's own descriptor and end only with it; other
// processes see them as ordinary record locks. The first connection settles the kind for the
// process: description locks where it locks through this program's SQLite and the file system
// takes them, SQLite's ordinary locks otherwise.
class DatabaseLocks
{
public:
    // Before a connection opens: the first call replaces the fcntl of SQLite's default VFS.
    static void prepare();
    // True until a connection has shown which locks the process uses.
    static bool unsettled();
    // Around the first statement of a new connection that takes a lock on its file, while
    // unsettled(). settle() is true when the connection must be opened anew: the file system
    // refused the description lock, and SQLite's ordinary fcntl is back for it.
    static void beginProbe();
    static bool settle();
    // Why the process uses SQLite's ordinary locks; given once, to the first caller after it
    // was settled so.
    static QString takeNote();
};
