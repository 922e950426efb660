#pragma once

#include "lens/lensrecords.h"
#include "lensorder/orderoptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// One run-time parameter input of the final-lens page as the rules see it.
struct ParameterInput
{
    QString text;
    bool visible = false;
    double value = 0; // the input's numeric value (its default when the text is empty)
};

// The parameter inputs that exist, keyed by the parameter id in upper case.
using ParameterInputs = QHash<QString, ParameterInput>;

// The input of a parameter id in any case; nullptr when there is none.
const ParameterInput *findParameterInput(const ParameterInputs &inputs, QStringView id);

// The values of the rigid-lens wizard's pages that the summary, the range
// checks and the order lines are made from.
struct RigidLensSnapshot
{
    QString typeText; // the final lens type as chosen, without kind suffix
    QString variantText; // the delivery variant shown
    QString material;
    QString colour;
    bool colourShown = false; // the colour list is offered
    LensRecord finalLens; // the calculation's result
    ParameterInputs inputs;
    QStringList missingValueLines; // "id=value" answers for hidden parameters
    bool rightEye = true;
    bool withoutReturn = false;
    QString reference;
    QString notice;
    QString fitter;
    QList<ChosenOption> options;
};
