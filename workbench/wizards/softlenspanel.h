#pragma once

#include "catalog/catalogrecords.h"

#include <QString>
#include <QStringList>

#include <optional>

class TXMLCatalog;

// Limits, decimals and step of one numeric input of the soft-lens panel.
struct SoftNumericInput
{
    double min = 0;
    double max = 0;
    int digits = 0;
    double step = 1;

    bool operator==(const SoftNumericInput &) const = default;
};

// How the soft-lens wizard's parameter panel looks for one lens type: which
// optional inputs it shows, with which limits and list items, and where the
// materials come from. Built from the type's parameter set in the catalog, or
// from the design words in the name of a type the catalog lacks.
struct SoftLensPanel
{
    enum class Focus
    {
        None,
        BaseCurve,
        RadiusClass
    };

    int typeIndex = -1; // into the catalog's lens types; -1 when the catalog lacks the type
    int setIndex = -1; // the parameter set the panel follows; -1 without one
    bool catalogButton = false; // "Lieferbereiche": only a catalog type has delivery ranges
    bool materialsFromDatabase = false; // a type outside the catalog offers the soft materials
    QStringList materials; // a catalog type's materials, trimmed, each once

    std::optional<SoftNumericInput> baseCurve; // R0 edit and its spin
    std::optional<QStringList> radiusClasses; // the radius-class list in place of R0
    SoftNumericInput diameter { 13.5, 16.0, 1, 0.1 };
    SoftNumericInput sphere { -30.0, 30.0, 2, 0.25 };
    std::optional<SoftNumericInput> cylinder;
    std::optional<SoftNumericInput> axis; // with it the inclination and its tolerance
    std::optional<QStringList> nearZones;
    std::optional<QStringList> additions;
    // The corneo-scleral profile is offered after a calculation by type choice.
    bool profileAfterCalculation = false;
    Focus focus = Focus::None;

    bool operator==(const SoftLensPanel &) const = default;
};

// The panel for typeText: the catalog's type record when IndexOfType finds it,
// otherwise the design-word rules.
SoftLensPanel softLensPanel(const TXMLCatalog &catalog, const QString &typeText);

// The same from a type record (nullptr for a type the catalog lacks); the
// catalog version adds the type's materials.
SoftLensPanel softLensPanel(const TContactLensType *type, const QString &typeText);

// The parameter set a type's panel follows: the last set delivered as "INDIV",
// else the first; -1 when the type has none.
int softPanelSetIndex(const TContactLensType &type);

// A limit of parameter name (any case) in the type's last parameter set; the
// fallback when the type is missing, has no set or the set lacks the parameter.
double catalogFieldLimit(
    const TContactLensType *type, const QString &name, bool wantMinimum, double fallback);

// The radius class of a base curve: "XS" below 7.5, "ES" below 7.9, "S" below
// 8.3, "N" below 8.7, "F" below 9.1, otherwise "EF".
QString baseCurveClass(double radius);

// The entries of the type list: "-" (no type), the catalog's soft types
// without the wizard filter, then the configured off-catalog design types that
// the catalog does not hold. Empty without a loaded catalog.
QStringList softLensTypeList(TXMLCatalog &catalog);
