#pragma once

#include <QByteArray>
#include <QString>

// Keeps the last received message as the file TESMIR.eml, readable by its owner only,
// replaced as a whole so a reader never sees half a message.
class MessageStore
{
public:
    explicit MessageStore(QString path);
    // False with the reason when the file could not be written.
    bool store(const QByteArray &message, QString *error = nullptr) const;

private:
    QString m_path;
};
