/*
 * Turns a lens kind into its short display name. VPTinBT is written with blanks, and None, like
 * any value the switch does not list, gives a dash.
 */
#include "lensrecords.h"

QString lensKindName(LensKind kind)
{
    switch (kind) {
    case LensKind::RT:
        return QStringLiteral("RT");
    case LensKind::BT:
        return QStringLiteral("BT");
    case LensKind::BTX:
        return QStringLiteral("BTX");
    case LensKind::VPT:
        return QStringLiteral("VPT");
    case LensKind::SPH:
        return QStringLiteral("SPH");
    case LensKind::BTC:
        return QStringLiteral("BTC");
    case LensKind::VPTinBT:
        return QStringLiteral("VPT in BT");
    case LensKind::MAC:
        return QStringLiteral("MAC");
    // None only breaks out of the switch, so it shares the fallback return.
    case LensKind::None:
        break;
    }
    return QStringLiteral("-");
}
