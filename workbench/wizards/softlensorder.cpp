/*
 * Turns a snapshot of the soft-lens wizard's inputs into order position lines and the summary
 * page's parameter lines, and checks the lens against a catalog type's parameter sets.
 * softLensPosition and softLensSummary only read the snapshot, and most optional inputs are
 * written only when their shown flag is set. chooseSoftParameterSet walks a type's sets in order
 * and tests each field through softFieldInRange. softViolationsMessage joins the misfits it
 * collected into one error text.
 */
#include "wizards/softlensorder.h"

#include "numbers.h"
#include "text.h"

namespace {

void appendIfGiven(OrderPosition &position, const QString &name, const QString &value)
{
    // Empty values add no line, so an order without variant, reference, notice or fitter leaves
    // those names out entirely.
    if (!value.isEmpty())
        position.append(name, value);
}

bool numberFits(const TDataFields &field, const SoftLensSnapshot::Number &number)
{
    return number.value >= field.MinValue && number.value <= field.MaxValue;
}

bool choiceFits(const TDataFields &field, const SoftLensSnapshot::Choice &choice)
{
    // Trimming and ASCII upper-casing make the match ignore surrounding spaces and letter case in
    // the box text. The item's Value is compared as stored, so it only matches if it is already
    // upper case.
    const QString text = Text::upperAscii(Text::trimmed(choice.text));
    for (const TDatListItem &item : field.ListItems) {
        if (item.Value == text)
            return true;
    }
    return false;
}

QString violation(const TDataFields &field)
{
    QString line
        = Numbers::format(QStringLiteral("[%s] ist nicht im zulässigen Bereich"), { field.DatField });
    // EDIT fields report their numeric range with two decimals. Every other kind lists the item
    // names, each followed by ", ", the last one included.
    if (field.Kind == u"EDIT") {
        line += Numbers::format(QStringLiteral(" von %1.2f bis %1.2f"), { field.MinValue, field.MaxValue });
    } else {
        QString items;
        for (const TDatListItem &item : field.ListItems)
            items += item.Name + QStringLiteral(", ");
        line += Numbers::format(QStringLiteral(" [%s]"), { items });
    }
    return line;
}

} // namespace

OrderPosition softLensPosition(const SoftLensSnapshot &lens, const QString &variant)
{
    OrderPosition position;
    if (lens.profile.shown)
        position.append(QStringLiteral("CorneoSkleralProfils"), lens.profile.text);
    position.append(QStringLiteral("TYP"), lens.type);
    appendIfGiven(position, QStringLiteral("VARIANTE"), variant);
    position.append(QStringLiteral("MAT"), lens.material);
    position.append(QStringLiteral("DIAMETER"), lens.diameter.text);
    position.append(QStringLiteral("SPHERE"), lens.sphere.text);
    // With the base-curve edit shown, the radius is sent as a number; otherwise the radius class
    // from the list is sent under BASECURVETYPE.
    if (lens.baseCurve.shown)
        position.append(QStringLiteral("RADIUSBASECURVE"), lens.baseCurve.text);
    else
        position.append(QStringLiteral("BASECURVETYPE"), lens.radiusClass.text);
    if (lens.cylinder.shown)
        position.append(QStringLiteral("CYLINDER"), lens.cylinder.text);
    if (lens.axis.shown)
        position.append(QStringLiteral("AXISCYLINDER"), lens.axis.text);
    if (lens.nearZone.shown)
        position.append(QStringLiteral("NahWirkungszone"), lens.nearZone.text);
    if (lens.addition.shown)
        position.append(QStringLiteral("NEARPROFILE"), lens.addition.text);
    position.append(
        QStringLiteral("SIDE"), lens.rightEye ? QStringLiteral("Rechts") : QStringLiteral("Links"));
    position.append(
        QStringLiteral("EXCHANGE"), lens.withoutReturn ? QStringLiteral("0") : QStringLiteral("1"));
    appendIfGiven(position, QStringLiteral("REFERENCENAME"), lens.reference);
    appendIfGiven(position, QStringLiteral("NOTICE"), lens.notice);
    appendIfGiven(position, QStringLiteral("FITTER"), lens.fitter);
    return position;
}

SoftLensSummary softLensSummary(const SoftLensSnapshot &lens)
{
    SoftLensSummary summary;
    QString line = QStringLiteral("Ro ")
        + (lens.baseCurve.shown ? lens.baseCurve.text : lens.radiusClass.text) + QStringLiteral("  ");
    if (lens.profile.shown)
        line += QStringLiteral("CSP ") + lens.profile.text + QStringLiteral("  ");
    line += QStringLiteral("Dg ") + lens.diameter.text + QStringLiteral("  ");
    QString sphere = lens.sphere.text;
    // A sphere without a leading minus gets a plus, so "2.50" becomes "+2.50"; an empty sphere
    // stays empty.
    if (!sphere.isEmpty() && !sphere.startsWith(u'-'))
        sphere.prepend(u'+');
    // Only when both cylinder and axis are shown is the power written as sph/cyl/axis; otherwise a
    // single F´v value is written.
    if (lens.axis.shown && lens.cylinder.shown) {
        line += QStringLiteral("sph ") + sphere + QStringLiteral("dpt / ") + QStringLiteral("cyl ")
            + lens.cylinder.text + QStringLiteral("dpt  A ") + lens.axis.text + QStringLiteral("°  ");
    } else {
        line += QStringLiteral("F´v ") + sphere + QStringLiteral("dpt  ");
    }
    summary.parameters = line;
    if (lens.nearZone.shown) {
        summary.nearParameters = QStringLiteral("Add ") + lens.addition.text + QStringLiteral("  ")
            + QStringLiteral("Nwz ") + lens.nearZone.text + QStringLiteral("  ");
    }
    return summary;
}

bool softFieldInRange(const TDataFields &field, const SoftLensSnapshot &lens)
{
    // Ids are compared trimmed and upper-cased, so the near-zone id matches as NAHWIRKUNGSZONE.
    const QString id = Text::upperAscii(Text::trimmed(field.Id));
    if (id == u"DIAMETER")
        return numberFits(field, lens.diameter);
    if (id == u"RADIUSBASECURVE")
        return numberFits(field, lens.baseCurve);
    if (id == u"SPHERE")
        return numberFits(field, lens.sphere);
    if (id == u"CYLINDER")
        return numberFits(field, lens.cylinder);
    if (id == u"AXISCYLINDER")
        return numberFits(field, lens.axis);
    if (id == u"BASECURVETYPE")
        return choiceFits(field, lens.radiusClass);
    if (id == u"NEARPROFILE")
        return choiceFits(field, lens.addition);
    if (id == u"NAHWIRKUNGSZONE")
        return choiceFits(field, lens.nearZone);
    return true;
}

SoftSetChoice chooseSoftParameterSet(const TContactLensType &type, const SoftLensSnapshot &lens)
{
    SoftSetChoice choice;
    // A type without sets returns setIndex -1 and no violations.
    if (type.Variations.isEmpty())
        return choice;
    choice.setIndex = 0;
    for (qsizetype i = 0; i < type.Variations.size(); ++i) {
        // Violations are reset for each set, so after a loop without a fit they describe only the
        // last set tried.
        choice.violations.clear();
        bool fits = true;
        for (const TDataFields &field : type.Variations[i].Fields) {
            if (softFieldInRange(field, lens))
                continue;
            fits = false;
            // The first set is the default: its misfits are never listed.
            if (i >= 1)
                choice.violations << violation(field);
        }
        // Example with three sets: if sets 0 and 1 miss and set 2 fits, setIndex is 2 and
        // violations are empty. If no set fits, setIndex stays 0 and violations hold set 2's
        // misfits. A single set that misfits leaves violations empty.
        if (fits) {
            choice.setIndex = int(i);
            break;
        }
    }
    return choice;
}

QString softViolationsMessage(const QStringList &violations)
{
    QString text;
    for (const QString &line : violations)
        text += line + QStringLiteral("\n\r");
    return text;
}
