#pragma once

#include "catalog/catalogrecords.h"

#include <QMultiHash>

// Lens types of one catalog repeat the same field ranges, materials and
// option lists many times over. Equal lists are made to share one copy
// (Qt's implicit sharing), which keeps a large catalog's model well below the
// size of its file. Writing to a shared list detaches it as usual.
class CatalogSharing
{
public:
    // Makes the lens type's lists share with equal lists seen before.
    void share(TContactLensType &lensType);
    void share(QList<TContactLensType> &lensTypes);

private:
    template <typename List> class Pool
    {
    public:
        void share(List &list);

    private:
        QMultiHash<size_t, List> m_lists;
    };

    Pool<TDataArray> m_fields;
    Pool<QList<TVariation>> m_variations;
    Pool<QList<TMaterialType>> m_materials;
    Pool<QStringList> m_options;
};
