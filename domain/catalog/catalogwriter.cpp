/*
 * Turns a CatalogModel into catalog XML and saves it. text builds a pugixml document from the top
 * down: Catalog with its Supplier and Address, one Article for each lens type whose name passes
 * the TypeFilter, the CLLensType template, and the three-level navigation. It then serializes the
 * document behind a hand-written declaration. write wraps text in a QSaveFile, so the target file
 * is replaced only when all of the content was written.
 */
#include "catalog/catalogwriter.h"

#include "catalog/catalogconfig.h"
#include "catalog/catalogreader.h"
#include "numbers.h"

#include <QSaveFile>

#include <pugixml.hpp>

#include <sstream>

namespace CatalogWriter {

namespace {

// A thin handle over a pugixml node. child appends a new element at the end and set appends an
// attribute; both can be chained, so the document's order is the order of the calls. Copies of an
// Element refer to the same node.
class Element
{
public:
    explicit Element(pugi::xml_node node)
        : m_node(node)
    { }

    Element child(const char *name) { return Element(m_node.append_child(name)); }
    Element &set(const char *name, const QString &value)
    {
        // The UTF-8 temporary lives until the end of the statement, and pugixml copies the value
        // into the document.
        m_node.append_attribute(name).set_value(value.toUtf8().constData());
        return *this;
    }
    Element &set(const char *name, const char *value)
    {
        m_node.append_attribute(name).set_value(value);
        return *this;
    }

private:
    pugi::xml_node m_node;
};

// Decimals a range bound carries at least: the field's digits for whole
// steps, else as many as the step needs (at most three).
int boundDecimals(const TDataFields &field)
{
    // Example: RoundTo 1 with Digits 2 gives 2 decimals. Any step below 1, zero included, goes to
    // decimalsOfStep instead.
    return field.RoundTo >= 1 ? field.Digits : Numbers::decimalsOfStep(field.RoundTo);
}

QString withSeparator(QString number)
{
    const QChar separator = Numbers::decimalSeparator();
    if (separator != u'.')
        number.replace(u'.', separator);
    return number;
}

// The bound with at least the given decimals and as many more as its value
// needs, so that it reads back unchanged.
QString boundText(double value, int decimals)
{
    return withSeparator(Numbers::fixedAtLeast(value, decimals));
}

void writeArticle(Element articles, const TContactLensType &lensType)
{
    Element article = articles.child("Article");
    article.set("id", lensType.Id).set("name", lensType.Name).set("descr", lensType.Descr);

    // When the lens type has no options, no Relationships element is written at all.
    if (!lensType.OptionalArticles.isEmpty()) {
        Element relationships = article.child("Relationships");
        for (const QString &id : lensType.OptionalArticles)
            relationships.child("Relationship").set("templateID", "optionalArticle").set("articleID", id);
    }

    Element features = article.child("Features");
    auto fixedEnum = [&](const char *templateId) {
        return features.child("FeatureEnum").set("templateID", templateId).set("deliveryTypeID", "BASIS");
    };
    fixedEnum("ArticleType").child("FeatureEnumItem").set("value", "contactlenses");
    fixedEnum("CLType").child("FeatureEnumItem").set("value", lensType.CLType);
    Element geometries = fixedEnum("CLGeom");
    const QStringList pieces = lensType.CLGeom.split(u';');
    // CLGeom ends each geometry with ';', so split leaves an empty last piece, which the loop
    // skips. "A;B;" gives items A and B, an empty CLGeom gives none, and any text after the last
    // ';' is dropped.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        geometries.child("FeatureEnumItem").set("value", pieces[i]);
    // The TRANSACTIONCODE enum is written even when neither flag is set; it then has no items.
    Element transactions = fixedEnum("TRANSACTIONCODE");
    if (lensType.WithReturn)
        transactions.child("FeatureEnumItem").set("value", "withReturn");
    if (lensType.WithoutReturn)
        transactions.child("FeatureEnumItem").set("value", "withoutReturn");

    for (const TVariation &variation : lensType.Variations) {
        for (const TDataFields &field : variation.Fields) {
            // Only a Kind of exactly "LIST" becomes an enum of item values. Every other kind, an
            // empty one included, is written as a value range.
            if (field.Kind == u"LIST") {
                Element list = features.child("FeatureEnum");
                list.set("templateID", field.Id).set("deliveryTypeID", variation.DeliveryTypeID);
                for (const TDatListItem &item : field.ListItems)
                    list.child("FeatureEnumItem").set("value", item.Value);
            } else {
                // Both bounds get the same minimum number of decimals, while the step is written
                // in its shortest form.
                const int decimals = boundDecimals(field);
                features.child("FeatureValue")
                    .set("templateID", field.Id)
                    .set("deliveryTypeID", variation.DeliveryTypeID)
                    .set("rangeMin", boundText(field.MinValue, decimals))
                    .set("rangeMax", boundText(field.MaxValue, decimals))
                    .set("rangeStep", withSeparator(Numbers::shortest(field.RoundTo)))
                    .set("includeZero", "false");
            }
        }
    }

    Element rangeFeatures = article.child("DeliveryRanges").child("DeliveryRange").child("Features");
    auto materialEnum = [&](const char *templateId) {
        return rangeFeatures.child("FeatureEnum")
            .set("templateID", templateId)
            .set("deliveryTypeID", "MATERIAL")
            .set("includeInOrder", "true");
    };
    // Each material gets its own Material enum, followed directly by its Color enum, so these
    // pairs interleave inside the one DeliveryRange. A material with no colours gets no Color
    // enum.
    for (const TMaterialType &material : lensType.Materials) {
        materialEnum("Material").child("FeatureEnumItem").set("value", material.Name);
        if (material.Colors.isEmpty())
            continue;
        Element colors = materialEnum("Color");
        for (const TMaterialColor &color : material.Colors) {
            // Captions are written, not names, with "Standard " put in front of the captions of
            // standard colours.
            colors.child("FeatureEnumItem")
                .set("value", color.IsStandard ? QStringLiteral("Standard ") + color.Caption : color.Caption);
        }
    }
}

} // namespace

QByteArray text(const CatalogModel &model, const QStringList &unvalidTypes)
{
    pugi::xml_document document;
    Element catalog(document.append_child("Catalog"));
    catalog.set("name", model.CatalogName).set("version", model.Version);

    const TAddress &address = model.Address;
    // The supplier's name attribute comes from the configured maker name, while address.Name goes
    // on the Address element.
    const QString maker = CatalogConfig::makerName();
    Element supplier = catalog.child("Supplier");
    supplier.set("supplierID", "")
        .set("name", maker)
        .set("vatID", address.VatID)
        .set("taxNo", address.TaxNo)
        .set("registration", address.Registration)
        .set("ceo", address.Ceo);
    supplier.child("Addresses")
        .child("Address")
        .set("label", "Mainaddress")
        .set("name", address.Name)
        .set("street", address.Street)
        .set("zip", address.Zip)
        .set("city", address.City)
        .set("isoCountryCode", address.IsoCountryCode)
        .set("phone", address.Phone)
        .set("fax", address.Fax)
        .set("email", address.Email);

    const CatalogReader::TypeFilter filter(unvalidTypes);
    Element articles = catalog.child("Articles");
    for (const TContactLensType &lensType : model.LensTypes) {
        if (filter.passes(lensType.Name))
            writeArticle(articles, lensType);
    }

    Element lensTypeTemplate = catalog.child("Templates")
                                   .child("FeatureTemplates")
                                   .child("FeatureTemplateEx")
                                   .set("templateID", "CLLensType");
    for (const QString &code : model.LensTypeTable)
        lensTypeTemplate.child("LabeledValue").set("value", code);

    // The navigation has three levels: the root folder, one folder for each navigation folder, and
    // one folder for each group inside it, where each group holds its items by article id.
    Element root = catalog.child("Navigation").child("NavigationFolder").set("label", model.Navigation.Label);
    for (const TNavigationFolders &folder : model.Navigation.Folders) {
        Element folderElement = root.child("NavigationFolder").set("label", folder.Label);
        for (const TNavigationItems &group : folder.Items) {
            Element groupElement = folderElement.child("NavigationFolder").set("label", group.Label);
            for (const TNavigationItemDescr &item : group.Items)
                groupElement.child("NavigationItem").set("articleID", item.ArticleID);
        }
    }

    std::ostringstream out;
    // Saved raw, without indentation and without pugixml's own declaration. The declaration,
    // followed by CRLF and a blank line, is put in front by hand, and a CRLF closes the text.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    QByteArray result("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n");
    result += QByteArray::fromStdString(out.str());
    result += "\r\n";
    return result;
}

bool write(
    const CatalogModel &model, const QStringList &unvalidTypes, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray content = text(model, unvalidTypes);
        // A short write skips commit, so the existing file stays as it was and QSaveFile discards
        // its temporary file when destroyed.
        if (file.write(content) == content.size() && file.commit())
            return true;
    }
    // error may be null; the message is then dropped, and only the false return reports the
    // failure.
    if (error) {
        *error = Numbers::format(QStringLiteral("Error while writing the catalog-file (%s): %s !..."),
            { fileName, file.errorString() });
    }
    return false;
}

} // namespace CatalogWriter
