#pragma once

#include <QString>

#include <string_view>

// The template table: a catalog template id and the short field name it maps to.
namespace CatalogTemplates {

struct Row
{
    QString templateId;
    QString datField;
};

// The row whose key equals the template id exactly (UTF-8); nullptr when none.
// Keys are unique, so this is also the first matching row.
const Row *find(std::string_view templateId);
const Row *find(const QString &templateId);

} // namespace CatalogTemplates
