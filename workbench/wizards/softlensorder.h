#pragma once

#include "catalog/catalogrecords.h"
#include "order/orderposition.h"

#include <QString>
#include <QStringList>

// What the soft-lens wizard's pages hold when a lens is summarised or ordered:
// the inputs' texts, which optional inputs are shown, and the values the
// numeric inputs report (their text rounded to the input's step).
struct SoftLensSnapshot
{
    // A numeric input: its text, whether it is shown, its value.
    struct Number
    {
        QString text;
        bool shown = true;
        double value = -1.0;
    };
    // A choice box: its text and whether it is shown.
    struct Choice
    {
        QString text;
        bool shown = false;
    };

    QString type;
    QString material;
    Number baseCurve;
    Choice radiusClass;
    Number diameter;
    Number sphere;
    Number cylinder { {}, false };
    Number axis { {}, false };
    Choice profile;
    Choice nearZone;
    Choice addition;
    bool rightEye = true;
    bool withoutReturn = false;
    QString reference;
    QString notice;
    QString fitter;
};

// The soft lens as order position lines; variant empty writes no "VARIANTE=".
OrderPosition softLensPosition(const SoftLensSnapshot &lens, const QString &variant);

// The two parameter lines of the summary page.
struct SoftLensSummary
{
    QString parameters;
    QString nearParameters; // empty without near-zone choice
};
SoftLensSummary softLensSummary(const SoftLensSnapshot &lens);

// Whether the lens fits one parameter field of a catalog set. Ids the lens
// has no input for always fit.
bool softFieldInRange(const TDataFields &field, const SoftLensSnapshot &lens);

// The parameter set a lens is ordered with: the first set of the type that
// all its values fit, else the first set. violations lists what the last set
// tried found outside its ranges when no set fits and the type has more
// than one; the order must then stop.
struct SoftSetChoice
{
    int setIndex = -1;
    QStringList violations;
};
SoftSetChoice chooseSoftParameterSet(const TContactLensType &type, const SoftLensSnapshot &lens);

// The error text of a set check: each violation followed by "\n\r".
QString softViolationsMessage(const QStringList &violations);
