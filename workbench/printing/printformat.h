#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The six template texts of a print: the header line and five parameter lines.
struct PrintFormatSet
{
    QString header;
    std::array<QString, 5> params;

    // Every template in print order: header, then params 1 to 5.
    QList<QString *> texts();
    bool operator==(const PrintFormatSet &) const = default;
};

// One row of the template table: its keys and its texts.
struct PrintFormatEntry
{
    QString cltyp;
    QString clutyp;
    QString variante;
    PrintFormatSet texts;
};

// Key of the default row; it is compared as plain text, not as a pattern.
inline constexpr auto kDefaultPrintFormatKey = u"DEF*";

// The template cascade over the rows of the template table (in table order): the default
// row (all three keys "DEF*"), then the first row matching type and variant, the first
// matching the sub-type, and the first matching all three keys each override the texts they
// hold non-empty, so every text comes from the most specific row that has it. Keys compare
// without regard to case. The detail view shows whatever this finds, default row or not.
PrintFormatSet cascadePrintFormat(
    const QList<PrintFormatEntry> &rows, const QString &typ, const QString &utyp, const QString &variant);

// The cascade for a print: nothing when the default row is missing.
std::optional<PrintFormatSet> resolvePrintFormat(
    const QList<PrintFormatEntry> &rows, const QString &typ, const QString &utyp, const QString &variant);
