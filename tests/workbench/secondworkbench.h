#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

// A second workbench on the same database, in a process of its own as a second workbench is:
// the helper program `second_workbench` holds one OrbaDatabase and runs one command a line,
// fields separated by tabs, answering each with "ok", "ok<TAB>value" or "failed<TAB>reason":
//   open <file> | close | insert <user> <line>... (answers the new ID) | delete <ID> |
//   text <ID> <column> | exec <statement> | hold <query> (keeps it on its first row) | release
// Its arguments: --log <file> (the database's log), --locks refused|vfs-refuses|vfs-ignores
// (what stands in the way of open file description locks, see second_workbench.cpp). It greets
// with "ready", or with "skipped<TAB>reason" and ends where this kernel cannot stage --locks.
class SecondWorkbench
{
public:
    explicit SecondWorkbench(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORBA_SECOND_WORKBENCH), arguments);
        m_greeting = m_process.waitForStarted() ? answer() : "not started";
    }
    ~SecondWorkbench()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished())
            m_process.kill();
    }
    SecondWorkbench(const SecondWorkbench &) = delete;
    SecondWorkbench &operator=(const SecondWorkbench &) = delete;

    // Started and waiting for commands.
    bool ready() const { return m_greeting == "ready"; }
    // Why it cannot stand where the test puts it, or empty.
    QString skipped() const
    {
        return m_greeting.starts_with("skipped\t") ? QString::fromStdString(m_greeting.substr(8)) : QString();
    }
    // A command without waiting for its answer, so that two workbenches can start at once.
    void send(const QStringList &fields)
    {
        m_process.write(fields.join(u'\t').toUtf8() + '\n');
        m_process.waitForBytesWritten(kPatience);
    }
    std::string answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kPatience))
                return "no answer";
        }
        return m_process.readLine().chopped(1).toStdString();
    }
    std::string ask(const QStringList &fields)
    {
        send(fields);
        return answer();
    }
    // Ends the program as a closed workbench ends; true when it ended normally.
    bool quit()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(kPatience) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    qint64 processId() const { return m_process.processId(); }

    // The value of an answer "ok<TAB>value".
    static QString value(const std::string &answer)
    {
        return answer.starts_with("ok\t") ? QString::fromStdString(answer.substr(3)) : QString();
    }

private:
    // Only a hung helper waits this long.
    static constexpr int kPatience = 60000;
    QProcess m_process;
    std::string m_greeting;
};
