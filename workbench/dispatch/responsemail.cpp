/*
 * Returns text unchanged only when it has exactly one inner "@" and no control, space, non-ASCII
 * or special character; "a@b" passes, "a b@c" and "x@y@z" give empty.
 */
#include "dispatch/responsemail.h"

QString validResponseMail(const QString &text)
{
    if (text.count(u'@') != 1 || text.startsWith(u'@') || text.endsWith(u'@'))
        return {};
    static const QString specials = QStringLiteral("<>()[]:;,\\\"");
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || specials.contains(c))
            return {};
    }
    return text;
}
