/*
 * Pure rules behind adding a catalog position. materialOfArticle and firstIncompleteEntry find
 * what the entry still lacks. checkBasisVariant decides whether the add goes on and whether every
 * value also fits a BASIS variation. The two store functions write the dialog data and the entry
 * into a TOrbaDataObj. storeOrderDetails empties the store first, so it has to run before
 * storeOrderEntry, or the entry's values would be cleared again.
 */
#include "catalogorder/catalogorderrules.h"

#include "lensorder/rigidlensranges.h"
#include "numbers.h"
#include "order/torbadataobj.h"
#include "text.h"

namespace {

const QString kBasis = QStringLiteral("BASIS");

// The value the add check tests for a field: the last input with that id.
const ParamInput *inputOf(const QList<ParamInput> &inputs, const QString &upperId)
{
    // The loop goes on after a match, so a later input with the same id wins. The input's id is
    // upper-cased but not trimmed before the comparison.
    const ParamInput *found = nullptr;
    for (const ParamInput &input : inputs)
        if (Text::upperAscii(input.id) == upperId)
            found = &input;
    return found;
}

bool fitsField(const TDataFields &field, const QString &value)
{
    // Text that parses with '.' as separator is tested as a number; any other text must equal a
    // list item's name exactly.
    if (const std::optional<double> x = Numbers::parse(value, QLatin1Char('.'))) {
        // A value of -9999 or below counts as fitting without any range test.
        if (*x <= -9999)
            return true;
        return ValueInRange(*x, field.MinValue, field.MaxValue, field.RoundTo);
    }
    for (const TDatListItem &item : field.ListItems)
        if (item.Name == value)
            return true;
    return false;
}

} // namespace

QString materialOfArticle(const QStringList &materials, const QString &text)
{
    const QStringView named = Text::trimmed(text);
    // Blank or empty text never names a material, so it gives a null string.
    if (named.isEmpty())
        return QString();
    for (const QString &material : materials)
        if (Text::sameAscii(Text::trimmed(material), named))
            return material;
    return QString();
}

QString firstIncompleteEntry(
    const QStringList &materials, const QString &material, const QList<ParamInput> &inputs)
{
    // An article without materials skips this check. Otherwise a text naming none of them reports
    // "Material" before any list is looked at.
    if (!materials.isEmpty() && materialOfArticle(materials, material).isNull())
        return QStringLiteral("Material");
    for (const ParamInput &input : inputs)
        if (!input.isEdit && input.text.isEmpty())
            return input.caption.isEmpty() ? input.id : input.caption;
    return QString();
}

BasisCheck checkBasisVariant(
    const TContactLensType *article, int variantCount, const QList<ParamInput> &inputs)
{
    BasisCheck check;
    // proceed starts true, so each early return lets the add go on with the chosen variant.
    check.proceed = true;
    // The BASIS test runs only with more than one variant in the box and an article whose first
    // two variations have equal field counts.
    if (variantCount <= 1 || !article || article->Variations.size() < 2
        || article->Variations.at(0).Fields.size() != article->Variations.at(1).Fields.size())
        return check;

    // Any empty edit stops the adding, wherever it stands.
    for (const ParamInput &input : inputs) {
        if (input.isEdit && input.text.isEmpty()) {
            check.proceed = false;
            check.emptyInput = input.caption;
            return check;
        }
    }
    for (const TVariation &variation : article->Variations) {
        if (Text::upperAscii(variation.DeliveryTypeID) != kBasis)
            continue;
        // A BASIS variation without fields never counts as fitting.
        bool fits = !variation.Fields.isEmpty();
        for (const TDataFields &field : variation.Fields) {
            // A BASIS field the panels do not ask cannot show that the lens fits BASIS.
            const ParamInput *input = inputOf(inputs, Text::upperAscii(Text::trimmed(field.Id)));
            // One missing or failing field makes this variation fail for good, because fits stays
            // false once cleared.
            fits = fits && input && fitsField(field, input->text);
        }
        // Any one fitting BASIS variation sets the flag; a later one that fails does not clear it.
        if (fits)
            check.switchToBasis = true;
    }
    return check;
}

void storeOrderDetails(TOrbaDataObj &store, const PreOrderDetails &details)
{
    // Every earlier value is dropped here, which is why this runs before storeOrderEntry.
    store.ClearValues();
    store.SetValue(
        QStringLiteral("Side"), details.rightEye ? QStringLiteral("Rechts") : QStringLiteral("Links"));
    // Exchange is 0 for a lens without return and -1 otherwise.
    store.SetIntValue(QStringLiteral("Exchange"), details.withoutReturn ? 0 : -1);
    store.SetValue(QStringLiteral("referenceName"), details.commission);
    store.SetValue(QStringLiteral("Notice"), details.notice);
    // The fitter is written only when one was picked from the list, so a prompt or typed text
    // stays out.
    if (details.fitter)
        store.SetValue(QStringLiteral("Fitter"), *details.fitter);
}

void storeOrderEntry(TOrbaDataObj &store, const CatalogOrderEntry &entry)
{
    store.SetValue(QStringLiteral("typ"), entry.typeName);
    store.SetValue(QStringLiteral("utyp"), entry.variation);
    store.SetValue(QStringLiteral("mat"), entry.material);
    if (entry.color)
        store.SetValue(QStringLiteral("color"), *entry.color);
    store.SetValue(QStringLiteral("variante"), entry.variant);
    // Each parameter goes in under its own template id with its text as the fitter left it.
    for (const ParamInput &param : entry.params)
        store.SetValue(param.id, param.text);
    // Option lines are written only when options were chosen.
    if (!entry.options.isEmpty())
        storeOptionLines(entry.options, store);
}
