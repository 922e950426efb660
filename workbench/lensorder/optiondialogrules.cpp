/*
 * Turns an option definition into at most three dialog rows, checks the typed texts, and collects
 * them into a ChosenOption. optionDiameterLimit feeds optionDialogRows. The same rows and texts,
 * in row order, then go to optionInputsComplete and chosenOption.
 */
#include "lensorder/optiondialogrules.h"

#include "text.h"

#include <cmath>

double optionDiameterLimit(const TOptions &option, const ParameterInputs &inputs)
{
    // Only the option with id IA_VOZ (any case) is bounded; a missing DIAMETER input also gives 0,
    // meaning no bound.
    if (!Text::sameAscii(option.Id, u"IA_VOZ"))
        return 0;
    const ParameterInput *diameter = findParameterInput(inputs, u"DIAMETER");
    return diameter ? diameter->value : 0;
}

QList<OptionDialogRow> optionDialogRows(const TOptions &option, double diameterLimit)
{
    QList<OptionDialogRow> rows;
    for (const TDataFields &field : option.Fields) {
        if (rows.size() == kOptionDialogRows)
            break;
        OptionDialogRow row;
        row.caption = field.Caption;
        // A field with a single list item is shown as a free input, not as a list.
        row.isList = field.ListItems.size() >= 2;
        if (row.isList) {
            row.key = field.Id;
            for (const TDatListItem &item : field.ListItems)
                row.items << item.Name;
        } else {
            row.key = field.DatField;
            row.decimal = field.RoundTo != 0;
            row.minimum = field.MinValue;
            // A limit of 0.01 or less keeps the field's own maximum; for example a diameter of 9.6
            // makes 9.6 the maximum of every free row.
            row.maximum = std::fabs(diameterLimit) > 0.01 ? diameterLimit : field.MaxValue;
            row.digits = field.Digits;
            // Step 0 would stall the input, so a field without a step counts in whole units.
            row.step = field.RoundTo == 0 ? 1.0 : field.RoundTo;
        }
        rows.append(row);
    }
    return rows;
}

bool optionInputsComplete(const QList<OptionDialogRow> &rows, const QStringList &texts)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row without a text counts as empty, so fewer texts than rows never completes.
        const QString text = i < texts.size() ? texts.at(i) : QString();
        if (text.isEmpty() || !isAcceptableOptionInput(text))
            return false;
    }
    return true;
}

ChosenOption chosenOption(
    const TOptions &option, const QList<OptionDialogRow> &rows, const QStringList &texts)
{
    ChosenOption chosen { option.Id, option.Name, {} };
    // The outer loop makes two passes; rows [list, free] with texts ["A", "2"] give the free value
    // "2" first, then "A". Empty texts are left out.
    for (bool lists : { false, true })
        for (qsizetype i = 0; i < rows.size() && i < texts.size(); ++i)
            if (rows.at(i).isList == lists && !texts.at(i).isEmpty())
                chosen.values.append({ rows.at(i).key, texts.at(i) });
    return chosen;
}
