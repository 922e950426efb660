/*
 * Wraps a connected socket descriptor in a non-blocking stream driven by Qt's event loop.
 * onReadable fills an input buffer up to readBufferSize and emits readyRead; read() hands the
 * bytes out, and onWritable drains the output queue, emitting bytesWritten. updateNotifiers,
 * called after each change, enables reading only while the buffer has room and the input has not
 * ended, and writing only while output waits, so a full buffer pauses reading. closeAfterWriting
 * drops the input and lets the output drain before finish(), with a grace timer that aborts if
 * that takes too long.
 */
#include "tcpstream.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A failed call that only means "not now".
bool retryLater()
{
    // EINTR counts too: the call is simply made again at the next notification.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

TcpStream::TcpStream(qintptr descriptor, qint64 readBufferSize, QObject *parent)
    : QObject(parent)
    , m_fd(int(descriptor))
    , m_readBufferSize(readBufferSize)
    , m_readNotifier(new QSocketNotifier(m_fd, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(m_fd, QSocketNotifier::Write, this))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, &TcpStream::abort);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TcpStream::onReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TcpStream::onWritable);
    updateNotifiers();
}

TcpStream::~TcpStream()
{
    // The notifiers are disabled before the descriptor closes; disconnected is not emitted here.
    if (m_fd >= 0) {
        m_readNotifier->setEnabled(false);
        m_writeNotifier->setEnabled(false);
        ::close(m_fd);
    }
}

QByteArray TcpStream::read(qint64 maxBytes)
{
    const qsizetype n = qsizetype(std::min(maxBytes, bytesAvailable()));
    QByteArray piece = m_input.mid(m_inputStart, n);
    // Only the start index moves; consumed bytes leave the front in onReadable.
    m_inputStart += n;
    if (m_inputStart == m_input.size()) {
        m_input.clear();
        m_inputStart = 0;
    }
    // Reading frees room, which may re-enable a read notifier paused by a full buffer.
    updateNotifiers();
    return piece;
}

void TcpStream::write(const QByteArray &bytes)
{
    // Writes after the close or once closing has begun are dropped.
    if (m_fd < 0 || m_closing)
        return;
    m_output.append(bytes);
    updateNotifiers();
}

void TcpStream::closeAfterWriting(int graceMs)
{
    if (m_fd < 0 || m_closing)
        return;
    m_closing = true;
    m_input.clear();
    m_inputStart = 0;
    m_grace.start(graceMs);
    if (m_output.isEmpty())
        finish();
    else
        updateNotifiers();
}

void TcpStream::abort()
{
    if (m_fd >= 0)
        closeNow();
}

void TcpStream::onReadable()
{
    // What was read is moved to the front once per refill, not once per read().
    m_input.remove(0, m_inputStart);
    m_inputStart = 0;
    bool news = false;
    // Each recv asks only for the room left: with a 100000-byte limit and 70000 held, at most
    // 30000.
    while (m_input.size() < m_readBufferSize) {
        char buffer[64 * 1024];
        const ssize_t n = ::recv(
            m_fd, buffer, size_t(std::min<qint64>(sizeof buffer, m_readBufferSize - m_input.size())), 0);
        if (n > 0) {
            m_input.append(buffer, n);
            news = true;
        } else if (n == 0) {
            // The client shut its sending side; readyRead still fires so the owner learns of the
            // end, and reading stays off.
            m_inputEnded = true;
            news = true;
            break;
        } else if (retryLater()) {
            break;
        } else {
            // A hard error closes at once: disconnected, no readyRead.
            closeNow();
            return;
        }
    }
    updateNotifiers();
    if (news)
        emit readyRead();
}

void TcpStream::onWritable()
{
    qint64 sent = 0;
    while (!m_output.isEmpty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(m_fd, m_output.constData(), size_t(m_output.size()), MSG_NOSIGNAL);
        if (n >= 0) {
            // A partial send leaves the rest at the front for the next notification.
            m_output.remove(0, n);
            sent += n;
        } else if (retryLater()) {
            break;
        } else {
            closeNow();
            return;
        }
    }
    if (m_output.isEmpty() && m_closing) {
        finish();
        return;
    }
    updateNotifiers();
    if (sent > 0 && !m_closing)
        emit bytesWritten();
}

void TcpStream::finish()
{
    ::shutdown(m_fd, SHUT_WR);
    // Closing with unread input would reset the connection and could take the last replies,
    // still on their way, with it: what the client sent after the end is read and dropped.
    // A client that sends on regardless is not waited for.
    for (int i = 0; i < 64; ++i) {
        char buffer[16 * 1024];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // At most 64 reads of 16 KB; stops at the end, on would-block or on an error, retrying
        // only EINTR.
        if (n <= 0 && !(n < 0 && errno == EINTR))
            break;
    }
    closeNow();
}

void TcpStream::closeNow()
{
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    // -1 marks the stream closed for write, closeAfterWriting, abort and the destructor.
    m_fd = -1;
    m_grace.stop();
    m_input.clear();
    m_inputStart = 0;
    m_output.clear();
    emit disconnected();
}

void TcpStream::updateNotifiers()
{
    const bool open = m_fd >= 0;
    const bool wantInput = !m_closing && m_input.size() - m_inputStart < m_readBufferSize;
    m_readNotifier->setEnabled(open && !m_inputEnded && wantInput);
    m_writeNotifier->setEnabled(open && !m_output.isEmpty());
}
