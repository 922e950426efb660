/*
 * Encodes chosen options as "id|key=value#" strings, reads them back, and maps their values to the
 * order's position lines. isAcceptableOptionInput keeps separators out of values so that
 * parseOptionString returns what optionString wrote. optionLines then renames known keys and
 * collects the options without a line under OPTIONS, and storeOptionLines hands these lines to the
 * order store.
 */
#include "lensorder/orderoptions.h"

#include "order/torbadataobj.h"
#include "text.h"

#include <QStringList>

#include <array>
#include <utility>

bool isAcceptableOptionInput(QStringView text)
{
    // Any one of "|", "#" or "=" rejects the text.
    for (const QChar c : kOptionSeparators)
        if (text.contains(c))
            return false;
    return true;
}

QString optionString(const ChosenOption &option)
{
    // Each pair ends with "#", so id X with MTR=1 and TM=2 gives "X|MTR=1#TM=2#", and an option
    // without values gives "X|".
    QString text = option.id + u'|';
    for (const OptionValue &v : option.values)
        text += v.key + u'=' + v.value + u'#';
    return text;
}

ChosenOption parseOptionString(QStringView text)
{
    ChosenOption option;
    QStringView rest = Text::trimmed(text);
    // Without a "|" the id stays empty and the whole text is read as pairs.
    if (const qsizetype bar = rest.indexOf(u'|'); bar >= 0) {
        option.id = rest.left(bar).toString();
        rest = rest.sliced(bar + 1);
    }
    // Only text ended by "#" is taken, so "X|MTR=1#TM=2" yields MTR only.
    for (qsizetype end = rest.indexOf(u'#'); end >= 0; end = rest.indexOf(u'#')) {
        const QStringView pair = rest.left(end);
        rest = rest.sliced(end + 1);
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            continue;
        // Only the first "=" splits, and an empty key or value is kept as read.
        option.values.append({ pair.left(equals).toString(), pair.sliced(equals + 1).toString() });
    }
    return option;
}

QString optionLineName(QStringView key)
{
    static const std::array<std::pair<QStringView, QStringView>, 10> table { {
        { u"MTR", u"JunctionDesign" },
        { u"TM", u"Thicknessreduction" },
        { u"SGR", u"SpecialGrave" },
        { u"PRS", u"Prism" },
        { u"DV0", u"FrontOpticDiameter" },
        { u"STK", u"BorderLineType" },
        { u"STKB", u"BorderLine" },
        { u"STKL", u"BorderLineAngle" },
        { u"PVEN", u"VentilationPosition" },
        { u"EPS", u"Excentricity" },
    } };
    // Key lookup is linear over ten fixed entries, comparing ASCII case-insensitively.
    for (const auto &[k, name] : table)
        if (Text::sameAscii(k, key))
            return name.toString();
    return {};
}

QList<OptionValue> optionLines(const QList<ChosenOption> &options)
{
    QList<OptionValue> lines;
    QStringList named;
    for (const ChosenOption &option : options) {
        bool carried = false;
        for (const OptionValue &v : option.values) {
            // Values with unknown keys are dropped; an option all of whose keys are unknown falls
            // to the OPTIONS line.
            if (const QString name = optionLineName(v.key); !name.isEmpty()) {
                lines.append({ name, v.value });
                carried = true;
            }
        }
        // Without a value line of its own the maker learns of the option by its name.
        if (!carried)
            named << (option.name.isEmpty() ? option.id : option.name);
    }
    if (!named.isEmpty())
        lines.append({ QString::fromUtf16(kOptionNamesLine), named.join(QLatin1String(", ")) });
    return lines;
}

void storeOptionLines(const QList<ChosenOption> &options, TOrbaDataObj &store)
{
    for (const OptionValue &line : optionLines(options))
        store.SetValue(line.key, line.value);
}
