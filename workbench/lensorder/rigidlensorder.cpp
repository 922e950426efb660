/*
 * Turns the wizard's snapshot of a rigid lens into the "key=value" lines of a catalog order
 * position. The article is looked up by the type plus the kind suffix (kindSuffix, articleName),
 * and its variations are picked by delivery type (variationsNamed). Each variation field then adds
 * the visible input's text, or, for a hidden input, the calculated value through calculatedLine
 * and formattedParameter. colourChoice and refractiveIndex read the catalog and the material store
 * for the colour list and the calculation.
 */
#include "lensorder/rigidlensorder.h"

#include "catalog/txmlcatalog.h"
#include "data/materialstore.h"
#include "lensorder/rigidlensranges.h"
#include "numbers.h"
#include "text.h"

#include <QVariant>

QString kindSuffix(LensKind kind)
{
    switch (kind) {
    case LensKind::RT:
        return QStringLiteral("RT");
    case LensKind::BT:
        return QStringLiteral("BT");
    case LensKind::BTX:
        return QStringLiteral("BTX");
    case LensKind::VPT:
        return QStringLiteral("VPT");
    case LensKind::BTC:
        return QStringLiteral("BTC");
    case LensKind::MAC:
        return QStringLiteral("MAC");
    // Every kind not listed here, the spherical one included, gets no suffix, and articleName then
    // keeps the bare type.
    default:
        return {};
    }
}

QString articleName(const QString &typeText, LensKind kind)
{
    const QString suffix = kindSuffix(kind);
    // With "Kerafit", BT gives "Kerafit-BT"; with an empty suffix the type stays as it is, with no
    // trailing dash.
    return suffix.isEmpty() ? typeText : typeText + u'-' + suffix;
}

QList<const TVariation *> variationsNamed(const TContactLensType &article, const QString &variant)
{
    QList<const TVariation *> found;
    // The pointers point into article.Variations, so the list is only usable while that article
    // stays alive and unchanged.
    for (const TVariation &variation : article.Variations)
        if (variation.DeliveryTypeID.compare(variant, Qt::CaseInsensitive) == 0)
            found.append(&variation);
    return found;
}

QString formattedParameter(const QString &name, int digits, double value)
{
    // Any digits other than 1 or 2 fall back to 0 decimals: digits 3 gives a whole number.
    return name + u'=' + Numbers::fixed(value, digits == 1 || digits == 2 ? digits : 0);
}

namespace {

// The line of a parameter that the calculation supplies; empty for others.
// Axes are whole degrees, powers have two decimals.
QString calculatedLine(const QString &id, const LensRecord &lens)
{
    const std::optional<double> value = calculatedValue(id, lens);
    // A parameter the calculation does not supply yields no line, so its field adds nothing to the
    // order.
    if (!value)
        return {};
    // The id is trimmed and upper-cased first, so "AxisCylinder" and "AXISCOMPLETE" both print
    // whole degrees.
    const bool axis = Text::upperAscii(Text::trimmed(id)).startsWith(u"AXIS");
    return formattedParameter(id, axis ? 0 : 2, *value);
}

} // namespace

RigidLensOrder buildRigidLensOrder(const TXMLCatalog &catalog, const RigidLensSnapshot &s)
{
    RigidLensOrder order;
    const QString article = articleName(s.typeText, s.finalLens.Kind);
    const int index = catalog.IndexOfArticle(article);
    // A negative index means no such article: the order keeps an empty position and articleFound
    // stays false.
    if (index < 0) {
        order.message = Numbers::format(
            QStringLiteral("Der Linsentyp [%s] konnte im Katalog nicht gefunden werden !..."), { article });
        return order;
    }
    order.articleFound = true;

    // The trimmed variant is used both for the VARIANTE line and for matching the variations.
    const QString variant = Text::trim(s.variantText);
    QStringList lines { QStringLiteral("TYP=") + s.typeText,
        QStringLiteral("UTYP=") + kindSuffix(s.finalLens.Kind), QStringLiteral("VARIANTE=") + variant,
        QStringLiteral("MAT=") + s.material };
    if (s.colourShown)
        lines << QStringLiteral("COLOR=") + s.colour;

    // Every variation with this delivery type adds its field lines, in catalog order.
    for (const TVariation *variation : variationsNamed(catalog.lensTypes().at(index), variant)) {
        for (const TDataFields &field : variation->Fields) {
            // This is set only inside the field loop, so a matching variation without fields still
            // counts as not found.
            order.variantFound = true;
            const ParameterInput *input = findParameterInput(s.inputs, field.Id);
            // A field without an input is skipped entirely, even one the calculation could supply.
            if (!input)
                continue;
            // A visible input gives its text as typed, even when empty; a hidden one gives the
            // calculated value or no line.
            const QString line
                = input->visible ? field.Id + u'=' + input->text : calculatedLine(field.Id, s.finalLens);
            if (!line.isEmpty())
                lines << line;
        }
    }
    if (!order.variantFound) {
        order.message = Numbers::format(
            QStringLiteral("Für den Linsentyp [%s] konnte die Variante %s nicht gefunden werden !..."),
            { article, variant });
        return order;
    }

    lines << s.missingValueLines;
    // The fixed tail follows the field lines: the missing-value answers, side, exchange, then the
    // optional reference, notice, fitter and option lines.
    lines << (s.rightEye ? QStringLiteral("SIDE=Rechts") : QStringLiteral("SIDE=Links"));
    lines << (s.withoutReturn ? QStringLiteral("EXCHANGE=0") : QStringLiteral("EXCHANGE=1"));
    if (!s.reference.isEmpty())
        lines << QStringLiteral("REFERENCENAME=") + s.reference;
    if (!s.notice.isEmpty())
        lines << QStringLiteral("NOTICE=") + s.notice;
    if (!s.fitter.isEmpty())
        lines << QStringLiteral("FITTER=") + s.fitter;
    for (const OptionValue &line : optionLines(s.options))
        lines << line.key + u'=' + line.value;
    // The position is built only here, so both failure returns leave it empty.
    order.position = OrderPosition(lines);
    return order;
}

ColourChoice colourChoice(const TXMLCatalog &catalog, const QString &typeText, const QString &material)
{
    // Colours belong to the material as the back-toric article offers it.
    const QString article = typeText + QStringLiteral("-RT");
    ColourChoice choice;
    catalog.GetColors(article, material, choice.colours);
    choice.shown = !choice.colours.isEmpty();
    choice.enabled = choice.colours.size() >= 2;
    // The colour preset is read from the same "-RT" article, independent of how many colours the
    // list holds.
    choice.text = catalog.GetStandardColor(article, material);
    return choice;
}

double refractiveIndex(const MaterialStore &materials, const QString &material)
{
    const std::optional<MaterialRow> row = materials.material(material);
    // A missing row, or an nh of 0 or below, falls back to 1.439.
    return row && row->nh > 0 ? row->nh : kDefaultRefractiveIndex;
}

QString fieldSummary(const TVariation &variation, const ParameterInputs &inputs)
{
    static const QStringList left { QStringLiteral("SPHERE"), QStringLiteral("DIAMETER"),
        QStringLiteral("CYLINDER"), QStringLiteral("AXISCOMPLETE"), QStringLiteral("AXISCYLINDER"),
        QStringLiteral("PRISM"), QStringLiteral("DIOPTRESTEAP"), QStringLiteral("RADIUSBASECURVE"),
        QStringLiteral("RADIUSBASECURVE2") };
    QString text;
    for (const TDataFields &field : variation.Fields) {
        const ParameterInput *input = findParameterInput(inputs, field.Id);
        // Ids are compared in upper case. For example, a field captioned "Zone" with input text
        // "8.4" adds "Zone 8.4  ".
        if (input && !left.contains(Text::upperAscii(field.Id)))
            text += field.Caption + u' ' + input->text + QStringLiteral("  ");
    }
    return text;
}
