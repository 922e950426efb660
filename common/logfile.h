#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <mutex>

// The log of both programs. Each record is one line:
//   "[" date time "]" title-with-'>'-doubled ">" text CR LF
// An existing log is continued. Writers on several threads are serialised.
class LogFile
{
public:
    using Clock = std::function<QDateTime()>;

    explicit LogFile(QString path, Clock clock = {});
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    QString path() const { return m_path; }
    // Appends one record and flushes it; false when the file cannot be written.
    bool add(const QString &title, const QString &text);

    // The record exactly as add() writes it, without the line end.
    static QString record(const QDateTime &when, const QString &title, const QString &text);
    static constexpr const char *kTimeFormat = "dd.MM.yyyy hh:mm:ss";

private:
    QString m_path;
    Clock m_clock;
    std::mutex m_mutex;
    QFile m_file;
};
