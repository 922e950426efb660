#include "data/databaselocks.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <utility>

namespace {

enum class Kind
{
    Unsettled,
    Description,
    Ordinary
};

// The process's choice, guarded by `settling`.
std::mutex settling;
Kind kind = Kind::Unsettled;
sqlite3_vfs *replacedIn = nullptr;
sqlite3_syscall_ptr ordinaryFcntl = nullptr;
QString note;

// What the lock calls of this thread met since beginProbe(); SQLite locks on the thread that
// runs the statement.
struct Probe
{
    int calls = 0;
    bool taken = false;
    int refused = 0; // the error with which the kind of lock was refused
};
thread_local Probe probe;

// A kernel or file system that knows no description locks answers with these; a lock that
// another process holds is EAGAIN or EACCES, as with ordinary locks.
bool refusesKind(int error)
{
    return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

int descriptionLockingFcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    if (command != F_SETLK && command != F_SETLKW && command != F_GETLK) {
        // SQLite passes an int with every other command it uses (F_GETFD, F_SETFD).
        const int value = va_arg(args, int);
        va_end(args);
        return fcntl(fd, command, value);
    }
    auto *lock = va_arg(args, struct flock *);
    va_end(args);
    lock->l_pid = 0;
    const int description = command == F_SETLK ? F_OFD_SETLK
        : command == F_SETLKW                  ? F_OFD_SETLKW
                                               : F_OFD_GETLK;
    const int result = fcntl(fd, description, lock);
    ++probe.calls;
    if (result == 0)
        probe.taken = true;
    else if (refusesKind(errno))
        probe.refused = errno;
    return result;
}

// Callers hold `settling`.
void settleOrdinary(const QString &why)
{
    kind = Kind::Ordinary;
    note = why;
    if (!replacedIn)
        return;
    if (replacedIn->xSetSystemCall(replacedIn, "fcntl", ordinaryFcntl) != SQLITE_OK)
        note += QLatin1String("; SQLite's own fcntl could not be put back");
    replacedIn = nullptr;
}

} // namespace

void DatabaseLocks::prepare()
{
    const std::lock_guard guard(settling);
    if (kind != Kind::Unsettled || replacedIn)
        return;
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) {
        settleOrdinary(QStringLiteral("SQLite has no default VFS"));
        return;
    }
    const QString name = QString::fromUtf8(vfs->zName);
    if (vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall) {
        settleOrdinary(QStringLiteral("the SQLite VFS \"%1\" has no system calls to replace").arg(name));
        return;
    }
    const sqlite3_syscall_ptr ordinary = vfs->xGetSystemCall(vfs, "fcntl");
    if (vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&descriptionLockingFcntl))
        != SQLITE_OK) {
        settleOrdinary(QStringLiteral("the SQLite VFS \"%1\" keeps its own fcntl").arg(name));
        return;
    }
    replacedIn = vfs;
    ordinaryFcntl = ordinary;
}

bool DatabaseLocks::unsettled()
{
    const std::lock_guard guard(settling);
    return kind == Kind::Unsettled;
}

void DatabaseLocks::beginProbe()
{
    probe = {};
}

bool DatabaseLocks::settle()
{
    const std::lock_guard guard(settling);
    if (kind != Kind::Unsettled)
        return false;
    if (probe.calls == 0) {
        // The connection locked its file without passing here.
        settleOrdinary(QStringLiteral("the SQL driver does not lock through the program's SQLite"));
        return false;
    }
    if (!probe.taken && probe.refused != 0) {
        settleOrdinary(QStringLiteral("the file system refuses open file description locks (%1)")
                           .arg(qt_error_string(probe.refused)));
        return true;
    }
    if (probe.taken)
        kind = Kind::Description;
    return false;
}

QString DatabaseLocks::takeNote()
{
    const std::lock_guard guard(settling);
    return std::exchange(note, QString());
}
