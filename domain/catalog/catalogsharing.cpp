#include "catalog/catalogsharing.h"

#include <QHash>

namespace {

// The hashes look at the strings' storage, not their text: the reader hands
// out one string per distinct text, so equal lists hash alike. Lists that
// differ only in where their texts are stored still share once compared.
size_t hashOf(const TDataArray &fields)
{
    size_t seed = 0;
    for (const TDataFields &field : fields) {
        seed = qHashMulti(seed, field.Id.constData(), field.Kind.constData(), field.MinValue, field.MaxValue,
            field.RoundTo, field.ListItems.size());
    }
    return seed;
}

size_t hashOf(const QList<TVariation> &variations)
{
    size_t seed = 0;
    for (const TVariation &variation : variations)
        seed = qHashMulti(seed, variation.DeliveryTypeID.constData(), variation.Fields.constData());
    return seed;
}

size_t hashOf(const QList<TMaterialType> &materials)
{
    size_t seed = 0;
    for (const TMaterialType &material : materials)
        seed = qHashMulti(seed, material.Name.constData(), material.Colors.size());
    return seed;
}

size_t hashOf(const QStringList &list)
{
    size_t seed = 0;
    for (const QString &text : list)
        seed = qHashMulti(seed, text.constData());
    return seed;
}

} // namespace

template <typename List> void CatalogSharing::Pool<List>::share(List &list)
{
    if (list.isEmpty())
        return;
    const size_t key = hashOf(list);
    for (auto it = m_lists.constFind(key); it != m_lists.cend() && it.key() == key; ++it) {
        if (it.value() == list) {
            list = it.value();
            return;
        }
    }
    list.squeeze();
    m_lists.insert(key, list);
}

void CatalogSharing::share(TContactLensType &lensType)
{
    for (TVariation &variation : lensType.Variations)
        m_fields.share(variation.Fields);
    m_variations.share(lensType.Variations);
    m_materials.share(lensType.Materials);
    m_options.share(lensType.OptionalArticles);
}

void CatalogSharing::share(QList<TContactLensType> &lensTypes)
{
    for (TContactLensType &lensType : lensTypes)
        share(lensType);
}
