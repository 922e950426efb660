/*
 * Writes log records built by record(), one per line, to a file that add() opens for appending on
 * first use and then keeps open.
 */
#include "logfile.h"

namespace {

// Outside text must not break the one-record-per-line format.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// An empty clock falls back to the current local time.
LogFile::LogFile(QString path, Clock clock)
    : m_path(std::move(path))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_file(m_path)
{ }

LogFile::~LogFile() = default;

QString LogFile::record(const QDateTime &when, const QString &title, const QString &text)
{
    QString safeTitle = oneLine(title);
    // Doubling makes the first single '>' mark the end of the title: title a>b gives ...a>>b>text.
    safeTitle.replace(QLatin1Char('>'), QStringLiteral(">>"));
    return QLatin1Char('[') + when.toString(QLatin1String(kTimeFormat)) + QLatin1Char(']') + safeTitle
        + QLatin1Char('>') + oneLine(text);
}

bool LogFile::add(const QString &title, const QString &text)
{
    // The line is built before locking, so only the file work is serialised.
    const QByteArray line = (record(m_clock(), title, text) + QStringLiteral("\r\n")).toUtf8();
    std::lock_guard lock(m_mutex);
    if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        m_file.close(); // reopen on the next record
        return false;
    }
    return true;
}
