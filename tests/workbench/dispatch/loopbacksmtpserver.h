/*
 * Runs the Python SMTP fixture as a child process that writes into its own temporary folder, and
 * takes the listening port from the first line it prints. With --release-on-input, each "holding"
 * line on standard output starts a callback, and writing "release" ends one held answer. Accepted
 * messages are read back from the numbered .eml and .envelope pairs the script leaves in the
 * folder.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The fixture SMTP server (fixtures/smtp_server.py) on a free loopback port, with the
// messages it accepted.
class LoopbackSmtpServer
{
public:
    struct Received
    {
        QString sender;
        QStringList recipients;
        QByteArray content;
    };

    static QString python() { return QStringLiteral("/usr/bin/python3"); }
    static QString script() { return QStringLiteral(ORBA_FIXTURES "/smtp_server.py"); }

    explicit LoopbackSmtpServer(const QStringList &options = {})
    {
        m_process.setProgram(python());
        m_process.setArguments(QStringList { script(), m_folder.path() } + options);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The port stays 0 when the start or the first line takes longer than these limits; tests
        // assert it is not 0.
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(15000))
            m_port = quint16(m_process.readLine().trimmed().toUInt());
    }

    ~LoopbackSmtpServer()
    {
        // The write channel is closed first, and the process is killed only if it has not ended 5
        // s later.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }

    // With --release-on-input: holding runs in the event loop, while context lives, each time
    // the server begins to hold an answer; release() ends the oldest hold.
    void onHolding(const QObject *context, std::function<void()> holding)
    {
        QObject::connect(
            &m_process, &QProcess::readyReadStandardOutput, context, [this, holding = std::move(holding)] {
                // Only whole lines are read; a partial line waits for the next readyRead.
                while (m_process.canReadLine()) {
                    if (m_process.readLine().trimmed() == "holding")
                        holding();
                }
            });
    }
    void release() { m_process.write("release\n"); }

    QList<Received> received() const
    {
        QList<Received> result;
        // Pairs are numbered from 1, and reading stops at the first number where either file
        // cannot be opened.
        for (int n = 1;; ++n) {
            QFile content(m_folder.filePath(QString::number(n) + QStringLiteral(".eml")));
            QFile envelope(m_folder.filePath(QString::number(n) + QStringLiteral(".envelope")));
            if (!content.open(QIODevice::ReadOnly) || !envelope.open(QIODevice::ReadOnly))
                return result;
            // The first envelope line is the sender, and the other non-empty lines are the
            // recipients.
            QStringList lines = QString::fromUtf8(envelope.readAll()).split(u'\n', Qt::SkipEmptyParts);
            const QString sender = lines.takeFirst();
            result.append({ sender, lines, content.readAll() });
        }
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};
