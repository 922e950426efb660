/*
 * Turns one variation of a catalog article into panel descriptions for the order page.
 * planParamPanels looks up the article and its variation fields. paramPanel joins each field's
 * ranges and list items with its definition's caption, kind and grid cell. The numeric helpers
 * give a step's decimals, the start value for an empty edit and the text after a spin click, each
 * returned as shortest text through Numbers.
 */
#include "catalogorder/parampanelplan.h"

#include "catalog/txmlcatalog.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The tab order reads the definition's Col and Row as one number ("1", "2" -> 12).
int tabOrderOf(int col, int row)
{
    // The digits are joined as text. Col 1, Row 12 and Col 11, Row 2 both give 112. Col 1, Row -2
    // gives "1-2", which fails to parse and yields 0.
    bool ok = false;
    const int order = (QString::number(col) + QString::number(row)).toInt(&ok);
    return ok ? order : 0;
}

} // namespace

int stepDecimals(double step)
{
    // The result is capped at 15 decimals.
    return std::min(Numbers::decimalsOf(step), 15);
}

QString rangeMidpoint(double minimum, double maximum, double step)
{
    // paramPanel passes roundTo here, which is never 0. Example: for 7, 9 and 0.05, q is 8 / 0.05,
    // about 160.
    const double q = ((maximum + minimum) / 2) / step;
    // 8 / 0.05 lands a hair below 160 in binary; the grid point is meant.
    const double nearest = std::round(q);
    // A q within 1e-9 of a whole number is rounded to it; any other q is cut toward zero. For 0, 1
    // and 0.3, q is about 1.67, which becomes 1 and gives "0.3".
    const double whole = std::fabs(q - nearest) < 1e-9 ? nearest : std::trunc(q);
    return Numbers::shortest(whole * step);
}

QString spinText(const QString &text, const QString &midpoint, double minimum, double maximum, double step,
    SpinDirection direction)
{
    // The midpoint is tried next, and the plain middle of the range only when neither text parses.
    std::optional<double> value = Numbers::parseEither(text);
    if (!value)
        value = Numbers::parseEither(midpoint);
    const double v = value.value_or((minimum + maximum) / 2);
    // Only a value at or below the minimum is set to the minimum; a higher value moves down one
    // full step. Example: minimum 1, value 1.2, step 0.5 gives "0.7".
    if (direction == SpinDirection::Down)
        return Numbers::shortest(v > minimum ? v - step : minimum);
    // Likewise upward: only a value at or above the maximum is set to it.
    return Numbers::shortest(v >= maximum ? maximum : v + step);
}

ParamPanel paramPanel(const TDataFields &field, const TDataFields &definition)
{
    using namespace ParamGrid;
    ParamPanel panel;
    panel.field = field;
    panel.id = field.Id;
    panel.caption = definition.Caption;
    // The kind comes from the definition alone, so a definition with no FieldType gives a numeric
    // panel.
    panel.isList = definition.FieldType == QLatin1String("LIST");
    // The definition's Col counts grid rows and its Row grid columns; a cell outside the
    // grid puts the panel at the top-left corner.
    const bool inGrid
        = definition.Col >= 0 && definition.Col < kRows && definition.Row >= 0 && definition.Row < kColumns;
    panel.gridColumn = inGrid ? definition.Row : 0;
    panel.gridRow = inGrid ? definition.Col : 0;
    // The cell corner is the cell index times the cell size. Row 2, Col 3 puts the panel at (306,
    // 150), and its width of 125 leaves 28 px to the next column.
    panel.bounds
        = QRect(panel.gridColumn * kCellWidth, panel.gridRow * kCellHeight, kPanelWidth, kPanelHeight);
    // The tab order uses the raw Col and Row, even when the cell fell back to the corner.
    panel.tabOrder = tabOrderOf(definition.Col, definition.Row);
    panel.minimum = field.MinValue;
    panel.maximum = field.MaxValue;
    panel.step = field.RoundTo;
    // A step of 0 becomes 1 for rounding, the hint and the midpoint, while step keeps 0.
    panel.roundTo = field.RoundTo == 0.0 ? 1.0 : field.RoundTo;
    // A field's own Digits wins; 0 falls back to the step's decimals, so RoundTo 0.25 gives 2.
    panel.digits = field.Digits != 0 ? field.Digits : stepDecimals(field.RoundTo);
    if (panel.isList) {
        for (const TDatListItem &item : field.ListItems)
            panel.items << item.Name;
    } else {
        panel.hint = QStringLiteral("Minimum: ") + Numbers::shortest(panel.minimum) + QStringLiteral("\r\n")
            + QStringLiteral("Maximum: ") + Numbers::shortest(panel.maximum) + QStringLiteral("\r\n")
            + QStringLiteral("Abstufung: ") + Numbers::shortest(panel.roundTo);
        panel.midpoint = rangeMidpoint(panel.minimum, panel.maximum, panel.roundTo);
    }
    return panel;
}

ParamPanelPlan planParamPanels(const TXMLCatalog &catalog, const QString &articleName, const QString &variant)
{
    ParamPanelPlan plan;
    // An unknown article is reported in problem, and panels stay empty.
    if (catalog.IndexOfArticle(articleName) < 0) {
        plan.problem = QStringLiteral("Der Artikel \"%1\" ist im Katalog nicht enthalten!").arg(articleName);
        return plan;
    }
    TDataArray fields;
    // A field count of zero or less is reported the same way.
    if (catalog.GetVariationFields(articleName, variant, fields) <= 0) {
        plan.problem
            = QStringLiteral("Für die Ausführung \"%1\" des Artikels \"%2\" enthält der Katalog keine "
                             "Parameter!")
                  .arg(variant, articleName);
        return plan;
    }
    plan.panels.reserve(fields.size());
    for (const TDataFields &field : std::as_const(fields)) {
        TDataFields definition;
        // The lookup's result is not checked, so a field still gets a panel built from whatever
        // definition holds afterwards.
        catalog.GetDataField(field.Id, definition);
        plan.panels << paramPanel(field, definition);
    }
    return plan;
}
