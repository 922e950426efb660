// Parses a message, reads it and rebuilds it as the delivery does: the rebuilt message
// must parse again, to the same headers, with the sender set, the recipients it showed and
// no blind copies.
#include "mailaddress.h"
#include "mailmessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    auto message = MailMessage::parse(raw);
    if (!message)
        return 0;
    // What the delivery reads before it changes the sender.
    const QString from = message->fromAddress();
    const QString sender = MailAddress::isValid(from) ? from : QStringLiteral("fitter@practice.example");
    const QStringList recipients = message->toAddresses();
    message->header("Date");
    message->setAddressing(sender, message->subject());
    const QByteArray out = message->toBytes();
    if (out.count('\n') != out.count("\r\n"))
        abort();
    const auto again = MailMessage::parse(out);
    if (!again || again->headers() != message->headers())
        abort();
    if (again->fromAddress() != sender || again->header("Sender") != sender
        || again->toAddresses() != recipients || !again->header("Bcc").isEmpty()
        || !again->header("Resent-Bcc").isEmpty())
        abort();
    return 0;
}
