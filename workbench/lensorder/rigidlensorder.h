#pragma once

#include "catalog/catalogrecords.h"
#include "lens/lensrecords.h"
#include "lensorder/rigidlenssnapshot.h"
#include "order/orderposition.h"

#include <QString>
#include <QStringList>

class MaterialStore;
class TXMLCatalog;

// The kind suffix of a calculated rigid lens: "RT", "BT", "BTX", "VPT", "BTC",
// "MAC"; empty for a spherical lens and every other kind.
QString kindSuffix(LensKind kind);

// The catalog article of a type and a calculated kind: "Kerafit-BT", or the
// bare type for a kind without suffix.
QString articleName(const QString &typeText, LensKind kind);

// The variations of an article whose delivery type is variant (any case).
QList<const TVariation *> variationsNamed(const TContactLensType &article, const QString &variant);

// "name=value" with the value in fixed notation with 0, 1 or 2 decimals
// (any other digits as 0).
QString formattedParameter(const QString &name, int digits, double value);

// The order position of the rigid lens on the wizard's pages, and whether its
// article and variant were found. When either is missing, the position is
// empty and message says what was not found.
struct RigidLensOrder
{
    OrderPosition position;
    bool articleFound = false;
    bool variantFound = false;
    QString message;

    bool complete() const { return articleFound && variantFound; }
};
RigidLensOrder buildRigidLensOrder(const TXMLCatalog &catalog, const RigidLensSnapshot &snapshot);

// The colours offered for a material of a type, and how the colour list shows them.
struct ColourChoice
{
    QStringList colours;
    bool shown = false; // at least one colour
    bool enabled = false; // at least two colours
    QString text; // the colour preset
};
ColourChoice colourChoice(const TXMLCatalog &catalog, const QString &typeText, const QString &material);

// The refractive index the calculation uses when a material has none.
inline constexpr double kDefaultRefractiveIndex = 1.439;

// The refractive index `nh` of the material (name compared without regard to
// case, first row); the default when there is no row or no positive value.
double refractiveIndex(const MaterialStore &materials, const QString &material);

// The variation's further parameters as one text: caption, " ", the input's
// text and two blanks for each field with an input that is none of the
// calculated, diameter, prism and radius parameters.
QString fieldSummary(const TVariation &variation, const ParameterInputs &inputs);
