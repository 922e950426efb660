/*
 * Reads the field-definition XML into the model's DataFields, Options and FieldLists, then gives
 * each lens-type field the caption and layout of the definition with the same id. load opens the
 * file, clears those three lists and walks the document with a Reader whose element method gets
 * each node the walk hands it. Mode flags set by DATAFIELD, OPTIONS and FIELDLIST decide which
 * lists a node feeds, and nested nodes attach to the last option, field or list appended.
 * copyFieldLayout runs after the walk and ends by sharing equal lists between lens types again.
 */
#include "catalog/catalogdefinitionreader.h"

#include "catalog/catalogsharing.h"
#include "catalog/catalogxml.h"
#include "numbers.h"
#include "text.h"

#include <QHash>

namespace CatalogDefinitionReader {

namespace {

using CatalogXml::Attributes;

// Keeps only section flags between calls, so elements must arrive in document order: a FIELD,
// PARAM, ITEM or VALUE belongs to whatever was appended last.
class Reader
{
public:
    explicit Reader(CatalogModel &model)
        : m_model(model)
    { }

    bool element(const pugi::xml_node &node);

private:
    bool option(const pugi::xml_node &node);

    CatalogModel &m_model;
    // While set, every element, whatever its name, appends a data field read from its attributes;
    // only OPTIONS clears it.
    bool m_datafieldMode = false;
    // Set by both DATAFIELD and OPTIONS, so option() also sees the elements of the data-field
    // section.
    bool m_optionMode = false;
    // Set by FIELDLIST; DATAFIELD and OPTIONS clear it.
    bool m_fieldListMode = false;
    // True while the last FIELD has type LIST, with a to z upper-cased; ITEM elements are taken
    // only then, and OPTION, PARAM and each new FIELD reset it.
    bool m_listField = false;
};

bool Reader::element(const pugi::xml_node &node)
{
    const char *name = node.name();
    // One element can set several modes, so the three blocks below are separate ifs and can all
    // run for the same node.
    if (CatalogXml::isNamed(name, "DATAFIELD")) {
        m_datafieldMode = m_optionMode = true;
        m_fieldListMode = false;
    } else if (CatalogXml::isNamed(name, "OPTIONS")) {
        m_datafieldMode = m_fieldListMode = false;
        m_optionMode = true;
    } else if (CatalogXml::isNamed(name, "FIELDLIST")) {
        m_fieldListMode = true;
    }

    if (m_datafieldMode) {
        m_model.DataFields.append(TDataFields());
        TDataFields &field = m_model.DataFields.last();
        Attributes read(node);
        read.text("id", field.Id)
            .text("caption", field.Caption)
            .text("descr", field.Descr)
            .text("type", field.FieldType)
            .text("datField", field.DatField)
            .integer("x", field.X)
            .integer("y", field.Y)
            .integer("col", field.Col)
            .integer("row", field.Row)
            .integer("width", field.Width)
            .flag("prefix", field.Prefix)
            .integer("digits", field.Digits)
            .decimal("roundTo", field.RoundTo)
            .decimal("minValue", field.MinValue)
            .decimal("maxValue", field.MaxValue);
        // Any attribute that fails to read makes element fail; the half-filled field stays
        // appended.
        if (!read.ok())
            return false;
    }

    if (m_optionMode && !option(node))
        return false;

    if (m_fieldListMode) {
        if (CatalogXml::isNamed(name, "FIELDLIST")) {
            TFieldList list;
            Attributes(node).text("typ", list.Typ).text("utyp", list.UTyp).text("variante", list.Variante);
            m_model.FieldLists.append(list);
        } else if (CatalogXml::isNamed(name, "VALUE") && !m_model.FieldLists.isEmpty()) {
            TDataArray &values = m_model.FieldLists.last().Values;
            values.append(TDataFields());
            TDataFields &value = values.last();
            Attributes read(node);
            read.text("id", value.Id)
                .integer("digits", value.Digits)
                .decimal("roundTo", value.RoundTo)
                .flag("prefix", value.Prefix)
                .decimal("default", value.Default)
                .decimal("minValue", value.MinValue)
                .decimal("maxValue", value.MaxValue);
            if (!read.ok())
                return false;
        }
    }
    return true;
}

bool Reader::option(const pugi::xml_node &node)
{
    const char *name = node.name();
    QList<TOptions> &options = m_model.Options;
    if (CatalogXml::isNamed(name, "OPTION")) {
        m_listField = false;
        TOptions option;
        Attributes(node).text("id", option.Id).text("name", option.Name).text("descr", option.Descr);
        options.append(option);
    } else if (CatalogXml::isNamed(name, "FIELD")) {
        m_listField = false;
        if (options.isEmpty())
            return true;
        TDataArray &fields = options.last().Fields;
        fields.append(TDataFields());
        TDataFields &field = fields.last();
        Attributes read(node);
        // Both caption and label are read into Caption.
        read.text("id", field.Id)
            .text("caption", field.Caption)
            .text("label", field.Caption)
            .text("descr", field.Descr)
            .text("type", field.FieldType);
        // The type is read before the remaining attributes, so m_listField is settled even when a
        // later read fails.
        m_listField = Text::upperAscii(field.FieldType) == u"LIST";
        read.text("datField", field.DatField)
            .integer("x", field.X)
            .integer("y", field.Y)
            .integer("width", field.Width)
            .flag("prefix", field.Prefix)
            .integer("digits", field.Digits)
            .integer("col", field.Col)
            .integer("row", field.Row);
        // Option steps are always written with '.'.
        if (read.ok() && node.attribute("roundTo"))
            Numbers::setDecimalSeparator(u'.');
        read.decimal("roundTo", field.RoundTo);
        return read.ok();
    } else if (CatalogXml::isNamed(name, "PARAM")) {
        // A PARAM before any OPTION is dropped without clearing m_listField.
        if (options.isEmpty())
            return true;
        m_listField = false;
        TDATFields param;
        Attributes(node).text("field", param.Field).text("value", param.Value);
        options.last().Params.append(param);
    } else if (CatalogXml::isNamed(name, "ITEM")) {
        // An ITEM is kept only under a LIST field of the last option; otherwise it is ignored and
        // the walk goes on.
        if (!m_listField || options.isEmpty() || options.last().Fields.isEmpty())
            return true;
        TDatListItem item;
        Attributes(node).text("value", item.Value).text("name", item.Name);
        options.last().Fields.last().ListItems.append(item);
    }
    return true;
}

// Gives each catalog field the caption and layout of the first definition with
// the same id (trimmed, case of a to z ignored).
void copyFieldLayout(CatalogModel &model)
{
    // Only the first definition per key counts: ids "d1" and " D1 " both become "D1", and the
    // later one is ignored.
    QHash<QString, const TDataFields *> definitions;
    for (const TDataFields &definition : std::as_const(model.DataFields)) {
        const QString key = Text::upperAscii(Text::trim(definition.Id));
        if (!definitions.contains(key))
            definitions.insert(key, &definition);
    }
    if (definitions.isEmpty())
        return;
    // Catalog ids repeat: each distinct id is normalised once.
    QHash<QString, const TDataFields *> byId;
    // Misses are cached too: an id with no definition stores null, so it is normalised only once.
    auto definitionOf = [&](const QString &id) {
        auto it = byId.constFind(id);
        if (it == byId.cend())
            it = byId.insert(id, definitions.value(Text::upperAscii(Text::trim(id))));
        return it.value();
    };
    auto differs = [](const TDataFields &field, const TDataFields &definition) {
        return field.X != definition.X || field.Y != definition.Y || field.Width != definition.Width
            || field.Col != definition.Col || field.Row != definition.Row
            || field.Caption != definition.Caption;
    };
    for (TContactLensType &lensType : model.LensTypes) {
        for (qsizetype v = 0; v < lensType.Variations.size(); ++v) {
            const TDataArray &fields = std::as_const(lensType.Variations)[v].Fields;
            for (qsizetype f = 0; f < fields.size(); ++f) {
                const TDataFields *definition = definitionOf(fields[f].Id);
                // Lists shared between lens types are written to only when
                // something changes.
                if (!definition || !differs(fields[f], *definition))
                    continue;
                TDataFields &field = lensType.Variations[v].Fields[f];
                field.X = definition->X;
                field.Y = definition->Y;
                field.Width = definition->Width;
                field.Col = definition->Col;
                field.Row = definition->Row;
                field.Caption = definition->Caption;
            }
        }
    }
    // The writes above detached the lists they touched, so equal lists are shared again here.
    CatalogSharing().share(model.LensTypes);
}

} // namespace

// The three lists are cleared only once the file has loaded; LensTypes and the rest of the model
// are never cleared here.
bool load(const QString &fileName, const CatalogReader::Reporter &reporter, CatalogModel &model)
{
    pugi::xml_document document;
    if (!CatalogXml::load(fileName, document)) {
        reporter.errorMsg(
            Numbers::format(QStringLiteral("Error while loading the catalog-file (%s) !..."), { fileName }));
        return false;
    }
    reporter.opened();

    model.DataFields.clear();
    model.Options.clear();
    model.FieldLists.clear();

    Reader reader(model);
    CatalogXml::walk(
        document, [&](const pugi::xml_node &node) { return reader.element(node); },
        [&] { reporter.errorMsg(QStringLiteral("Error while parsing the catalog-file !...")); });
    // Runs even after the walk has reported a failing element, and load then still returns true.
    copyFieldLayout(model);
    return true;
}

} // namespace CatalogDefinitionReader
