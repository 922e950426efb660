// Parses a message and rebuilds it as the delivery does: the rebuilt message must parse
// again, to the same headers.
#include "mailmessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    auto message = MailMessage::parse(raw);
    if (!message)
        return 0;
    message->setAddressing(QStringLiteral("fitter@practice.example"),
        { QStringLiteral("orders@maker.example") }, message->subject());
    const QByteArray out = message->toBytes();
    if (out.count('\n') != out.count("\r\n"))
        abort();
    const auto again = MailMessage::parse(out);
    if (!again || again->headers() != message->headers())
        abort();
    return 0;
}
