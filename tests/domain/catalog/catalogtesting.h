#pragma once

#include "catalog/catalogconfig.h"
#include "catalog/catalogreader.h"
#include "catalog/catalogwriter.h"
#include "catalog/txmlcatalog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Failures show a model as the catalog text the writer makes of it.
inline void PrintTo(const CatalogModel &model, std::ostream *out)
{
    *out << CatalogWriter::text(model, {}).toStdString();
}

// Writes small catalog and definition files into a temporary folder and
// counts the catalog's messages.
class CatalogFiles
{
public:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A catalog set up the way the workbench sets it up, with its messages recorded.
struct RecordingCatalog
{
    TXMLCatalog catalog;
    QStringList errors;
    QStringList loads;

    RecordingCatalog()
    {
        QObject::connect(&catalog, &TXMLCatalog::OnError, [this] { errors.append(catalog.errorMsg()); });
        QObject::connect(&catalog, &TXMLCatalog::OnLoad, [this] { loads.append(catalog.loadMsg()); });
        catalog.setNavigationRoot(CatalogConfig::navigationRoot());
        catalog.setUnvalidTypes(CatalogConfig::unvalidTypes());
        catalog.setValidFolders(CatalogConfig::validFolders());
        catalog.setSeparator(u'.');
    }
};

// The body of a catalog file around the given Articles content.
inline QByteArray catalogXml(const QByteArray &articles, const QByteArray &rest = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Catalog name=\"Test\" version=\"1\"><Articles>"
        + articles + "</Articles>" + rest + "</Catalog>";
}

// One contact-lens article with the given features (inside Features) and
// delivery-range features.
inline QByteArray lensArticle(const QByteArray &id, const QByteArray &name, const QByteArray &features = {},
    const QByteArray &rangeFeatures = {}, const QByteArray &extra = {})
{
    return "<Article id=\"" + id + "\" name=\"" + name + "\" descr=\"d\">" + extra
        + "<Features><FeatureEnum templateID=\"ArticleType\" deliveryTypeID=\"BASIS\">"
          "<FeatureEnumItem value=\"contactlenses\"/></FeatureEnum>"
        + features + "</Features><DeliveryRanges><DeliveryRange><Features>" + rangeFeatures
        + "</Features></DeliveryRange></DeliveryRanges></Article>";
}

// A CLLensType template with the given codes.
inline QByteArray lensTypeTemplate(const QList<QByteArray> &codes)
{
    QByteArray xml = "<Templates><FeatureTemplates><FeatureTemplateEx templateID=\"CLLensType\">";
    for (const QByteArray &code : codes)
        xml += "<LabeledValue value=\"" + code + "\"/>";
    return xml + "</FeatureTemplateEx></FeatureTemplates></Templates>";
}
