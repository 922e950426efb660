/*
 * Maps catalog template ids to short field names through a fixed table. A hash index keyed by each
 * id's UTF-8 bytes answers lookups, so both find overloads return pointers to the same rows; the
 * QString overload converts to UTF-8 and hands over to the string_view one. Table and index are
 * function-local statics, built once on first use, so the returned row pointers stay valid for the
 * rest of the program.
 */
#include "catalog/catalogtemplates.h"

#include "catalog/catalogxml.h"

#include <QByteArray>
#include <QList>

#include <unordered_map>

namespace CatalogTemplates {

namespace {

// Searched from the first row; keys compared exactly, with case.
const QList<Row> &rows()
{
    // Several ids share one short field name: "Cylinder" and "DioptreSteap" both give dptst, and
    // "Radius1Steap" and "2. Radius 90°" both give r11. Lookup only goes from id to name, so these
    // shared names never conflict.
    static const QList<Row> table {
        { QStringLiteral("RadiusBasecurve"), QStringLiteral("r0") },
        { QStringLiteral("Diameter"), QStringLiteral("dg") },
        { QStringLiteral("Excentricity"), QStringLiteral("eps") },
        { QStringLiteral("Sphere"), QStringLiteral("dptfl") },
        { QStringLiteral("Cylinder"), QStringLiteral("dptst") },
        { QStringLiteral("AxisCylinder"), QStringLiteral("a") },
        { QStringLiteral("RadiusBaseCurve2"), QStringLiteral("r01") },
        { QStringLiteral("AxisComplete"), QStringLiteral("ag") },
        { QStringLiteral("DioptreSteap"), QStringLiteral("dptst") },
        { QStringLiteral("Radius1Flat"), QStringLiteral("r1fl") },
        { QStringLiteral("BackOpticDiameter"), QStringLiteral("d0") },
        { QStringLiteral("Prism"), QStringLiteral("prs") },
        { QStringLiteral("_prsl"), QStringLiteral("prsl") },
        { QStringLiteral("Radius2Flat"), QStringLiteral("r2fl") },
        { QStringLiteral("BackOpticDiameter1"), QStringLiteral("d1") },
        { QStringLiteral("Radius3Flat"), QStringLiteral("r3fl") },
        { QStringLiteral("BackOpticDiameter2"), QStringLiteral("d2") },
        { QStringLiteral("BackOpticDiameter3"), QStringLiteral("d3") },
        { QStringLiteral("OvalOpticZone"), QStringLiteral("dv1") },
        { QStringLiteral("1. Radius 180\u00b0"), QStringLiteral("r02") },
        { QStringLiteral("1. Radius 270\u00b0"), QStringLiteral("r03") },
        { QStringLiteral("2. Radius 90\u00b0"), QStringLiteral("r11") },
        { QStringLiteral("2. Radius 180\u00b0"), QStringLiteral("r12") },
        { QStringLiteral("2. Radius 270\u00b0"), QStringLiteral("r13") },
        { QStringLiteral("3. Radius 180\u00b0"), QStringLiteral("r21") },
        { QStringLiteral("3. Radius 270\u00b0"), QStringLiteral("r22") },
        { QStringLiteral("Radius1Steap"), QStringLiteral("r11") },
        { QStringLiteral("Radius2Steap"), QStringLiteral("r21") },
        { QStringLiteral("Radius3Steap"), QStringLiteral("r31") },
        { QStringLiteral("Excentricity90"), QStringLiteral("eps1") },
        { QStringLiteral("Excentricity180"), QStringLiteral("eps2") },
        { QStringLiteral("Excentricity270"), QStringLiteral("eps3") },
        { QStringLiteral("lob"), QStringLiteral("lob") },
        { QStringLiteral("aflm"), QStringLiteral("aflm") },
        { QStringLiteral("CorneoSkleralProfils"), QStringLiteral("csp") },
        { QString(), QStringLiteral("none") },
    };
    return table;
}

using Index = std::unordered_map<std::string, const Row *, CatalogXml::Utf8Hash, std::equal_to<>>;

// Keys are UTF-8 std::strings, and the transparent equality together with the hash type lets find
// take a string_view without first building a std::string.
const Index &byUtf8()
{
    static const auto index = [] {
        Index map;
        // emplace keeps the first row when a key repeats, which matches a search that starts from
        // the first row.
        for (const Row &row : rows())
            map.emplace(row.templateId.toStdString(), &row);
        return map;
    }();
    return index;
}

} // namespace

const Row *find(std::string_view templateId)
{
    const auto &index = byUtf8();
    // Comparison is byte-exact, so an id that differs only in case or trailing spaces misses and
    // yields nullptr.
    const auto it = index.find(templateId);
    return it == index.end() ? nullptr : it->second;
}

const Row *find(const QString &templateId)
{
    // The view borrows utf8's bytes only for the call; the result points into the static table,
    // not into utf8.
    const QByteArray utf8 = templateId.toUtf8();
    return find(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace CatalogTemplates
