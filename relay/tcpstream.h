#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// One accepted TCP connection on its own descriptor. Unlike QTcpSocket it stays open when
// the client shuts its sending side: a client may send its whole session and then read the
// replies, and every one of them must still go out.
class TcpStream : public QObject
{
    Q_OBJECT
public:
    // Takes the connected descriptor over. At most readBufferSize bytes are taken from the
    // kernel ahead of read(): beyond that TCP holds the client back.
    TcpStream(qintptr descriptor, qint64 readBufferSize, QObject *parent = nullptr);
    ~TcpStream() override;

    // Input taken from the client and not read yet.
    qint64 bytesAvailable() const { return m_input.size() - m_inputStart; }
    QByteArray read(qint64 maxBytes);
    // The client will send nothing more: it shut its sending side or closed.
    bool inputEnded() const { return m_inputEnded; }

    // Queues bytes; they go out as the client takes them. Nothing is queued once closing.
    void write(const QByteArray &bytes);
    qint64 bytesToWrite() const { return m_output.size(); }

    // Sends what is queued, then closes; after graceMs the connection is cut whatever is
    // left, so a client that does not read cannot keep it.
    void closeAfterWriting(int graceMs);
    // Closes at once; what is queued is dropped.
    void abort();

signals:
    // Input arrived, or its end.
    void readyRead();
    // Some queued output went out.
    void bytesWritten();
    // The descriptor is closed: by close, abort, the grace or a broken connection.
    void disconnected();

private:
    void onReadable();
    void onWritable();
    // Closes once everything queued is with the kernel.
    void finish();
    void closeNow();
    void updateNotifiers();

    int m_fd;
    qint64 m_readBufferSize;
    QSocketNotifier *m_readNotifier;
    QSocketNotifier *m_writeNotifier;
    QTimer m_grace;
    QByteArray m_input;
    qsizetype m_inputStart = 0; // m_input before it has been read
    QByteArray m_output;
    bool m_inputEnded = false;
    bool m_closing = false;
};
