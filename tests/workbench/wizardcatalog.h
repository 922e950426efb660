#pragma once

#include "../domain/catalog/catalogtesting.h"

// The shipped catalog and field definitions, loaded the way the workbench loads them.
struct ShippedCatalog : RecordingCatalog
{
    ShippedCatalog()
    {
        catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
        catalog.setDefinitionFile(QStringLiteral(ORBA_DATA_DIR "/datafields.xml"));
    }
};

// A range feature of a catalog article.
inline QByteArray rangeFeature(const QByteArray &id, const QByteArray &variant, const QByteArray &min,
    const QByteArray &max, const QByteArray &step)
{
    return "<FeatureValue templateID=\"" + id + "\" deliveryTypeID=\"" + variant + "\" rangeMin=\"" + min
        + "\" rangeMax=\"" + max + "\" rangeStep=\"" + step + "\" includeZero=\"false\"/>";
}
