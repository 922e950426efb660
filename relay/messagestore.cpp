/*
 * Writes a message whole to one path through QSaveFile, so a failed write leaves the earlier file
 * in place.
 */
#include "messagestore.h"

#include <QSaveFile>

MessageStore::MessageStore(QString path)
    : m_path(std::move(path))
{ }

bool MessageStore::store(const QByteArray &message, QString *error) const
{
    QSaveFile file(m_path);
    // Each step runs only when the one before it succeeded; a short write skips the commit.
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(message) == message.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
