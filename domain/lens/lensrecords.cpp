/*
 * Maps a LensKind byte to its name, giving "-" for None and any value outside the table.
 */
#include "lens/lensrecords.h"

#include <iterator>

QString lensKindName(LensKind kind)
{
    static const char *const names[] = { "RT", "BT", "BTX", "VPT", "SPH", "BTC", "VPT in BT", "MAC" };
    const auto value = static_cast<std::size_t>(kind);
    return QString::fromLatin1(value < std::size(names) ? names[value] : "-");
}
