#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/orderoptions.h"
#include "lensorder/rigidlenssnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

// One input row of the option dialog.
struct OptionDialogRow
{
    bool isList = false; // a choice of two or more items, else a free input
    QString key; // what the value is stored under: list by field id, free input by short name
    QString caption;
    QStringList items; // list rows: the item names, the first preset
    // Free inputs: decimal when the field has a step, its range and decimals.
    bool decimal = false;
    double minimum = 0;
    double maximum = 0;
    int digits = 0;
    double step = 1.0;
};

// The dialog has three rows; later fields of an option are not asked.
inline constexpr int kOptionDialogRows = 3;

// The upper bound of an option's free inputs from the lens: the total
// diameter for the front optic zone, 0 (no bound of its own) otherwise.
double optionDiameterLimit(const TOptions &option, const ParameterInputs &inputs);

// The rows of an option; a diameter limit above 0.01 bounds every free input.
QList<OptionDialogRow> optionDialogRows(const TOptions &option, double diameterLimit);

// "Hinzufügen" may be pressed: every row holds text that the option string can carry.
bool optionInputsComplete(const QList<OptionDialogRow> &rows, const QStringList &texts);

// The chosen option from the texts of its rows: free inputs first, then lists.
ChosenOption chosenOption(
    const TOptions &option, const QList<OptionDialogRow> &rows, const QStringList &texts);
