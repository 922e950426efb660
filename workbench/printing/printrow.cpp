/*
 * Turns an order position into a PrintRow for the order form. The "[NAME]" tags of the cascade's
 * templates are filled with the position's values. Each value is wrapped in private-use marks, so
 * that a tab-separated line whose filled fields all came out empty can be dropped, and its caption
 * passed to the group's next line. The option line and the exchange text are built from the
 * position's lines. makePrintRow ties these steps together and gives nothing when the template
 * table has no default row.
 */
#include "printing/printrow.h"

#include "catalog/txmlcatalog.h"
#include "numbers.h"
#include "text.h"

#include <array>

FieldDigits catalogFieldDigits(const TXMLCatalog &catalog)
{
    // The returned function holds a reference to catalog, so it must not outlive it. Unknown
    // fields and LIST fields give no digits, so their values stay as written.
    return [&catalog](const QString &name) -> std::optional<int> {
        TDataFields field;
        if (!catalog.GetDataField(name, field)
            || field.FieldType.compare(QLatin1String("LIST"), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        return field.Digits;
    };
}

namespace {

// Marks around a filled value, so that the form can tell a field that printed nothing.
constexpr char16_t kValueStart = u'\uE000';
constexpr char16_t kValueEnd = u'\uE001';

// Fills the first tag of each line, each value between the marks.
QString fillMarked(QString templ, const OrderPosition &position, const FieldDigits &digits)
{
    // Each line fills only the first occurrence of its tag, compared without case. A second
    // occurrence is filled only by a later line of the same name. A line whose tag is absent is
    // ignored.
    for (const QString &line : position.lines()) {
        const auto [rawName, rawValue] = OrderPosition::split(Text::trim(line));
        const QString name = Text::trim(rawName);
        const QString tag = u'[' + name + u']';
        const qsizetype at = templ.indexOf(tag, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        QString value = Text::trim(rawValue);
        // Only values that parse as numbers with '.' as the decimal point are reformatted to the
        // field's digits. Other values pass through unchanged.
        if (const std::optional<int> places = digits ? digits(name) : std::nullopt) {
            if (const std::optional<double> number = Numbers::parse(value, u'.'))
                value = Numbers::fixedAtLeast(*number, *places);
        }
        templ.replace(at, tag.size(), kValueStart + value + kValueEnd);
    }
    return templ;
}

// Whether a marked text holds filled values, and whether any of them printed something.
struct FilledValues
{
    bool any = false;
    bool printed = false;
};

FilledValues filledValues(const QString &text)
{
    FilledValues found;
    for (qsizetype start = text.indexOf(kValueStart); start >= 0;
         start = text.indexOf(kValueStart, start + 1)) {
        found.any = true;
        const qsizetype end = text.indexOf(kValueEnd, start);
        // Two adjacent marks are a value that was filled but printed nothing. Any character
        // between the marks counts as printed.
        found.printed = found.printed || end > start + 1;
    }
    return found;
}

QString unmarked(QString text)
{
    return text.remove(kValueStart).remove(kValueEnd);
}

} // namespace

QString fillFormTemplate(const QString &templ, const OrderPosition &position, const FieldDigits &digits)
{
    QStringList lines;
    QString caption; // the group caption of a line left out, for the group's next line
    // Example: a line "Radius\t[R1]" with R1 empty is dropped and keeps "Radius" as the caption. A
    // following line "\t[D]" with D "8.5" then becomes "Radius\t8.5".
    for (const QString &line : fillMarked(templ, position, digits).split(u'\n')) {
        if (!line.contains(u'\t')) {
            lines << unmarked(line);
            caption.clear();
            continue;
        }
        QStringList fields;
        FilledValues lineValues;
        for (const QString &field : line.split(u'\t')) {
            const FilledValues values = filledValues(field);
            lineValues.any = lineValues.any || values.any;
            lineValues.printed = lineValues.printed || values.printed;
            if (!values.any || values.printed)
                fields << unmarked(field);
        }
        // Every filled value here is empty, so the line goes. A non-empty first field is kept as
        // the caption for the group's next printed line.
        if (lineValues.any && !lineValues.printed) {
            if (!fields.isEmpty() && !fields.first().isEmpty())
                caption = fields.first();
            continue;
        }
        // fields is never empty here. Either no field was filled, so all were kept, or one printed
        // and was kept.
        if (fields.first().isEmpty())
            fields.first() = caption;
        caption.clear();
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

PrintFormatSet fillFormTemplates(PrintFormatSet texts, const OrderPosition &position,
    const FieldDigits &digits, const QStringList &blankNames)
{
    OrderPosition filling = position;
    // Names absent from the position are added with empty values. Their tags then fill as empty
    // values and their lines drop out like empty fields, instead of keeping the bare tag.
    for (const QString &name : blankNames) {
        if (!position.contains(name))
            filling.append(name, QString());
    }
    for (QString *text : texts.texts())
        *text = fillFormTemplate(*text, filling, digits);
    return texts;
}

QString removeLeftoverPlaceholders(QString text)
{
    // The search resumes at open because the removal shifted the rest of the text left. An
    // unclosed "[" ends the search. Example: "A [X] B" becomes "A B".
    for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', open)) {
        const qsizetype close = text.indexOf(u']', open);
        if (close < 0)
            break;
        const bool blankAfter = close + 1 < text.size() && text.at(close + 1) == u' ';
        text.remove(open, close - open + (blankAfter ? 2 : 1));
    }
    return text;
}

namespace {

struct OptionKey
{
    const char16_t *line;
    const char16_t *prefix;
};

// Option lines that add a fragment of their own, with the fragment's abbreviation; the
// OPTIONS line names the options chosen without values and has none.
constexpr std::array kFragmentKeys {
    OptionKey { u"JUNCTIONDESIGN", u"MTR " },
    OptionKey { u"THICKNESSREDUCTION", u"MD " },
    OptionKey { u"VENTILATIONPOSITION", u"VEN " },
    OptionKey { u"SPECIALGRAVE", u"SGR " },
    OptionKey { u"PRISM", u"PRS " },
    OptionKey { u"FRONTOPTICDIAMETER", u"V.O.Z. " },
    OptionKey { u"OPTIONS", u"" },
};

bool isName(const QString &name, const char16_t *key)
{
    return name.compare(QStringView(key), Qt::CaseInsensitive) == 0;
}

} // namespace

QString optionsText(const OrderPosition &position, PrintKind kind, OptionValueCase valueCase)
{
    // Soft-lens prints use the OPTIONS value alone.
    if (kind == PrintKind::SoftLens)
        return Text::trim(position.value(QStringLiteral("OPTIONS")));
    // The rigid-lens templates place a prism themselves; the order list prints it here.
    const bool prismHere = kind == PrintKind::OrderList || !position.contains(QStringLiteral("PRISM"));
    // Only order-list prints skip empty values. Other kinds still add a fragment with nothing
    // after its abbreviation, such as "MD    /".
    const bool skipEmpty = kind == PrintKind::OrderList;
    QString options;
    QString borderType;
    QString borderName;
    QString borderAngle;
    for (const QString &line : position.lines()) {
        const auto [rawName, rawValue] = OrderPosition::split(line);
        const QString name = Text::trim(rawName);
        const QString trimmed = Text::trim(rawValue);
        const QString value = valueCase == OptionValueCase::Upper ? Text::upperReadable(trimmed) : trimmed;
        if (skipEmpty && value.isEmpty())
            continue;
        // The edge parts are gathered across lines, and the last line of each name wins. They join
        // at the end in type, width, angle order, whatever the order of the lines.
        if (isName(name, u"BORDERLINE")) {
            borderName = u' ' + value;
        } else if (isName(name, u"BORDERLINEANGLE")) {
            borderAngle = QLatin1String(" in ") + value + u'°';
        } else if (isName(name, u"BORDERLINETYPE")) {
            borderType = u' ' + value;
        } else {
            for (const OptionKey &key : kFragmentKeys) {
                if (!isName(name, key.line))
                    continue;
                // Example: an order-list PRISM of "1.5" adds "PRS 1.5   /".
                if (prismHere || !isName(name, u"PRISM"))
                    options += QString::fromUtf16(key.prefix) + value + QLatin1String("   /");
                break;
            }
        }
    }
    // Width and angle of an edge are printed with or without its type: an option may ask for
    // them alone.
    if (const QString edge = borderType + borderName + borderAngle; !edge.isEmpty())
        options += QLatin1String("STK") + edge;
    // The edge comes after all fragments. Example: type "A", BORDERLINE "0.3" and angle "20"
    // append "STK A 0.3 in 20°".
    return options;
}

QString exchangeText(const QString &exchange)
{
    const QString v = Text::trim(exchange);
    // "0", "false" or "falsch" in any case give "o.R.". Anything else, an empty value included,
    // gives "m.R.".
    const bool withoutReturn = v == u'0' || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("falsch"), Qt::CaseInsensitive) == 0;
    return withoutReturn ? QStringLiteral("o.R.") : QStringLiteral("m.R.");
}

std::optional<PrintRow> makePrintRow(const OrderPosition &position, PrintKind kind,
    const QList<PrintFormatEntry> &formats, const FieldDigits &digits, const QStringList &blankNames)
{
    auto value = [&position](const char *name) { return Text::trim(position.value(QLatin1String(name))); };
    // The cascade keys are the trimmed TYP, UTYP and VARIANTE values. A table without a default
    // row yields no row at all.
    std::optional<PrintFormatSet> set
        = resolvePrintFormat(formats, value("TYP"), value("UTYP"), value("VARIANTE"));
    if (!set)
        return std::nullopt;
    PrintRow row;
    row.texts = fillFormTemplates(*set, position, digits, blankNames);
    row.options = optionsText(position, kind);
    row.fitter = value("FITTER");
    row.referenceName = value("REFERENCENAME");
    row.eyeSide = value("SIDE");
    row.exchange = exchangeText(value("EXCHANGE"));
    row.deliveryDate = value("DELIVERYDATE");
    row.notice = value("NOTICE");
    return row;
}
