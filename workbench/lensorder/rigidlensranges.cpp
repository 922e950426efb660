/*
 * Range checks, variant choice and summary texts for the rigid-lens wizard, all built on the
 * calculated lens in a RigidLensSnapshot. calculatedValue maps five parameter ids onto LensRecord
 * fields. ValueInRange tests a value against a field's min/max. rangeMessages applies that test to
 * calculated values, while fits also tests input values. chooseVariant combines fits and
 * rangeMessages to keep the fitter's variant or switch to "BASIS". summaryLines formats the page-4
 * texts, and the option helpers filter an article's option codes and name them.
 */
#include "lensorder/rigidlensranges.h"

#include "lensorder/rigidlensorder.h"
#include "numbers.h"
#include "text.h"

#include <cmath>

namespace {

// Limits come from the catalog with two decimals; a calculated value on a
// limit must not fail for binary noise.
constexpr double kTolerance = 1e-6;

// Matched exactly against the fitter's variant text, but without regard to case when passed to
// variationsNamed.
const QString kBasis = QStringLiteral("BASIS");

// The value step 5 of the variant choice compares: calculated, else the input's.
std::optional<double> valueForChoice(const TDataFields &field, const RigidLensSnapshot &s)
{
    // The calculated value wins, so an input is consulted only for ids the calculation does not
    // supply.
    if (auto value = calculatedValue(field.Id, s.finalLens))
        return value;
    // The input's numeric value is used whether it is visible or not, and is its default when its
    // text is empty.
    if (const ParameterInput *input = findParameterInput(s.inputs, field.Id))
        return input->value;
    return std::nullopt;
}

bool fits(const TVariation &variation, const RigidLensSnapshot &s)
{
    for (const TDataFields &field : variation.Fields) {
        const auto value = valueForChoice(field, s);
        // A field without a value passes; one field out of range rejects the whole variation.
        if (value && !ValueInRange(*value, field.MinValue, field.MaxValue, field.RoundTo))
            return false;
    }
    return true;
}

} // namespace

bool ValueInRange(double value, double minimum, double maximum, double step)
{
    // A field with min = max (within 0.001) or with no step accepts anything. For example, min
    // -10, max 10, step 0.25: 10.0000005 passes through the tolerance, while 10.01 fails.
    if (std::fabs(maximum - minimum) < 0.001 || std::fabs(step) < 0.001)
        return true;
    return value >= minimum - kTolerance && value <= maximum + kTolerance;
}

std::optional<double> calculatedValue(QStringView parameterId, const LensRecord &lens)
{
    // Normalised so that " sphere " and "Sphere" both match.
    const QString id = Text::upperAscii(Text::trimmed(parameterId));
    if (id == u"SPHERE")
        return lens.Kind == LensKind::VPT ? lens.Sph : lens.FvFl;
    if (id == u"CYLINDER")
        return lens.Cyl;
    if (id == u"DIOPTRESTEAP")
        return lens.FvSt;
    if (id == u"AXISCOMPLETE")
        return lens.Ag;
    if (id == u"AXISCYLINDER")
        return lens.Axis;
    return std::nullopt;
}

bool isCalculatedParameter(QStringView parameterId)
{
    // A default LensRecord is enough, because only whether the id is mapped matters, not the
    // value.
    return calculatedValue(parameterId, LensRecord {}).has_value();
}

QStringList rangeMessages(const TVariation &variation, const LensRecord &finalLens)
{
    QStringList messages;
    for (const TDataFields &field : variation.Fields) {
        const auto value = calculatedValue(field.Id, finalLens);
        // Only calculated values are tested here; the fitter's input values are not.
        if (value && !ValueInRange(*value, field.MinValue, field.MaxValue, field.RoundTo))
            messages << Numbers::format(
                QStringLiteral("Berechneter Wert für [%s] nicht im bestellbaren Bereich von [%f bis %f / "
                               "%f]\n\rBestellung nicht möglich!..."),
                { field.Caption, field.MinValue, field.MaxValue, field.RoundTo });
    }
    return messages;
}

VariantChoice chooseVariant(const TContactLensType *article, const RigidLensSnapshot &s)
{
    // By default the fitter's variant text is kept, with no messages.
    VariantChoice choice { s.variantText, {} };
    // Without an article or variations there is nothing to check against.
    if (!article || article->Variations.isEmpty())
        return choice;
    const QList<TVariation> &variations = article->Variations;
    // When the fitter chose BASIS or there is only one variation, the first variation is checked,
    // whatever its name.
    if (s.variantText == kBasis || variations.size() == 1) {
        choice.rangeMessages = rangeMessages(variations.first(), s.finalLens);
        return choice;
    }
    // Reaching here means at least two variations. The switch is tried only when the first two
    // have the same number of fields.
    if (variations.at(0).Fields.size() == variations.at(1).Fields.size()) {
        // The first BASIS variation that fits wins, and it raises no messages.
        for (const TVariation *basis : variationsNamed(*article, kBasis))
            if (fits(*basis, s)) {
                choice.variant = kBasis;
                return choice;
            }
    }
    // The lens stays in the chosen variant: say what it cannot deliver.
    for (const TVariation *variation : variationsNamed(*article, s.variantText))
        choice.rangeMessages << rangeMessages(*variation, s.finalLens);
    return choice;
}

SummaryLines summaryLines(const RigidLensSnapshot &s)
{
    const LensRecord &lens = s.finalLens;
    const QString suffix = kindSuffix(lens.Kind);
    SummaryLines lines;
    // "Kerafit" with BT gives "Kerafit BT "; a kind without suffix gives "Kerafit ", so a trailing
    // blank is always kept.
    lines.type = s.typeText + u' ' + (suffix.isEmpty() ? QString() : suffix + u' ');
    lines.material = s.colour.isEmpty() ? s.material : s.material + QStringLiteral(" - ") + s.colour;

    const ParameterInput *diameterInput = findParameterInput(s.inputs, u"DIAMETER");
    // dg is the DIAMETER input's numeric value, visible or not, and 0 when the lens has no such
    // input.
    const double dg = diameterInput ? diameterInput->value : 0;
    // BTC shares the BT line. MAC, spherical and every other unlisted kind fall to the plain R0 /
    // F´v line.
    switch (lens.Kind) {
    case LensKind::RT:
        lines.parameters = Numbers::format(QStringLiteral("R0 fl. %1.2f / R0 st. %1.2f  F´v %1.2f dg %1.1f"),
            { lens.R0fl, lens.R0st, lens.FvFl, dg });
        break;
    case LensKind::BT:
    case LensKind::BTC:
        lines.parameters = Numbers::format(
            QStringLiteral("R0 fl. %1.2f / R0 st. %1.2f  F´v fl. %1.2f / F´v st. %1.2f   dg %1.1f"),
            { lens.R0fl, lens.R0st, lens.FvFl, lens.FvSt, dg });
        break;
    case LensKind::BTX:
        lines.parameters = Numbers::format(
            QStringLiteral("R0 fl. %1.2f / R0 st. %1.2f  F´v fl. %1.2f / F´v st. %1.2f Ag %1.0f°  dg %1.1f"),
            { lens.R0fl, lens.R0st, lens.FvFl, lens.FvSt, lens.Ag, dg });
        break;
    case LensKind::VPT:
        lines.parameters
            = Numbers::format(QStringLiteral("R0 %1.2f  sph %1.2f  cyl %1.2f  Achse %1.0f  dg %1.1f"),
                { lens.R0fl, lens.Sph, lens.Cyl, lens.Axis, dg });
        break;
    default:
        lines.parameters = Numbers::format(
            QStringLiteral("R0 %1.2f   F´v %1.2fdpt  dg %1.1f"), { lens.R0fl, lens.FvFl, dg });
        break;
    }
    return lines;
}

QStringList offeredOptionCodes(const TContactLensType &article)
{
    static const QStringList surcharges { QStringLiteral("IA_HS"), QStringLiteral("IA_FARBZUSCHLAG"),
        QStringLiteral("IA_REV"), QStringLiteral("IA_OBL"), QStringLiteral("RG4"), QStringLiteral("RG4_4") };
    QStringList codes;
    for (const QString &code : article.OptionalArticles)
        if (!surcharges.contains(Text::upperAscii(code)))
            codes << code;
    return codes;
}

bool showsOptionList(const TContactLensType &article)
{
    // This counts the article's codes before offeredOptionCodes drops the surcharges.
    return article.OptionalArticles.size() >= 2;
}

QString optionDisplayName(const QString &code, const QList<TOptions> &options)
{
    const QStringView trimmed = Text::trimmed(code);
    const QString upper = Text::upperAscii(trimmed);
    // A code the definitions do not name is shown as it is written, in capitals.
    QString name = Text::upperReadable(trimmed);
    // The loop does not stop at a match, so the last option with the id gives the name.
    for (const TOptions &option : options)
        if (Text::upperAscii(Text::trimmed(option.Id)) == upper)
            name = option.Name;
    return name;
}
