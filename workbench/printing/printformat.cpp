/*
 * Resolves a print's six template texts from the template table by layering rows. overlayFirst
 * copies the non-empty texts of the first row a predicate accepts onto a set. cascadePrintFormat
 * applies it four times, from least to most specific, so later layers win. resolvePrintFormat
 * refuses the cascade when no default row exists.
 */
#include "printing/printformat.h"

#include <algorithm>
#include <functional>

QList<QString *> PrintFormatSet::texts()
{
    QList<QString *> all { &header };
    for (QString &p : params)
        all.append(&p);
    return all;
}

namespace {

bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Copies the non-empty texts of the first row that matches; false when none does.
bool overlayFirst(const QList<PrintFormatEntry> &rows,
    const std::function<bool(const PrintFormatEntry &)> &match, PrintFormatSet &set)
{
    for (const PrintFormatEntry &row : rows) {
        if (!match(row))
            continue;
        // texts() is not const, so the const row is copied to get pointers to read from. Both
        // lists hold six entries in the same order, so index i pairs like texts.
        PrintFormatSet source = row.texts;
        const QList<QString *> from = source.texts();
        const QList<QString *> to = set.texts();
        for (qsizetype i = 0; i < to.size(); ++i) {
            if (!from.at(i)->isEmpty())
                *to.at(i) = *from.at(i);
        }
        return true;
    }
    return false;
}

bool isDefaultRow(const PrintFormatEntry &r)
{
    const QString def = QString::fromUtf16(kDefaultPrintFormatKey);
    return sameKey(r.cltyp, def) && sameKey(r.clutyp, def) && sameKey(r.variante, def);
}

} // namespace

PrintFormatSet cascadePrintFormat(
    const QList<PrintFormatEntry> &rows, const QString &typ, const QString &utyp, const QString &variant)
{
    PrintFormatSet set;
    // Each layer overwrites only what the one before left. A layer without a matching row changes
    // nothing. Example: a default header "X" plus an all-keys row with header "Y" and empty params
    // gives header "Y" with the default's params.
    overlayFirst(rows, isDefaultRow, set);
    overlayFirst(
        rows,
        [&](const PrintFormatEntry &r) { return sameKey(r.cltyp, typ) && sameKey(r.variante, variant); },
        set);
    overlayFirst(
        rows, [&](const PrintFormatEntry &r) { return sameKey(r.clutyp, utyp); }, set);
    overlayFirst(
        rows,
        [&](const PrintFormatEntry &r) {
            return sameKey(r.cltyp, typ) && sameKey(r.clutyp, utyp) && sameKey(r.variante, variant);
        },
        set);
    return set;
}

std::optional<PrintFormatSet> resolvePrintFormat(
    const QList<PrintFormatEntry> &rows, const QString &typ, const QString &utyp, const QString &variant)
{
    if (std::none_of(rows.begin(), rows.end(), isDefaultRow))
        return std::nullopt;
    return cascadePrintFormat(rows, typ, utyp, variant);
}
