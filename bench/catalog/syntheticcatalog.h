#pragma once

#include <QByteArray>

// Synthetic maker catalogs in the shipped catalog's vocabulary and layout:
// rigid designs with every lens kind and soft designs, each article with two
// delivery variations of range and list fields, materials with colours,
// optional articles, and a navigation with the two valid folders and one that
// is dropped.
namespace SyntheticCatalog {

QByteArray generate(int articles);

} // namespace SyntheticCatalog
