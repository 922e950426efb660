#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/orderoptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TOrbaDataObj;

// One input of the parameter panels as the fitter left it, in panel order.
struct ParamInput
{
    QString id; // the field's template id
    QString text;
    QString caption; // what a message names the input by
    bool isEdit = true; // a numeric edit, else a list (empty text: nothing picked)
};

// The article's own name of the material a text names, compared by the catalog's rule and
// trimmed; a null string when the text names none of `materials` (a prompt, a name the
// article lacks, nothing).
QString materialOfArticle(const QStringList &materials, const QString &text);

// The first entry the position lacks, as "Daten unvollständig in Feld:" names it: "Material"
// when `material` is none of the article's `materials` (an article without materials asks
// for none), else the caption of the first list with nothing picked; a null string when
// nothing is missing.
QString firstIncompleteEntry(
    const QStringList &materials, const QString &material, const QList<ParamInput> &inputs);

// The outcome of the check that runs before a position is added.
struct BasisCheck
{
    bool proceed = false; // the position may be added
    bool switchToBasis = false; // every value fits the article's BASIS variation
    QString emptyInput; // the caption of the first empty edit, when that stopped the check
};

// Whether the position may be added, and whether its values all fit the article's variation
// "BASIS" so that it is ordered as BASIS. An article with one variation, with first two
// variations of different fields, or without any BASIS variation goes on with the variant
// chosen; otherwise every BASIS field needs a value, and an empty edit stops the adding.
// A value of -9999 or below is not range-tested; a list value must be one of the items.
BasisCheck checkBasisVariant(
    const TContactLensType *article, int variantCount, const QList<ParamInput> &inputs);

// What the catalog order page hands to the value store besides the pre-order dialog's data.
struct CatalogOrderEntry
{
    QString typeName;
    QString variation;
    QString material;
    std::optional<QString> color; // only a colour picked from the list
    QString variant;
    QList<ParamInput> params;
    QList<ChosenOption> options;
};

// The pre-order dialog's data.
struct PreOrderDetails
{
    bool rightEye = true;
    bool withoutReturn = false;
    QString commission;
    QString notice;
    std::optional<QString> fitter; // only a fitter picked from the list
};

// Empties the store and stores side, exchange, commission, notice and fitter.
void storeOrderDetails(TOrbaDataObj &store, const PreOrderDetails &details);

// Adds the article, its material, colour, variant, parameters and options to the store.
void storeOrderEntry(TOrbaDataObj &store, const CatalogOrderEntry &entry);
