/*
 * Describes how the soft-lens wizard's parameter panel should look, built from a catalog type
 * record or, when the catalog lacks the type, from configured design words in the type's name. On
 * the catalog path, softPanelSetIndex picks one parameter set and applyField applies that set's
 * fields in order, each overwriting the panel input its id names. The TXMLCatalog overload wraps
 * the record overload and adds the type's materials. Other helpers give a field's limit from the
 * last set, a base curve's radius class and the entries of the type list.
 */
#include "wizards/softlenspanel.h"

#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "text.h"

namespace {

QStringList itemNames(const TDataFields &field)
{
    QStringList names;
    for (const TDatListItem &item : field.ListItems)
        names << item.Name;
    return names;
}

SoftNumericInput fromField(const TDataFields &field, int digits)
{
    // A RoundTo of 0 becomes a step of 1.0, so a field without rounding still has a usable step.
    // For example, MinValue 13.0, MaxValue 15.0, RoundTo 0 with 1 digit gives {13.0, 15.0, 1,
    // 1.0}.
    return { field.MinValue, field.MaxValue, digits, field.RoundTo == 0.0 ? 1.0 : field.RoundTo };
}

// One catalog field onto the panel; ids other than these change nothing.
void applyField(SoftLensPanel &panel, const TDataFields &field)
{
    // The id is trimmed and upper-cased first, so " diameter " still matches DIAMETER.
    const QString id = Text::upperAscii(Text::trimmed(field.Id));
    if (id == u"DIAMETER") {
        panel.diameter = fromField(field, 1);
    } else if (id == u"SPHERE") {
        panel.sphere = fromField(field, 2);
    } else if (id == u"RADIUSBASECURVE") {
        panel.baseCurve = fromField(field, 2);
        // RADIUSBASECURVE and BASECURVETYPE both set focus, so whichever comes later in the set's
        // field order wins; both inputs stay filled.
        panel.focus = SoftLensPanel::Focus::BaseCurve;
    } else if (id == u"BASECURVETYPE") {
        panel.radiusClasses = itemNames(field);
        panel.focus = SoftLensPanel::Focus::RadiusClass;
    } else if (id == u"NEARPROFILE") {
        panel.additions = itemNames(field);
    } else if (id == u"NAHWIRKUNGSZONE") {
        panel.nearZones = itemNames(field);
    } else if (id == u"CYLINDER") {
        panel.cylinder = fromField(field, 2);
    } else if (id == u"AXISCYLINDER") {
        panel.axis = fromField(field, 0);
    }
}

void applyDesignWords(SoftLensPanel &panel, const QString &typeText)
{
    const CatalogConfig::SoftDesignWords &words = CatalogConfig::softDesignWords();
    const QString upper = Text::upperAscii(typeText);
    // Every off-catalog type takes its materials from the database, whatever words its name holds.
    panel.materialsFromDatabase = true;
    // The configured words are matched case-sensitively against the upper-cased type text.
    if (upper.contains(words.RadiusClassWord)) {
        panel.radiusClasses = QStringList { "ES", "S", "N", "F", "EF" };
        panel.focus = SoftLensPanel::Focus::RadiusClass;
    } else {
        panel.baseCurve = SoftNumericInput { 7.7, 8.9, 1, 0.3 };
        panel.focus = SoftLensPanel::Focus::BaseCurve;
    }
    // The first suffix found sets both cylinder and axis; any further suffix would only set the
    // same values again.
    for (const QString &suffix : words.ToricSuffixes) {
        if (upper.contains(suffix)) {
            panel.cylinder = SoftNumericInput { -10.0, -0.5, 2, 0.25 };
            panel.axis = SoftNumericInput { 0, 180, 0, 1 };
            break;
        }
    }
    if (upper.contains(words.NearZoneWord)) {
        panel.nearZones = QStringList { "A", "B", "C" };
        panel.additions = QStringList { "S", "M", "L", "XS", "XL" };
    }
}

} // namespace

int softPanelSetIndex(const TContactLensType &type)
{
    // The scan runs from the end, so the last INDIV set wins. For example, delivery ids
    // {"STD","INDIV","INDIV"} give 2, {"STD","LAG"} give 0, and no sets give -1.
    for (qsizetype i = type.Variations.size() - 1; i >= 0; --i) {
        if (type.Variations[i].DeliveryTypeID == u"INDIV")
            return int(i);
    }
    return type.Variations.isEmpty() ? -1 : 0;
}

SoftLensPanel softLensPanel(const TContactLensType *type, const QString &typeText)
{
    SoftLensPanel panel;
    // The profile word is matched as written, with regard to case.
    panel.profileAfterCalculation = typeText.contains(CatalogConfig::softDesignWords().ProfileWord);
    // Without a record, the design words decide, and catalogButton and setIndex keep their
    // defaults.
    if (!type) {
        applyDesignWords(panel, typeText);
        return panel;
    }
    panel.catalogButton = true;
    panel.setIndex = softPanelSetIndex(*type);
    // A type without parameter sets keeps the struct defaults: default diameter and sphere, and no
    // optional input.
    if (panel.setIndex >= 0) {
        for (const TDataFields &field : type->Variations[panel.setIndex].Fields)
            applyField(panel, field);
    }
    return panel;
}

SoftLensPanel softLensPanel(const TXMLCatalog &catalog, const QString &typeText)
{
    const int index = catalog.IndexOfType(typeText);
    // A negative index passes nullptr, which sends the record overload down the design-word path
    // and leaves typeIndex at -1.
    const TContactLensType *type = index >= 0 ? &catalog.lensTypes()[index] : nullptr;
    SoftLensPanel panel = softLensPanel(type, typeText);
    panel.typeIndex = index;
    if (type) {
        QStringList found;
        catalog.GetMaterialsOfType(type->TypeName, type->Variation, found);
        for (const QString &name : found) {
            // Names are trimmed before the duplicate check, so "Mat " and "Mat" give one entry.
            if (!panel.materials.contains(Text::trim(name)))
                panel.materials << Text::trim(name);
        }
    }
    return panel;
}

double catalogFieldLimit(const TContactLensType *type, const QString &name, bool wantMinimum, double fallback)
{
    if (!type || type->Variations.isEmpty())
        return fallback;
    // Only the last set is searched, which can differ from the set softPanelSetIndex chooses.
    for (const TDataFields &field : type->Variations.last().Fields) {
        if (field.Id.compare(name, Qt::CaseInsensitive) == 0)
            return wantMinimum ? field.MinValue : field.MaxValue;
    }
    return fallback;
}

// Each boundary belongs to the upper class: 7.5 gives "ES", 8.7 gives "F" and 9.1 gives "EF".
QString baseCurveClass(double radius)
{
    if (radius < 7.5)
        return QStringLiteral("XS");
    if (radius < 7.9)
        return QStringLiteral("ES");
    if (radius < 8.3)
        return QStringLiteral("S");
    if (radius < 8.7)
        return QStringLiteral("N");
    if (radius < 9.1)
        return QStringLiteral("F");
    return QStringLiteral("EF");
}

QStringList softLensTypeList(TXMLCatalog &catalog)
{
    QStringList types;
    if (catalog.lensTypes().isEmpty())
        return types; // without a catalog there is nothing to fit
    catalog.GetLensTypes(types, QStringLiteral("soft"), QString(), CatalogConfig::rgpFilter());
    // "-" stays first even when the catalog holds no soft type.
    types.prepend(QStringLiteral("-"));
    for (const QString &name : CatalogConfig::softTypesOffCatalog()) {
        // An off-catalog name is added only when the catalog has no such type and the list does
        // not already hold it in any case.
        if (catalog.IndexOfType(name) < 0 && !types.contains(name, Qt::CaseInsensitive))
            types << name;
    }
    return types;
}
