// GMime (through GLib) uses "signals" as a name: it comes before any Qt header.
#include <gmime/gmime.h>

#include "gmimesupport.h"

#include <mutex>

namespace mail {

void initGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

void unrefObject(void *object)
{
    if (object)
        g_object_unref(object);
}

QByteArray toWireBytes(GMimeObject *object)
{
    // Written with LF and turned into CR LF by one filter, so that headers and every
    // encoded body line end alike.
    GPtr<GMimeStream> memory(g_mime_stream_mem_new());
    GPtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
    GPtr<GMimeFilter> crlf(g_mime_filter_unix2dos_new(FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), crlf.get());
    GMimeFormatOptions *options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    g_mime_object_write_to_stream(object, options, filtered.get());
    g_mime_format_options_free(options);
    g_mime_stream_flush(filtered.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

QStringList mailboxes(InternetAddressList *list)
{
    QStringList result;
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            result.append(
                QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
    }
    return result;
}

} // namespace mail
