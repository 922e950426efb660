/*
 * Holds the fitter's answers for hidden parameters and works out which hidden fields still need
 * one. It also sets up the dialog input for each field and judges whether a typed value may be
 * saved. choose must come before add for a new type or variant, because it clears answers given
 * for another choice. has then lets fieldsNeedingValue skip fields already answered.
 */
#include "lensorder/missingvalues.h"

#include "lensorder/rigidlensorder.h"
#include "lensorder/rigidlensranges.h"
#include "numbers.h"
#include "text.h"

#include <cmath>

void MissingValueAnswers::choose(const QString &typeText, const QString &variant)
{
    // Calling choose again with the same type and variant keeps what was typed, so reopening page
    // 4 does not ask twice.
    if (typeText == m_type && variant == m_variant)
        return;
    m_type = typeText;
    m_variant = variant;
    m_values.clear();
}

void MissingValueAnswers::add(const QString &id, const QString &value)
{
    m_values.append({ id, value });
}

bool MissingValueAnswers::has(const QString &id) const
{
    // Lookup is linear and case-insensitive, so "diameter" counts as an answer for "DIAMETER"; add
    // keeps duplicates, and lines emits every one.
    for (const auto &[answered, value] : m_values)
        if (Text::sameAscii(answered, id))
            return true;
    return false;
}

QStringList MissingValueAnswers::lines() const
{
    QStringList lines;
    for (const auto &[id, value] : m_values)
        lines << id + u'=' + value;
    return lines;
}

TDataArray fieldsNeedingValue(const TContactLensType &article, const QString &variant,
    const ParameterInputs &inputs, const TDataArray &dataFields, const MissingValueAnswers &answers)
{
    TDataArray fields;
    for (const TVariation *variation : variationsNamed(article, variant)) {
        for (const TDataFields &field : variation->Fields) {
            const ParameterInput *input = findParameterInput(inputs, field.Id);
            // Fields with no input at all are skipped too, as are visible ones the page already
            // shows and calculated ones the program fills itself.
            if (!input || input->visible || isCalculatedParameter(field.Id) || answers.has(field.Id))
                continue;
            TDataFields asked = field;
            // All three values near zero (below 0.001) mark a field the variant left undefined;
            // only then is the matching data-field definition, compared case-insensitively, used
            // in its place.
            const bool noRange = std::fabs(field.MaxValue) < 0.001 && std::fabs(field.MinValue) < 0.001
                && std::fabs(field.RoundTo) < 0.001;
            for (const TDataFields &definition : dataFields)
                if (noRange && Text::sameAscii(definition.Id, field.Id)) {
                    asked = definition;
                    break;
                }
            fields.append(asked);
        }
    }
    return fields;
}

MissingValueInput missingValueInput(const TDataFields &field)
{
    MissingValueInput input;
    input.label = field.DatField + QStringLiteral(" :");
    // A field without a step keeps the struct defaults: no hint, 0 decimals, step 1 and range -100
    // to 100.
    if (std::fabs(field.RoundTo) <= 0.001)
        return input;
    input.hint = Numbers::format(QStringLiteral("Max.  %1.2f   Min. %1.2f  Schrittweite %1.2f..."),
        { field.MaxValue, field.MinValue, field.RoundTo });
    // Digits 0 means not given, so the decimals come from the step instead.
    input.decimals = field.Digits != 0 ? field.Digits : Numbers::decimalsOfStep(field.RoundTo);
    input.step = field.RoundTo;
    input.minimum = field.MinValue;
    input.maximum = field.MaxValue;
    return input;
}

bool canSaveMissingValue(const MissingValueInput &input, double value)
{
    // The 1e-9 slack lets a value exactly on a bound pass despite binary rounding.
    return value >= input.minimum - 1e-9 && value <= input.maximum + 1e-9;
}
