// The second workbench of the database tests: one OrbaDatabase in a process of its own, driven
// line by line from the test (secondworkbench.h says how).
#include "data/orbadatabase.h"
#include "logfile.h"
#include "order/orderposition.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

// The architecture whose system calls the filter below judges: the build's own.
#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_ARM;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_S390X;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_RISCV64;
#else
constexpr std::uint32_t kAuditArch = 0;
#endif

// glibc locks through fcntl64 where the kernel has it (32-bit builds), else through fcntl.
#ifdef __NR_fcntl64
constexpr std::uint32_t kFcntl = __NR_fcntl64;
#else
constexpr std::uint32_t kFcntl = __NR_fcntl;
#endif

// A kernel without open file description locks: fcntl answers their commands with EINVAL, as
// one before Linux 3.15 does, and as the file systems that refuse them do. Empty when set, else
// why it cannot be: then the case has nothing to show here.
QString refuseDescriptionLocks()
{
    if (kAuditArch == 0)
        return QStringLiteral("no seccomp architecture is known for this build");
    // The command is the low half of fcntl's second argument.
    constexpr std::uint32_t command = offsetof(seccomp_data, args[1])
        + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(std::uint32_t) : 0);
    // A call of another architecture has other numbers: the filter would pass it unseen, so
    // the program ends instead.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFcntl, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, command),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, F_OFD_GETLK, 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, F_OFD_SETLKW, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program { static_cast<unsigned short>(std::size(filter)), filter };
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return QStringLiteral("the kernel refuses a seccomp filter: %1")
            .arg(QString::fromLocal8Bit(strerror(errno)));
    return {};
}

// A default VFS that takes no replacement of its system calls, or takes it and goes on with its
// own (as when the SQL driver runs on an SQLite of its own); otherwise SQLite's unix VFS.
bool useOtherVfs(bool acceptsReplacement)
{
    static sqlite3_vfs other = *sqlite3_vfs_find("unix");
    other.zName = "second";
    other.xSetSystemCall = acceptsReplacement
        ? +[](sqlite3_vfs *, const char *, sqlite3_syscall_ptr) { return SQLITE_OK; }
        : +[](sqlite3_vfs *, const char *, sqlite3_syscall_ptr) { return SQLITE_NOTFOUND; };
    return sqlite3_vfs_register(&other, 1) == SQLITE_OK;
}

QStringList fields(const std::string &line)
{
    return QString::fromStdString(line).split(u'\t');
}

void reply(const QString &answer)
{
    std::cout << QString(answer).replace(u'\n', u' ').toStdString() << std::endl;
}

void result(bool done, const OrbaDatabase &db, const QString &value = {})
{
    if (!done)
        reply(QStringLiteral("failed\t") + db.errorText());
    else
        reply(value.isNull() ? QStringLiteral("ok") : QStringLiteral("ok\t") + value);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    std::unique_ptr<LogFile> log;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--log")); at > 0)
        log = std::make_unique<LogFile>(arguments.value(at + 1));
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--locks")); at > 0) {
        const QString how = arguments.value(at + 1);
        if (how == u"refused") {
            if (const QString why = refuseDescriptionLocks(); !why.isEmpty()) {
                reply(QStringLiteral("skipped\t") + why);
                return 77;
            }
        } else if ((how != u"vfs-refuses" && how != u"vfs-ignores") || !useOtherVfs(how == u"vfs-ignores")) {
            reply(QStringLiteral("cannot set --locks ") + how);
            return 2;
        }
    }

    OrbaDatabase db(QStringLiteral("second workbench"));
    db.setLog(log.get());
    std::optional<QSqlQuery> held;
    reply(QStringLiteral("ready"));
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList f = fields(line);
        const QString &command = f.first();
        if (command == u"open") {
            result(db.open(f.value(1)), db);
        } else if (command == u"close") {
            held.reset();
            db.close();
            result(true, db);
        } else if (command == u"insert") {
            qint64 id = -1;
            const bool done
                = db.positions().insertOrderItem(OrderPosition(f.mid(2)), f.value(1), QString(), &id);
            result(done, db, QString::number(id));
        } else if (command == u"delete") {
            result(db.positions().deleteOrderItem(f.value(1).toLongLong()), db);
        } else if (command == u"text") {
            result(true, db, db.positions().orderItemText(f.value(1).toLongLong(), f.value(2)));
        } else if (command == u"exec" || command == u"hold") {
            QSqlQuery query(db.connection());
            const bool done = query.exec(f.value(1)) && (command == u"exec" || query.next());
            reply(done ? QStringLiteral("ok") : QStringLiteral("failed\t") + query.lastError().text());
            if (done && command == u"hold")
                held = std::move(query);
        } else if (command == u"release") {
            held.reset();
            result(true, db);
        } else {
            reply(QStringLiteral("failed\tunknown command ") + command);
        }
    }
    held.reset();
    db.close();
    return 0;
}
