#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class TOrbaDataObj;

// One parameter value of a chosen option: the key the option dialog gives it
// (a field's short name or id) and the value entered.
struct OptionValue
{
    QString key;
    QString value;

    bool operator==(const OptionValue &) const = default;
};

// An optional design feature the fitter added to a lens: the option's code,
// its display name and the values entered for it.
struct ChosenOption
{
    QString id;
    QString name;
    QList<OptionValue> values;

    bool operator==(const ChosenOption &) const = default;
};

// The characters that separate the parts of an option string.
inline constexpr QStringView kOptionSeparators = u"|#=";

// Whether a text may be entered as an option value: it must not hold a
// separator of the option string, or the stored option would read back wrong.
bool isAcceptableOptionInput(QStringView text);

// The option string "id|KEY1=a#KEY2=b#" of a chosen option.
QString optionString(const ChosenOption &option);

// The id and the values of an option string. A pair after the last "#" is
// dropped, and so is one without "=" (the name stays empty).
ChosenOption parseOptionString(QStringView text);

// The order position line name of an option key ("MTR" -> "JunctionDesign"),
// keys compared without regard to case; empty for a key the order lines do
// not carry.
QString optionLineName(QStringView key);

// The line that names the chosen options that carry no value line of their own.
inline constexpr auto kOptionNamesLine = u"OPTIONS";

// The option lines of the chosen options, in order: line name and value for
// every value whose key has a line name; then, when a chosen option gives no such
// line (one without inputs, say), the line OPTIONS with the names of all those
// options, separated by ", " (the id of one without a name).
QList<OptionValue> optionLines(const QList<ChosenOption> &options);

// Stores the option lines in the order value store.
void storeOptionLines(const QList<ChosenOption> &options, TOrbaDataObj &store);
