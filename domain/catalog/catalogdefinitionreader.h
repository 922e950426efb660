#pragma once

#include "catalog/catalogreader.h"
#include "catalog/catalogrecords.h"

// Reads the field-definition file ("datafields.xml"): data-field definitions,
// options and field lists; then gives every catalog field the caption and
// layout of its definition.
namespace CatalogDefinitionReader {

// Returns false when the file cannot be read or is not well-formed; the model
// is then left alone.
bool load(const QString &fileName, const CatalogReader::Reporter &reporter, CatalogModel &model);

} // namespace CatalogDefinitionReader
