#pragma once

#include "catalog/catalogrecords.h"

#include <QString>
#include <QStringList>

// Writes the catalog model as a catalog file that reads back into the same
// model.
namespace CatalogWriter {

// The file text: declaration, an empty line and the Catalog element on one
// line, each line ending in CR LF. Lens types whose name contains an entry of
// unvalidTypes are left out.
QByteArray text(const CatalogModel &model, const QStringList &unvalidTypes);

// Writes text() through a temporary file that replaces fileName only when
// complete. On failure returns false and sets *error.
bool write(
    const CatalogModel &model, const QStringList &unvalidTypes, const QString &fileName, QString *error);

} // namespace CatalogWriter
