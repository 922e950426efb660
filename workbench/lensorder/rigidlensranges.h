#pragma once

#include "catalog/catalogrecords.h"
#include "lens/lensrecords.h"
#include "lensorder/rigidlenssnapshot.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The range test of the rigid-lens summary and the catalog order page: true
// when the field has no range (maximum = minimum) or no step, else when the
// value lies within minimum..maximum, both included. Values are not held to
// the step grid: calculated values fall between its points.
bool ValueInRange(double value, double minimum, double maximum, double step);

// The calculated value of a parameter id (any case): "SPHERE" (the sphere of
// a front-toric lens, else F´v fl.), "CYLINDER", "DIOPTRESTEAP",
// "AXISCOMPLETE", "AXISCYLINDER"; none for every other id.
std::optional<double> calculatedValue(QStringView parameterId, const LensRecord &finalLens);

// Whether the calculation supplies a parameter id (any case): one of the ids above.
bool isCalculatedParameter(QStringView parameterId);

// One "Berechneter Wert für [...]" message per calculated value outside the
// variation's range, in field order.
QStringList rangeMessages(const TVariation &variation, const LensRecord &finalLens);

// The variant the summary shows and the range messages it raises.
struct VariantChoice
{
    QString variant;
    QStringList rangeMessages;
};

// Chooses the variant for the calculated lens. article is the catalog article
// of the type and the calculated kind (nullptr when there is none). A lens
// that fits "BASIS" while the fitter chose another variant, where the first two
// variants carry the same parameters, switches to "BASIS" silently; every other
// choice keeps the variant and reports its out-of-range values.
VariantChoice chooseVariant(const TContactLensType *article, const RigidLensSnapshot &snapshot);

// The summary of page 4.
struct SummaryLines
{
    QString type; // type and kind word
    QString material; // material and colour
    QString parameters; // the calculated lens's main values
};
SummaryLines summaryLines(const RigidLensSnapshot &snapshot);

// The option codes of the article that the option list offers, in catalog order.
QStringList offeredOptionCodes(const TContactLensType &article);

// Whether the option list is shown: the article has at least two option codes.
bool showsOptionList(const TContactLensType &article);

// The display name of an option code: the name of the last option with that
// id (compared in upper case), else the code in upper case.
QString optionDisplayName(const QString &code, const QList<TOptions> &options);
