#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/rigidlenssnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

// The values the fitter typed for parameters the final-lens page hides. They
// belong to one type and variant: choosing another forgets them.
class MissingValueAnswers
{
public:
    // Keeps the answers when type and variant are those they were given for,
    // else forgets them and starts over for the new choice.
    void choose(const QString &typeText, const QString &variant);
    void forget() { m_values.clear(); }

    void add(const QString &id, const QString &value);
    bool has(const QString &id) const; // id compared without regard to case
    // "id=value" lines in the order given.
    QStringList lines() const;

private:
    QString m_type;
    QString m_variant;
    QList<std::pair<QString, QString>> m_values;
};

// The fields page 4 asks for: every field of the chosen variant (any case) of
// the article whose input exists but is hidden, is not calculated and has no
// answer yet. A field without range or step is asked with the definition of
// its data field when the definitions have one.
TDataArray fieldsNeedingValue(const TContactLensType &article, const QString &variant,
    const ParameterInputs &inputs, const TDataArray &dataFields, const MissingValueAnswers &answers);

// How the missing-value dialog sets up its input for a field.
struct MissingValueInput
{
    QString label; // short field name and " :"
    QString hint; // the range and step; empty without step
    int decimals = 0;
    double step = 1.0;
    double minimum = -100.0;
    double maximum = 100.0;
};
MissingValueInput missingValueInput(const TDataFields &field);

// Whether "Speichern" may be pressed: the value the field was left with lies in the range.
bool canSaveMissingValue(const MissingValueInput &input, double value);
