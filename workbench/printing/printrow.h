#pragma once

#include "order/orderposition.h"
#include "printing/printformat.h"

#include <QString>

#include <functional>
#include <optional>

class TXMLCatalog;

// Decimals of a numeric lens parameter by line name; nothing for list fields and names
// the field definitions do not know (their values print as they stand).
using FieldDigits = std::function<std::optional<int>(const QString &name)>;

// The field definitions of the catalog as FieldDigits (the catalog must outlive it).
FieldDigits catalogFieldDigits(const TXMLCatalog &catalog);

// Which print a row is made for; it decides where the options text comes from.
enum class PrintKind
{
    RigidLens, // options from the option lines, the prism left to the templates
    SoftLens, // options as the OPTIONS line holds them
    OrderList, // options from the position's columns, empty columns skipped
};

// One printed position: the filled templates and the values printed beside them.
struct PrintRow
{
    PrintFormatSet texts;
    QString options;
    QString fitter;
    QString referenceName;
    QString eyeSide;
    QString exchange;
    QString deliveryDate;
    QString notice;

    bool operator==(const PrintRow &) const = default;
};

// Fills the "[NAME]" placeholders of a template from the lines: for each line in order
// the first placeholder of its name (any case) gets its value; further ones and those
// without a line stay. A numeric field's value is printed with at least the field's decimals
// and as many more as it has, so the form never shows a rounded value; an empty or
// non-numeric value prints as it stands. In a line laid out in fields (parts
// between tabs, the first the group's caption or empty on a group's further lines) a field
// whose values all printed empty is left out, and so is the whole line when none of its values
// printed anything, its group caption then going to the group's next line; so an empty value
// leaves neither its caption nor its unit behind. Lines without a tab keep what they hold.
QString fillFormTemplate(const QString &templ, const OrderPosition &position, const FieldDigits &digits);

// fillFormTemplate over all six templates. The placeholders of blankNames that the position
// has no line of count as empty values, as they do for a stored position whose column is
// empty, so their fields are left out too.
PrintFormatSet fillFormTemplates(PrintFormatSet texts, const OrderPosition &position,
    const FieldDigits &digits, const QStringList &blankNames);

// Removes what no line filled: every "[...]" pair together with the blank after it, so
// "[AXIS] R 7.80" reads "R 7.80"; tabs and line breaks stay, so fields and lines keep their
// places. A "[" without a "]" after it stays.
QString removeLeftoverPlaceholders(QString text);

// How the options text writes the option values: upper-cased on the printed form (every
// letter, umlauts too), as stored in the detail view.
enum class OptionValueCase
{
    Upper,
    AsStored,
};

// The options text: one fragment per option line in line order ("MTR ", "MD ", "VEN ",
// "SGR ", "PRS ", "V.O.Z. " + value + "   /", the OPTIONS line's option names + "   /"),
// then the border line "STK type name in angle°" when any of its three parts is there.
QString optionsText(
    const OrderPosition &position, PrintKind kind, OptionValueCase valueCase = OptionValueCase::Upper);

// "o.R." (without return) for "0", "false" and "falsch" in any case, "m.R." for anything else.
QString exchangeText(const QString &exchange);

// The row of one position, or nothing when the template table has no default row; the
// templates filled by fillFormTemplates.
std::optional<PrintRow> makePrintRow(const OrderPosition &position, PrintKind kind,
    const QList<PrintFormatEntry> &formats, const FieldDigits &digits, const QStringList &blankNames = {});
