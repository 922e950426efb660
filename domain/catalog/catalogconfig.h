#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lens maker's values that the program is configured with: names, folder
// labels and the design words that steer filters and wizards. The workbench,
// the tests and the shipped catalog all take them from here.
namespace CatalogConfig {

// The maker, as the catalog writer names it.
QString makerName();

// Label of the catalog's navigation folder that serves as root.
QString navigationRoot();

// The first-level navigation folders that the catalog view accepts.
QStringList validFolders();

// Fragments of article and group names that the catalog view hides: the
// maker's retired designs and series and words for articles that are not
// lenses (materials, modifications, exchange and carrier lenses, surcharges,
// fitting sets, three-month lenses) and the product word.
QStringList unvalidTypes();

// Type names kept out of both wizards' type lists.
QStringList rgpFilter();

// The soft-lens design words.
struct SoftDesignWords
{
    QString RadiusClassWord; // five letters
    QStringList ToricSuffixes; // two entries, "-" and two letters
    QString NearZoneWord; // four letters
    QString ProfileWord; // six letters
};
const SoftDesignWords &softDesignWords();

// Soft-lens types the maker delivers by their design words alone: the catalog
// has no parameter set for them, and the soft-lens wizard configures them from
// the words in their names.
QStringList softTypesOffCatalog();

// Values of the CLLensType template that are soft-lens design words, not
// lens-type codes; the reader leaves them out of its lens-type table.
QStringList excludedLensTypeWords();

// The reverse-geometry designs: upper-case design name, the geometry rule set
// ('A' to 'E') and whether the design offers a variant choice.
struct ReverseGeometryDesign
{
    QString Name;
    char RuleSet;
    bool OffersVariantChoice;
};
const QList<ReverseGeometryDesign> &reverseGeometryDesigns();

} // namespace CatalogConfig
