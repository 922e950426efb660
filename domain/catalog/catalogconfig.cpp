/*
 * Returns the catalogue's fixed settings as constants: the maker's name, the navigation root, the
 * accepted folders, the unvalid type words, the rgp filter words, the soft design words and the
 * reverse-geometry designs. The plain lists are built anew on every call. softDesignWords and
 * reverseGeometryDesigns return references to static objects initialised once on first use, so
 * every caller shares them.
 */
#include "catalog/catalogconfig.h"

namespace CatalogConfig {

QString makerName()
{
    return QStringLiteral("Velmo Dodavuvorivad GmbH");
}

QString navigationRoot()
{
    return QStringLiteral("Unser Angebot");
}

// Two folder names, written in mixed case unlike the type lists.
QStringList validFolders()
{
    return { QStringLiteral("formstabile Dodavuvorivad"), QStringLiteral("Weiche Dodavuvorivad") };
}

// Entries are upper case, and words with umlauts appear in both spellings, such as ÄNDERUNG and
// AENDERUNG, so either written form is listed.
QStringList unvalidTypes()
{
    return {
        // the product word
        QStringLiteral("ORBA"),
        // retired designs and series
        QStringLiteral("VELMO CLASSIC"),
        QStringLiteral("VELMO 2000"),
        QStringLiteral("KERAFIT ALT"),
        QStringLiteral("SERIE K"),
        QStringLiteral("SERIE 80"),
        QStringLiteral("AQUAMED 38"),
        QStringLiteral("HYDROVEL"),
        QStringLiteral("PMMA"),
        QStringLiteral("NOVALENS"),
        QStringLiteral("OPTIMA S"),
        QStringLiteral("PRAXISLINIE"),
        // materials sold on their own
        QStringLiteral("MATERIAL"),
        QStringLiteral("ROHLING"),
        QStringLiteral("BUTTON"),
        // individual and later modifications
        QStringLiteral("INDIVIDUELL"),
        QStringLiteral("SONDERANFERTIGUNG"),
        QStringLiteral("NACHBEARB"),
        QStringLiteral("ÄNDERUNG"),
        QStringLiteral("AENDERUNG"),
        QStringLiteral("NACHPOLITUR"),
        QStringLiteral("POLITUR"),
        QStringLiteral("REPARATUR"),
        QStringLiteral("UMARBEITUNG"),
        // exchange lenses
        QStringLiteral("AUSTAUSCH"),
        QStringLiteral("UMTAUSCH"),
        QStringLiteral("ERSATZLINSE"),
        QStringLiteral("NACHLIEFERUNG"),
        // carrier lenses
        QStringLiteral("TRÄGERLINSE"),
        QStringLiteral("TRAEGERLINSE"),
        QStringLiteral("HUCKEPACK"),
        // surcharges
        QStringLiteral("ZUSCHLAG"),
        QStringLiteral("AUFPREIS"),
        QStringLiteral("EXPRESS"),
        QStringLiteral("VERSAND"),
        QStringLiteral("PORTO"),
        // fitting sets
        QStringLiteral("ANPASSSATZ"),
        QStringLiteral("ANPASS-SATZ"),
        QStringLiteral("MESSLINSENSATZ"),
        QStringLiteral("PROBELINSE"),
        QStringLiteral("LEIHLINSE"),
        // three-month lenses
        QStringLiteral("3-MONATS"),
        QStringLiteral("DREIMONATS"),
        QStringLiteral("QUARTALS"),
        // everything else that is no lens
        QStringLiteral("ZUBEHÖR"),
        QStringLiteral("PFLEGEMITTEL"),
        QStringLiteral("BEHÄLTER"),
        QStringLiteral("GUTSCHRIFT"),
        QStringLiteral("DEMO"),
        QStringLiteral("MUSTER"),
    };
}

QStringList rgpFilter()
{
    return { QStringLiteral("KERATOKONUS"), QStringLiteral("MINISKLERA"), QStringLiteral("HYBRID") };
}

// Four values in SoftDesignWords' member order, the second a list of two hyphenated suffixes.
const SoftDesignWords &softDesignWords()
{
    static const SoftDesignWords words {
        QStringLiteral("VARIO"),
        { QStringLiteral("-TO"), QStringLiteral("-TX") },
        QStringLiteral("MULT"),
        QStringLiteral("SKLERA"),
    };
    return words;
}

QStringList softTypesOffCatalog()
{
    return { QStringLiteral("AQUAMED VARIO MULT-TO") };
}

// The words of softDesignWords' two suffixes without their hyphen, plus MULT.
QStringList excludedLensTypeWords()
{
    return { QStringLiteral("TO"), QStringLiteral("TX"), QStringLiteral("MULT") };
}

// Each design pairs a name with a letter and a flag; two designs share the letter 'C' and differ
// only in the flag.
const QList<ReverseGeometryDesign> &reverseGeometryDesigns()
{
    static const QList<ReverseGeometryDesign> designs {
        { QStringLiteral("REVERSO 2"), 'A', true },
        { QStringLiteral("REVERSO 3"), 'B', true },
        { QStringLiteral("REVERSO 4"), 'C', true },
        { QStringLiteral("REVERSO 4 NACHT"), 'C', false },
        { QStringLiteral("MYOSTOP"), 'D', false },
        { QStringLiteral("KERATOFLEX"), 'E', true },
    };
    return designs;
}

} // namespace CatalogConfig
