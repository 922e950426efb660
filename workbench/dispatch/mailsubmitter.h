#pragma once

#include "dispatch/ordermail.h"

#include <QFuture>
#include <QString>

struct SubmitResult
{
    bool sent = false;
    QString reason; // why not, for the log: curl's error and the server's last reply
};

// Hands one message to an SMTP server without login, as the relay expects it. The reply
// to the end of the data is awaited without a time-out: the relay answers only after its
// whole delivery attempt. Only a 250 there counts as sent.
class MailSubmitter
{
public:
    MailSubmitter(QString host, quint16 port);

    // Blocks until the server has answered; call it off the GUI thread.
    SubmitResult submit(const OutgoingMail &mail) const;
    // The same on a thread of its own; the future reports the result.
    QFuture<SubmitResult> submitInBackground(OutgoingMail mail) const;

private:
    QString m_host;
    quint16 m_port;
};
