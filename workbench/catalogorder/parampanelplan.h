#pragma once

#include "catalog/catalogrecords.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TXMLCatalog;

// The layout grid of the catalog order page: 5 columns of 7 rows, each cell 153 x 50.
namespace ParamGrid {
inline constexpr int kColumns = 5;
inline constexpr int kRows = 7;
inline constexpr int kCellWidth = 153;
inline constexpr int kCellHeight = 50;
inline constexpr int kPanelWidth = 125;
inline constexpr int kPanelHeight = 50;
} // namespace ParamGrid

// What one input panel of the catalog order page holds: a numeric field (edit and spin
// button) or a list field (a choice of the list items).
struct ParamPanel
{
    QString id; // the catalog's template id: the edit's DbId, the list's hint
    QString caption; // from the field definition; empty when there is none
    bool isList = false;
    int gridColumn = 0; // the definition's Row
    int gridRow = 0; // the definition's Col
    QRect bounds; // in grid pixels: the cell's top-left corner, the panel's size
    int tabOrder = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0; // as the catalog gives it; the spin buttons move by it (0 does not move)
    double roundTo = 1.0; // the edit's rounding step: the step, 1 for a step of 0
    int digits = 0;
    QString hint; // numeric fields: minimum, maximum and step
    QString midpoint; // numeric fields: where the spin buttons start on an empty edit
    QStringList items; // list fields: the item names
    TDataFields field; // the variation's field as the catalog gave it

    bool operator==(const ParamPanel &) const = default;
};

// The panels of one variation of an article, or why there are none.
struct ParamPanelPlan
{
    QList<ParamPanel> panels;
    QString problem; // shown instead of panels when the article or variation matches nothing
};

// The panels for the variation `variant` of the article `articleName`: ranges, steps and
// list items from that variation, caption, grid cell and kind from the field definitions.
ParamPanelPlan planParamPanels(
    const TXMLCatalog &catalog, const QString &articleName, const QString &variant);

// One panel from a variation's field and its definition (empty when there is none).
ParamPanel paramPanel(const TDataFields &field, const TDataFields &definition);

// The decimals of a step as its shortest text shows them ("0.125" -> 3, "10" -> 0).
int stepDecimals(double step);

// The grid point nearest zero at or below the middle of the range, as text
// (7, 9, 0.05 -> "8"; -10, -0.5, 0.25 -> "-5.25").
QString rangeMidpoint(double minimum, double maximum, double step);

// The text after one spin click on an edit showing `text`: one step up or down from its
// value (',' or '.' as separator; from the midpoint when the text is empty or no number),
// held at the bounds. Not rounded to the edit's step: the edit does that on exit.
enum class SpinDirection
{
    Up,
    Down
};
QString spinText(const QString &text, const QString &midpoint, double minimum, double maximum, double step,
    SpinDirection direction);
