#pragma once

#include "catalog/catalogrecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Reads a catalog file ("Catalog.XML") into the catalog model.
namespace CatalogReader {

// Where a load reports its progress, its failures and a parsed document.
struct Reporter
{
    std::function<void(const QString &)> loadMsg;
    std::function<void(const QString &)> errorMsg;
    std::function<void()> opened;
};

// What the caller decides about a load.
struct Settings
{
    QStringList unvalidTypes; // fragments of names that are left out
    QStringList validFolders; // first-level navigation folders taken over
    QString navigationRoot; // label of the navigation root folder
};

// Loads the catalog into model. When the file cannot be read or is not
// well-formed, reports that, leaves model alone and returns nothing;
// otherwise returns the number of child nodes of the document node.
std::optional<int> load(
    const QString &fileName, const Settings &settings, const Reporter &reporter, CatalogModel &model);

// A name passes when no non-empty entry, trimmed and upper-cased, occurs in the
// trimmed, upper-cased name (letters a to z folded only).
class TypeFilter
{
public:
    explicit TypeFilter(const QStringList &entries);
    bool passes(const QString &name) const;

private:
    // Entries by their first character, so that a name is searched only for
    // the entries that can start at each of its positions.
    std::array<QStringList, 128> m_byFirstAscii;
    QStringList m_otherEntries;
    bool m_empty = true;
};

} // namespace CatalogReader
