#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OrbaDatabase;

// One row of `Materialien` as the wizards and the material assistant read it.
struct MaterialRow
{
    QString name;
    int typ = 0; // 1 rigid, 0 soft
    int order = 0;
    double nh = 0.0;
    QString description;
    QString usage;
    QString formula;
    int dk = 0;
    double weight = 0.0;
    int rockwell = 0;
    int shore = 0;
    bool uv = false;
    QString defaultColor;
    QString colors;
};

// One row of `MatSelection`.
struct MatCriterion
{
    bool soft = false;
    bool rgp = false;
    QString category;
    QString criteria;
};

// The lens materials and the criteria of the material assistant. Reached through
// OrbaDatabase::materials(); the print templates are read by the print side (PrintStore).
class MaterialStore
{
public:
    explicit MaterialStore(OrbaDatabase &db)
        : m_db(db)
    { }
    MaterialStore(const MaterialStore &) = delete;
    MaterialStore &operator=(const MaterialStore &) = delete;

    QList<MaterialRow> materials(int typ) const; // by Reihenfolge, then name
    std::optional<MaterialRow> material(const QString &name) const; // case-insensitive
    QList<MatCriterion> matCriteria(bool soft, const QString &category) const;
    // Names of the materials of `typ` whose column Crit<column> is non-zero, best first.
    QStringList materialsByCriterion(int typ, int column) const;

private:
    OrbaDatabase &m_db;
};
