/*
 * Replaces a file by writing the bytes into a new, randomly named hidden file in the same folder,
 * flushing it, and renaming it over the target. Before that, write() checks that an existing
 * target is a regular file that can be opened for writing and takes over its permission bits.
 * Every failure becomes one German sentence "step: reason" through failed() and reason(), and once
 * the hidden file exists any failure unlinks it, so the old file stays as it was.
 */
#include "services/filereplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplacement {

// An errno value without a case still gets a sentence, "Systemfehler" with the number.
QString reason(int error)
{
    switch (error) {
    case EACCES:
        return QStringLiteral("Zugriff verweigert (keine Schreibberechtigung).");
    case EPERM:
        return QStringLiteral(
            "Vorgang nicht erlaubt (die Datei oder der Ordner ist gegen Änderungen gesperrt).");
    case ENOSPC:
        return QStringLiteral("Kein freier Speicherplatz auf dem Datenträger.");
    case EDQUOT:
        return QStringLiteral("Ihr Speicherkontingent auf dem Datenträger ist erschöpft.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EFBIG:
        return QStringLiteral("Die Datei wird größer, als das System erlaubt.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen steht ein Ordner.");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen im Pfad.");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade benutzt.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele Dateien sind geöffnet.");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    default:
        return QStringLiteral("Systemfehler %1.").arg(error);
    }
}

namespace {

// Always false so callers can return it directly; why may be null, in which case nothing is
// written.
bool failed(QString *why, const QString &step, int error)
{
    if (why)
        *why = step + QStringLiteral(": ") + reason(error);
    return false;
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped and retries
// after EINTR; a write of zero bytes would loop forever, so it counts as an EIO failure.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// A new, hidden file beside the target; -1 with errno set when the folder takes none.
int createBeside(const QString &target, mode_t mode, QByteArray *made)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        *made = QFile::encodeName(info.dir().filePath(name));
        const int fd = ::open(made->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool write(const QString &path, const QByteArray &bytes, QString *why)
{
    // A link keeps pointing at the file it names.
    const QFileInfo given(path);
    // canonicalFilePath() resolves links, so the rename replaces the file a link names and not the
    // link; a missing path has nothing to resolve and uses the absolute path.
    const QString target = given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
    const QByteArray native = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();
    const QString cannotReplace = QStringLiteral("Die vorhandene Datei kann nicht ersetzt werden");

    // New files get what the user's umask leaves of rw for all; a replaced one keeps its mode.
    mode_t mode = 0666;
    bool replaces = false;
    struct stat old;
    // A non-regular file is refused with a bare reason, without the step prefix that failed()
    // adds.
    if (::stat(native.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            if (why) {
                *why = S_ISDIR(old.st_mode)
                    ? reason(EISDIR)
                    : QStringLiteral("Unter diesem Namen steht keine gewöhnliche Datei.");
            }
            return false;
        }
        // The fitter's read-only or locked file stays as it is, although its folder would let
        // it be replaced. Opening to append changes nothing in it.
        const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
        // A read-only file fails here with EACCES, reported as "Die vorhandene Datei kann nicht
        // ersetzt werden: Zugriff verweigert (keine Schreibberechtigung).".
        if (fd < 0)
            return failed(why, cannotReplace, errno);
        ::close(fd);
        // The mask 07777 keeps the permission bits together with the setuid, setgid and sticky
        // bits.
        mode = old.st_mode & 07777;
        replaces = true;
    } else if (errno != ENOENT) {
        return failed(why, cannotReplace, errno);
    }

    QByteArray temporary;
    const int fd = createBeside(target, mode, &temporary);
    if (fd < 0)
        return failed(why,
            QStringLiteral("Im Ordner „%1“ kann keine neue Datei angelegt werden")
                .arg(QDir::toNativeSeparators(folder)),
            errno);
    const auto dropTemporary = [&](const QString &step) {
        // errno is saved before unlink(), which may overwrite it, so the reason names the step
        // that failed.
        const int error = errno;
        ::unlink(temporary.constData());
        return failed(why, step, error);
    };
    const QString incomplete = QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden");
    // The umask does not narrow a replaced file's mode.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || (replaces && ::fchmod(fd, mode) != 0)) {
        // close() may change errno, so it is restored for the reason of the write, fsync or
        // fchmod.
        const int error = errno;
        ::close(fd);
        errno = error;
        return dropTemporary(incomplete);
    }
    if (::close(fd) != 0)
        return dropTemporary(incomplete);
    // The rename stays within one folder and replaces the target in one step; when it fails, the
    // old file is untouched and the hidden file is removed.
    if (::rename(temporary.constData(), native.constData()) != 0)
        return dropTemporary(cannotReplace);
    // The new name reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed does not fail the call; the new file is already in
    // place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace FileReplacement
