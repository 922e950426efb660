#pragma once

#include <QString>

// The single-instance marker: an exclusive flock on a file in the user's runtime
// directory. The kernel drops the lock with the process, also after a crash.
class InstanceLock
{
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // The marker's usual place: "<runtime dir>/Velmo TESMIR.lock".
    static QString defaultPath();
    // False when another process holds the lock (or the file cannot be opened).
    bool acquire();

private:
    QString m_path;
    int m_fd = -1;
};
