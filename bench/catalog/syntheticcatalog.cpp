/*
 * Builds an in-memory catalog XML with a requested number of articles. generate writes the header,
 * the supplier and the lens-type template, then emits articles design by design through article.
 * Each article is filled from a Kind (a name suffix and its range templates) and from the rigid or
 * soft material list. The article count is the loop's only stop, so the last design may be cut
 * short. The groups recorded along the way are written afterwards as the navigation tree, so it
 * lists exactly the ids that were made.
 */
#include "syntheticcatalog.h"

#include <QList>
#include <QString>

namespace SyntheticCatalog {

namespace {

// One lens kind. The suffix is appended to the design label to name the article, and the suffix
// without its first character gives the CLGeom value; templates are the range fields the article
// gets in each delivery variation.
struct Kind
{
    const char *suffix; // empty: the bare spherical article
    QList<const char *> templates;
};

// Seven kinds, so a complete rigid design makes seven articles, in this order.
const QList<Kind> rigidKinds {
    { "", { "RadiusBasecurve", "Diameter", "Sphere" } },
    { "-RT", { "RadiusBasecurve", "Diameter", "Sphere", "Excentricity" } },
    { "-BT",
        { "RadiusBasecurve", "RadiusBaseCurve2", "Diameter", "Sphere", "DioptreSteap", "AxisComplete" } },
    { "-BTX",
        { "RadiusBasecurve", "RadiusBaseCurve2", "Diameter", "Sphere", "Cylinder", "AxisCylinder",
            "AxisComplete" } },
    { "-VPT", { "RadiusBasecurve", "Diameter", "Sphere", "Cylinder", "AxisCylinder", "Prism" } },
    { "-BTC",
        { "RadiusBasecurve", "RadiusBaseCurve2", "Diameter", "Sphere", "DioptreSteap", "AxisComplete" } },
    { "-MAC", { "RadiusBasecurve", "Diameter", "Sphere", "Cylinder", "AxisCylinder" } },
};

// The kind with a leading space instead of a hyphen is the one that also gets the NahWirkungszone
// list in article.
const QList<Kind> softKinds {
    { "", { "RadiusBasecurve", "Diameter", "Sphere" } },
    { "-TO", { "RadiusBasecurve", "Diameter", "Sphere", "Cylinder", "AxisCylinder" } },
    { " MULTI", { "RadiusBasecurve", "Diameter", "Sphere" } },
};

struct Material
{
    const char *name;
    QList<const char *> colors;
};

const QList<Material> rigidMaterials {
    { "Fluorat 30", { "Standard klar", "blau", "grün" } },
    { "Fluorat 60", { "klar", "Standard blau", "grau" } },
    { "Fluorat 92", { "Standard blau", "klar" } },
};

const QList<Material> softMaterials {
    { "Hydrogel 55", { "Standard klar", "hellblau" } },
    { "Silikon-Hydrogel 46", { "hellblau" } },
};

// A rigid article links the first 3 + seed % 5 of these, which is between three and all seven, so
// the index never passes the list.
const QList<const char *> options { "IA_VOZ", "IA_PRS", "IA_MTR", "IA_STK", "IA_TM", "IA_PVEN", "IA_SGR" };

// Fixed two decimals, so 6.8 is written as 6.80.
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// Appends one Article element to out. seed is the article's running number and sets its ranges,
// its count of optional articles, and whether a rigid article gets the oval optic zone list.
void article(
    QByteArray &out, const QByteArray &id, const QByteArray &name, bool soft, const Kind &kind, int seed)
{
    out += "    <Article id=\"" + id + "\" name=\"" + name + "\" descr=\"" + name
        + (soft ? " weiche Linse für den Tagesgebrauch" : " formstabile Linse, gefertigt nach Maß") + "\">\n";
    if (!soft) {
        out += "      <Relationships>\n";
        for (int i = 0; i < 3 + seed % 5; ++i)
            out += "        <Relationship templateID=\"optionalArticle\" articleID=\""
                + QByteArray(options[i]) + "\"/>\n";
        out += "      </Relationships>\n";
    }
    out += "      <Features>\n";
    auto enumFeature
        = [&](const char *templateId, const QList<QByteArray> &values, const char *deliveryType) {
              out += "        <FeatureEnum templateID=\"" + QByteArray(templateId) + "\" deliveryTypeID=\""
                  + deliveryType + "\">\n";
              for (const QByteArray &value : values)
                  out += "          <FeatureEnumItem value=\"" + value + "\"/>\n";
              out += "        </FeatureEnum>\n";
          };
    // "-BTX" gives BTX, " MULTI" gives MULTI once the space is trimmed, and the empty suffix gives
    // SPH.
    const QByteArray geometry = kind.suffix[0] ? QByteArray(kind.suffix).mid(1).trimmed() : QByteArray("SPH");
    enumFeature("ArticleType", { "contactlenses" }, "BASIS");
    enumFeature("CLType", { soft ? "soft" : "hard" }, "BASIS");
    enumFeature("CLGeom", { geometry }, "BASIS");
    enumFeature("TRANSACTIONCODE", { "withReturn", "withoutReturn" }, "BASIS");
    for (const char *variation : { "BASIS", "INDIV" }) {
        // INDIV ranges start 0.5 lower and end 0.5 higher than BASIS: for seed 3, BASIS runs 6.80
        // to 9.30 and INDIV 6.30 to 9.80.
        const double widen = variation[0] == 'I' ? 0.5 : 0;
        for (const char *templateId : kind.templates) {
            const double low = 6.5 + (seed % 7) * 0.1 - widen;
            out += "        <FeatureValue templateID=\"" + QByteArray(templateId) + "\" deliveryTypeID=\""
                + variation + "\" rangeMin=\"" + number(low) + "\" rangeMax=\""
                + number(low + 2.5 + 2 * widen) + "\" rangeStep=\"0.05\" includeZero=\"false\"/>\n";
        }
        // The extra list is written inside the variation loop, so it appears in BASIS and INDIV
        // alike; a rigid article gets it only when seed is a multiple of three.
        if (soft && kind.suffix[0] == ' ')
            enumFeature("NahWirkungszone", { "A", "B", "C" }, variation);
        else if (!soft && seed % 3 == 0)
            enumFeature("OvalOpticZone", { "Standard", "oval 0.4", "oval 0.8" }, variation);
    }
    out += "      </Features>\n      <DeliveryRanges>\n        <DeliveryRange>\n          <Features>\n";
    // One delivery range holding a Material enum followed by its Color enum for each material.
    for (const Material &material : soft ? softMaterials : rigidMaterials) {
        out += "            <FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\" "
               "includeInOrder=\"true\">\n"
               "              <FeatureEnumItem value=\""
            + QByteArray(material.name)
            + "\"/>\n            </FeatureEnum>\n"
              "            <FeatureEnum templateID=\"Color\" deliveryTypeID=\"MATERIAL\" "
              "includeInOrder=\"true\">\n";
        for (const char *color : material.colors)
            out += "              <FeatureEnumItem value=\"" + QByteArray(color) + "\"/>\n";
        out += "            </FeatureEnum>\n";
    }
    out += "          </Features>\n        </DeliveryRange>\n      </DeliveryRanges>\n    </Article>\n";
}

} // namespace

QByteArray generate(int articles)
{
    QByteArray out;
    // About 4,200 bytes per article, so the appends rarely regrow the buffer; the figure is an
    // estimate, not a limit.
    out.reserve(qsizetype(articles) * 4200);
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- synthetischer Katalog -->\n"
           "<Catalog name=\"Synthetischer Katalog\" version=\"1\">\n"
           "  <Supplier vatID=\"DE1\" taxNo=\"1\" registration=\"HRB 1\" ceo=\"N. N.\"><Addresses>"
           "<Address label=\"Mainaddress\" name=\"Velmo Dodavuvorivad GmbH\" street=\"Am Kreuzgraben 14\" "
           "zip=\"37083\" city=\"Göttingen\" isoCountryCode=\"DE\"/></Addresses></Supplier>\n"
           "  <Templates><FeatureTemplates><FeatureTemplateEx templateID=\"CLLensType\">";
    for (const char *code : { "RT", "BT", "BTX", "VPT", "BTC", "MAC", "TO", "TX", "MULT" })
        out += "<LabeledValue value=\"" + QByteArray(code) + "\"/>";
    out += "</FeatureTemplateEx></FeatureTemplates></Templates>\n  <Articles>\n";

    // Designs of seven rigid or three soft articles, three rigid to two soft.
    struct Group
    {
        QByteArray label;
        bool soft;
        QList<QByteArray> ids;
    };
    QList<Group> groups;
    int made = 0;
    // The count is checked before each article, so the last group may hold fewer kinds than its
    // design; a zero or negative count makes no groups.
    for (int design = 0; made < articles; ++design) {
        // A design % 5 of 3 or 4 is soft: designs 0 to 2 make 21 rigid articles and designs 3 and
        // 4 make 6 soft ones, 27 per five designs.
        const bool soft = design % 5 >= 3;
        const QList<Kind> &kinds = soft ? softKinds : rigidKinds;
        Group group { (soft ? "Aqua " : "Kera ") + QByteArray::number(design), soft, {} };
        for (const Kind &kind : kinds) {
            if (made == articles)
                break;
            // Ids follow the running count from 100000, so they are unique, and the same count
            // serves as the article's seed.
            const QByteArray id = QByteArray::number(100000 + made);
            article(out, id, group.label + kind.suffix, soft, kind, made);
            group.ids.append(id);
            ++made;
        }
        groups.append(group);
    }
    out += "  </Articles>\n  <Navigation>\n    <NavigationFolder label=\"Unser Angebot\">\n";
    // Each group goes into the folder of its kind. The folder starting with Z is never skipped,
    // but the break below leaves it holding only the first group.
    for (const char *folder : { "formstabile Dodavuvorivad", "Weiche Dodavuvorivad", "Zubehör" }) {
        out += "      <NavigationFolder label=\"" + QByteArray(folder) + "\">\n";
        const bool softFolder = folder[0] == 'W';
        for (const Group &group : groups) {
            if (group.soft != softFolder && folder[0] != 'Z')
                continue;
            out += "        <NavigationFolder label=\"" + group.label + "\">\n";
            for (const QByteArray &id : group.ids)
                out += "          <NavigationItem articleID=\"" + id + "\"/>\n";
            out += "        </NavigationFolder>\n";
            if (folder[0] == 'Z')
                break;
        }
        out += "      </NavigationFolder>\n";
    }
    out += "    </NavigationFolder>\n  </Navigation>\n</Catalog>\n";
    return out;
}

} // namespace SyntheticCatalog
