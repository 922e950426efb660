#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/rigidlenssnapshot.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Plausibility of a rigid lens's back surface: the central radii against each
// other and, for the reverse-geometry designs, the zones against each other.
// The rigid-lens wizard and the catalog order page both check through here.

// The geometry of one lens in millimetres; a value not given is 0.
struct GeometryValues
{
    double diameter = 0; // Dt
    double r0Flat = 0;
    double r0Steep = 0;
    double d0 = 0;
    double d1 = 0;
    double d2 = 0;
    double r1Flat = 0;
    double r2Flat = 0;
    double r3Flat = 0;
};

// The two checks differ only in the band of a too small central difference.
enum class GeometryCheck
{
    Wizard, // 0.01 < R0 fl. - R0 st. < 0.299
    OrderPage, // 0.05 < |R0 st. - R0 fl.| <= 0.3
};

// Sets the value of a geometry parameter id (any case). False when the id is
// none of the nine geometry ids; the values then stay as they were.
bool setGeometryValue(GeometryValues &values, QStringView parameterId, double value);

// The geometry of the final-lens page: the values of the visible inputs.
GeometryValues wizardGeometryValues(const ParameterInputs &inputs);

// The messages for everything implausible, in the order of the rules; empty
// when the geometry passes. A missing R0 st. (0) counts as R0 fl.
QStringList geometryProblems(const GeometryValues &values, const QString &typeName, GeometryCheck check);

// The messages as one dialog text: the R0 st. message first as it stands,
// every other one after a line break.
QString geometryReport(const QStringList &problems);

// Whether an input name ("C_" + upper-case id) is one of the inputs that must
// hold text, when visible, before the wizard leaves the final-lens page.
bool isRequiredWizardField(QStringView inputName);

// The upper-case id of the first data field (in definition order) whose
// input is visible, required and empty; empty when there is none.
QString firstEmptyRequiredField(const TDataArray &dataFields, const ParameterInputs &inputs);

// Whether the type name (upper case, trimmed) is one of the reverse-geometry designs.
bool isReverseGeometryType(const QString &typeName);

// Whether the type (any case, blanks around ignored) offers a variant choice
// on the final-lens page.
bool offersVariantChoice(const QString &typeText);
