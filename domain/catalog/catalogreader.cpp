#include "catalog/catalogreader.h"

#include "catalog/catalogconfig.h"
#include "catalog/catalogsharing.h"
#include "catalog/catalogtemplates.h"
#include "catalog/catalogxml.h"
#include "numbers.h"
#include "text.h"

#include <QCollator>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace CatalogReader {

TypeFilter::TypeFilter(const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString normalized = Text::upperAscii(Text::trim(entry));
        if (normalized.isEmpty())
            continue;
        m_empty = false;
        const char16_t first = normalized.front().unicode();
        if (first < m_byFirstAscii.size())
            m_byFirstAscii[first].append(normalized);
        else
            m_otherEntries.append(normalized);
    }
}

namespace {

// True when the text, with a to z upper-cased, starts with the upper-case entry.
bool startsWithUpper(QStringView text, const QString &entry)
{
    if (text.size() < entry.size())
        return false;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        if (Text::upperAscii(text[i]) != entry[i])
            return false;
    }
    return true;
}

} // namespace

bool TypeFilter::passes(const QString &name) const
{
    if (m_empty)
        return true;
    // Every article name passes through here: compare in place rather than
    // building the trimmed, upper-cased copy.
    const QStringView text = Text::trimmed(name);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = Text::upperAscii(text[i]).unicode();
        // The few entries that start beyond ASCII are tried wherever the name does.
        const QStringList &entries = c < m_byFirstAscii.size() ? m_byFirstAscii[c] : m_otherEntries;
        for (const QString &entry : entries) {
            if (startsWithUpper(text.sliced(i), entry))
                return false;
        }
    }
    return true;
}

namespace {

constexpr qsizetype maxCodeLength = 255;

enum class Element
{
    Other,
    Catalog,
    Supplier,
    Address,
    Article,
    Relationships,
    Relationship,
    Features,
    FeatureEnum,
    FeatureEnumItem,
    FeatureValue,
    DeliveryRanges,
    DeliveryRange,
    Templates,
    FeatureTemplates,
    FeatureTemplateEx,
    LabeledValue,
    Navigation,
    NavigationFolder,
    NavigationItem,
};

// True when the name has the length of the upper-case word and, with a to z
// upper-cased, its letters. Clearing bit 0x20 upper-cases a to z and turns no
// other byte into a letter.
bool isWord(const char *name, size_t length, std::string_view upperWord)
{
    if (length != upperWord.size())
        return false;
    for (size_t i = 0; i < length; ++i) {
        if ((name[i] & ~0x20) != upperWord[i])
            return false;
    }
    return true;
}

// True when the text is exactly the given one. Kept inline: for names this
// short a call into the C library costs more than the comparison.
bool isText(const char *text, std::string_view expected)
{
    for (const char c : expected) {
        if (*text++ != c)
            return false;
    }
    return *text == 0;
}

Element elementOf(const char *name)
{
    struct Known
    {
        std::string_view upperName;
        Element element;
    };
    // Grouped by the upper-cased first letter, most frequent first; letters only.
    static constexpr Known a[] = { { "ARTICLE", Element::Article }, { "ADDRESS", Element::Address } };
    static constexpr Known c[] = { { "CATALOG", Element::Catalog } };
    static constexpr Known d[]
        = { { "DELIVERYRANGE", Element::DeliveryRange }, { "DELIVERYRANGES", Element::DeliveryRanges } };
    static constexpr Known f[] = {
        { "FEATUREVALUE", Element::FeatureValue },
        { "FEATUREENUMITEM", Element::FeatureEnumItem },
        { "FEATUREENUM", Element::FeatureEnum },
        { "FEATURES", Element::Features },
        { "FEATURETEMPLATEEX", Element::FeatureTemplateEx },
        { "FEATURETEMPLATES", Element::FeatureTemplates },
    };
    static constexpr Known l[] = { { "LABELEDVALUE", Element::LabeledValue } };
    static constexpr Known n[] = { { "NAVIGATIONITEM", Element::NavigationItem },
        { "NAVIGATIONFOLDER", Element::NavigationFolder }, { "NAVIGATION", Element::Navigation } };
    static constexpr Known r[]
        = { { "RELATIONSHIP", Element::Relationship }, { "RELATIONSHIPS", Element::Relationships } };
    static constexpr Known s[] = { { "SUPPLIER", Element::Supplier } };
    static constexpr Known t[] = { { "TEMPLATES", Element::Templates } };

    const size_t length = std::strlen(name);
    auto match = [name, length](const auto &candidates) {
        for (const Known &k : candidates) {
            if (isWord(name, length, k.upperName))
                return k.element;
        }
        return Element::Other;
    };
    switch (name[0] & ~0x20) {
    case 'A':
        return match(a);
    case 'C':
        return match(c);
    case 'D':
        return match(d);
    case 'F':
        return match(f);
    case 'L':
        return match(l);
    case 'N':
        return match(n);
    case 'R':
        return match(r);
    case 'S':
        return match(s);
    case 'T':
        return match(t);
    default:
        return Element::Other;
    }
}

// The template ids of FEATUREENUM and FEATURETEMPLATEEX that the reader acts on.
enum class Template
{
    Other,
    ArticleType,
    ClType,
    ClGeom,
    TransactionCode,
    ListFeature,
    Material,
    Color,
    ClLensType
};

// The template named by the id, compared with a to z upper-cased.
Template templateOf(const char *id)
{
    struct Known
    {
        std::string_view upperId; // letters only
        Template kind;
    };
    static constexpr Known known[] = {
        { "MATERIAL", Template::Material },
        { "COLOR", Template::Color },
        { "ARTICLETYPE", Template::ArticleType },
        { "CLTYPE", Template::ClType },
        { "CLGEOM", Template::ClGeom },
        { "TRANSACTIONCODE", Template::TransactionCode },
        { "OVALOPTICZONE", Template::ListFeature },
        { "NAHWIRKUNGSZONE", Template::ListFeature },
        { "NEARPROFILE", Template::ListFeature },
        { "BASECURVETYPE", Template::ListFeature },
        { "CORNEOSKLERALPROFILS", Template::ListFeature },
        { "PROTYPE", Template::ListFeature },
        { "CLLENSTYPE", Template::ClLensType },
    };
    const size_t length = std::strlen(id);
    for (const Known &k : known) {
        if (isWord(id, length, k.upperId))
            return k.kind;
    }
    return Template::Other;
}

// One QString per distinct text of a load, so that the many fields, variations
// and colours that repeat a text share its storage.
class Interner
{
public:
    const QString &asWritten(const char *utf8) { return m_asWritten.lookup(utf8, false); }
    const QString &upper(const char *utf8) { return m_upper.lookup(utf8, true); }

private:
    class Map
    {
    public:
        const QString &lookup(const char *utf8, bool upper)
        {
            // Neighbouring elements mostly repeat the text asked for last
            // (a delivery type, a template id): that costs no hashing.
            if (m_last && isText(utf8, m_last->first))
                return m_last->second;
            const std::string_view key(utf8);
            auto it = m_map.find(key);
            if (it == m_map.end()) {
                const QString value = CatalogXml::text(utf8);
                it = m_map.emplace(std::string(key), upper ? Text::upperAscii(value) : value).first;
            }
            m_last = &*it; // nodes stay where they are while the map grows
            return it->second;
        }

    private:
        std::unordered_map<std::string, QString, CatalogXml::Utf8Hash, std::equal_to<>> m_map;
        const std::pair<const std::string, QString> *m_last = nullptr;
    };

    Map m_asWritten;
    Map m_upper;
};

// What the reader knows of the article it is in: the context that each
// ARTICLE starts afresh. Texts point into the document or into the interner.
struct ArticleContext
{
    bool inArticle = false;
    bool relationshipsSeen = false;
    bool featuresSeen = false;
    bool enumSeen = false;
    bool rangesSeen = false;
    bool rangeSeen = false;
    bool templatesSeen = false;
    bool featureTemplatesSeen = false;
    bool templateExSeen = false;
    QString name;
    const char *id = "";
    const char *descr = "";
    // The texts of the last FeatureEnum or FeatureTemplateEx, upper-cased
    // only when a list item needs them.
    const char *templateId = "";
    Template templateKind = Template::Other;
    const char *deliveryTypeId = "";
    const QString *upperTemplateId = nullptr;
    const QString *upperDeliveryTypeId = nullptr;
    QStringList optionalArticles;
    qsizetype lensType = -1; // the lens type this article created
    std::string clGeom; // of that lens type, given to it when it is finished
};

const QString editKind = QStringLiteral("EDIT");
const QString listKind = QStringLiteral("LIST");

TVariation &variationOf(QList<TVariation> &variations, const QString &deliveryTypeId)
{
    for (TVariation &variation : variations) {
        if (variation.DeliveryTypeID == deliveryTypeId)
            return variation;
    }
    TVariation &variation = variations.emplace_back();
    variation.DeliveryTypeID = deliveryTypeId;
    variation.Fields.reserve(8);
    return variation;
}

// The list field with the id, appended when the variation has none.
TDataFields &listFieldOf(TVariation &variation, const QString &templateId)
{
    for (TDataFields &field : variation.Fields) {
        if (field.Id == templateId)
            return field;
    }
    TDataFields &field = variation.Fields.emplace_back();
    field.Id = templateId;
    const CatalogTemplates::Row *row = CatalogTemplates::find(templateId);
    field.DatField = row ? row->datField : templateId;
    field.Kind = listKind;
    return field;
}

// The range field of a FeatureValue, taken whole or not at all: a field with
// half its bounds would accept values the maker does not deliver.
std::optional<TDataFields> rangeField(CatalogXml::Attributes &attributes, const CatalogTemplates::Row &row)
{
    TDataFields field;
    field.Id = row.templateId;
    field.DatField = row.datField;
    field.Kind = editKind;
    const bool whole = attributes.decimal("rangeMin", field.MinValue)
                           .decimal("rangeMax", field.MaxValue)
                           .decimal("rangeStep", field.RoundTo)
                           .ok();
    return whole ? std::optional(field) : std::nullopt;
}

class Reader
{
public:
    Reader(const Settings &settings, const Reporter &reporter, CatalogModel &model)
        : m_settings(settings)
        , m_reporter(reporter)
        , m_model(model)
        , m_filter(settings.unvalidTypes)
        , m_excludedCodes(CatalogConfig::excludedLensTypeWords())
    { }

    // Handles one element; false when it failed.
    bool element(const pugi::xml_node &node);
    void elementFailed() { m_reporter.errorMsg(QStringLiteral("Error while parsing the catalog-file !...")); }
    // What follows the walk: the last lens type is finished, the navigation
    // entries named and the lens-type names split.
    void finish();

private:
    bool article(const pugi::xml_node &node);
    void featureEnum(const pugi::xml_node &node);
    void featureTemplateEx(const pugi::xml_node &node);
    void address(const pugi::xml_node &node);
    void supplier(const pugi::xml_node &node);
    void relationship(const pugi::xml_node &node);
    void articleEnumItem(const pugi::xml_attribute &value);
    void lensTypeItem();
    void rangeEnumItem(const pugi::xml_attribute &value);
    void color(TContactLensType &lensType, const char *value);
    bool featureValue(const pugi::xml_node &node);
    void labeledValue(const pugi::xml_node &node);
    void navigation();
    bool navigationFolder(const pugi::xml_node &node);
    void classifyFolder(const pugi::xml_node &node);
    bool navigationItem(const pugi::xml_node &node);
    void finishLensType();
    void includeArticleNames();
    void sortTypesAndVariations();

    void setTemplate(const char *id)
    {
        m_article.templateId = id;
        m_article.upperTemplateId = nullptr;
        m_article.templateKind = templateOf(id);
    }
    TContactLensType *currentLensType()
    {
        return m_article.lensType < 0 ? nullptr : &m_model.LensTypes[m_article.lensType];
    }
    // The lens type that the features of the article go to; null when they
    // go nowhere.
    TContactLensType *featuresLensType()
    {
        if (!m_article.inArticle || !m_article.featuresSeen || !m_article.enumSeen)
            return nullptr;
        return currentLensType();
    }
    bool isRootLabel(const pugi::xml_node &node) const
    {
        const pugi::xml_attribute label = CatalogXml::Attributes(node).find("label");
        return label && CatalogXml::text(label.value()) == m_settings.navigationRoot;
    }

    const Settings &m_settings;
    const Reporter &m_reporter;
    CatalogModel &m_model;
    const TypeFilter m_filter;
    const QStringList m_excludedCodes;
    Interner m_strings;
    CatalogSharing m_sharing;

    ArticleContext m_article;

    // Navigation context.
    bool m_navigationSeen = false;
    bool m_rootFound = false;
    bool m_firstLevelFolder = false;
    bool m_itemGroup = false;
    bool m_folderGroup = false;
    pugi::xml_node m_lastFolder;
    pugi::xml_node m_lastGroup;
    // An item is taken when a lens type read before it has its id, and named
    // after the last lens type with that id, wherever it stands: both are
    // settled once all lens types are in.
    struct NavigationItem
    {
        qsizetype folder;
        qsizetype group;
        const char *articleId; // in the document, which outlives the items
        qsizetype lensTypesBefore;
    };
    std::vector<NavigationItem> m_navigationItems;
};

bool Reader::element(const pugi::xml_node &node)
{
    switch (elementOf(node.name())) {
    case Element::Article:
        return article(node);
    case Element::Relationships:
        m_article.relationshipsSeen = true;
        break;
    case Element::Features:
        m_article.featuresSeen = true;
        break;
    case Element::FeatureEnum:
        featureEnum(node);
        break;
    case Element::DeliveryRanges:
        m_article.rangesSeen = true;
        break;
    case Element::DeliveryRange:
        m_article.rangeSeen = true;
        break;
    case Element::Templates:
        m_article.templatesSeen = true;
        break;
    case Element::FeatureTemplates:
        m_article.featureTemplatesSeen = true;
        break;
    case Element::FeatureTemplateEx:
        featureTemplateEx(node);
        break;
    case Element::Catalog:
        CatalogXml::Attributes(node).text("name", m_model.CatalogName).text("version", m_model.Version);
        break;
    case Element::Address:
        address(node);
        break;
    case Element::Supplier:
        supplier(node);
        break;
    case Element::Relationship:
        relationship(node);
        break;
    case Element::FeatureEnumItem: {
        const pugi::xml_attribute value = CatalogXml::Attributes(node).find("value");
        articleEnumItem(value);
        rangeEnumItem(value);
        break;
    }
    case Element::FeatureValue:
        return featureValue(node);
    case Element::LabeledValue:
        labeledValue(node);
        break;
    case Element::Navigation:
        navigation();
        break;
    case Element::NavigationFolder:
        return navigationFolder(node);
    case Element::NavigationItem:
        return navigationItem(node);
    case Element::Other:
        break;
    }
    return true;
}

bool Reader::article(const pugi::xml_node &node)
{
    finishLensType();
    m_article = ArticleContext();
    CatalogXml::Attributes attributes(node);
    m_article.id = attributes.find("id").value();
    const pugi::xml_attribute name = attributes.find("name");
    m_article.name = CatalogXml::text(name.value());
    m_article.descr = attributes.find("descr").value();
    m_reporter.loadMsg(QStringLiteral("Loading article [") + m_article.name + QStringLiteral("] ..."));

    m_article.inArticle = name && m_filter.passes(m_article.name);
    return bool(name);
}

void Reader::featureEnum(const pugi::xml_node &node)
{
    m_article.enumSeen = true;
    CatalogXml::Attributes attributes(node);
    if (const pugi::xml_attribute id = attributes.find("templateID"))
        setTemplate(id.value());
    if (const pugi::xml_attribute type = attributes.find("deliveryTypeID")) {
        m_article.deliveryTypeId = type.value();
        m_article.upperDeliveryTypeId = nullptr;
    }
}

void Reader::featureTemplateEx(const pugi::xml_node &node)
{
    if (const pugi::xml_attribute id = CatalogXml::Attributes(node).find("templateID"))
        setTemplate(id.value());
    m_article.templateExSeen = true;
}

void Reader::address(const pugi::xml_node &node)
{
    const pugi::xml_attribute label = CatalogXml::Attributes(node).find("label");
    if (!label || !isText(label.value(), "Mainaddress"))
        return;
    TAddress &address = m_model.Address;
    CatalogXml::Attributes(node)
        .text("name", address.Name)
        .text("street", address.Street)
        .text("zip", address.Zip)
        .text("city", address.City)
        .text("isoCountryCode", address.IsoCountryCode)
        .text("phone", address.Phone)
        .text("fax", address.Fax)
        .text("email", address.Email);
}

void Reader::supplier(const pugi::xml_node &node)
{
    TAddress &address = m_model.Address;
    CatalogXml::Attributes(node)
        .text("vatID", address.VatID)
        .text("taxNo", address.TaxNo)
        .text("registration", address.Registration)
        .text("ceo", address.Ceo);
}

void Reader::relationship(const pugi::xml_node &node)
{
    if (!m_article.inArticle || !m_article.relationshipsSeen)
        return;
    CatalogXml::Attributes attributes(node);
    const pugi::xml_attribute kind = attributes.find("templateID");
    if (!kind || !isText(kind.value(), "optionalArticle"))
        return;
    m_article.optionalArticles.append(
        m_strings.asWritten(attributes.find("articleID").value()).left(maxCodeLength));
}

void Reader::articleEnumItem(const pugi::xml_attribute &value)
{
    if (!m_article.inArticle || !m_article.featuresSeen || !m_article.enumSeen)
        return;
    if (m_article.templateKind == Template::ArticleType) {
        if (isWord(value.value(), std::strlen(value.value()), "CONTACTLENSES"))
            lensTypeItem();
        return;
    }
    // Features of an article that created no lens type belong to no one.
    TContactLensType *lensType = currentLensType();
    if (!lensType)
        return;
    switch (m_article.templateKind) {
    case Template::ClType:
        lensType->CLType = m_strings.upper(value.value());
        break;
    case Template::ClGeom:
        m_article.clGeom.append(value.value()).push_back(';');
        break;
    case Template::TransactionCode:
        if (CatalogXml::containsUpper(value.value(), "WITHRETURN"))
            lensType->WithReturn = true;
        if (CatalogXml::containsUpper(value.value(), "WITHOUTRETURN"))
            lensType->WithoutReturn = true;
        break;
    case Template::ListFeature: {
        if (!m_article.upperTemplateId)
            m_article.upperTemplateId = &m_strings.upper(m_article.templateId);
        if (!m_article.upperDeliveryTypeId)
            m_article.upperDeliveryTypeId = &m_strings.upper(m_article.deliveryTypeId);
        TVariation &variation = variationOf(lensType->Variations, *m_article.upperDeliveryTypeId);
        TDataFields &field = listFieldOf(variation, *m_article.upperTemplateId);
        if (value) {
            const QString &item = m_strings.asWritten(value.value());
            field.ListItems.append(TDatListItem { item, item });
        }
        break;
    }
    default:
        break;
    }
}

void Reader::lensTypeItem()
{
    finishLensType();
    TContactLensType &lensType = m_model.LensTypes.emplace_back();
    lensType.Name = m_article.name;
    lensType.Id = CatalogXml::text(m_article.id);
    lensType.Descr = CatalogXml::text(m_article.descr);
    m_article.lensType = m_model.LensTypes.size() - 1;
}

void Reader::rangeEnumItem(const pugi::xml_attribute &value)
{
    if (!m_article.rangesSeen || !m_article.rangeSeen)
        return;
    TContactLensType *lensType = featuresLensType();
    if (!lensType)
        return;
    if (lensType->OptionalArticles.isEmpty())
        lensType->OptionalArticles = m_article.optionalArticles;
    if (m_article.templateKind == Template::Material)
        lensType->Materials.append(TMaterialType { m_strings.asWritten(value.value()), {} });
    else if (m_article.templateKind == Template::Color)
        color(*lensType, value.value());
}

// A colour of the last material; its standard marker, everything up to and
// including the first blank, is cut off.
void Reader::color(TContactLensType &lensType, const char *value)
{
    // A colour before any material has nothing to belong to.
    if (lensType.Materials.isEmpty())
        return;
    QString name = m_strings.asWritten(value);
    const bool standard = CatalogXml::containsUpper(value, "STAND");
    if (standard) {
        const qsizetype blank = name.indexOf(u' ');
        if (blank >= 0)
            name = name.mid(blank + 1);
    }
    bool known = false;
    for (TMaterialColor &color : lensType.Materials.last().Colors) {
        if (color.Name == name) {
            color.IsStandard = standard;
            known = true;
        }
    }
    if (!known)
        lensType.Materials.last().Colors.append(TMaterialColor { name, name, standard });
}

bool Reader::featureValue(const pugi::xml_node &node)
{
    TContactLensType *lensType = featuresLensType();
    if (!lensType)
        return true;
    CatalogXml::Attributes attributes(node);
    const char *templateId = attributes.find("templateID").value();
    const pugi::xml_attribute deliveryType = attributes.find("deliveryTypeID");
    if (!deliveryType)
        return false;
    // The variation comes first, in file order, whatever becomes of its field.
    TVariation &variation = variationOf(lensType->Variations, m_strings.asWritten(deliveryType.value()));
    const CatalogTemplates::Row *row = CatalogTemplates::find(std::string_view(templateId));
    if (!row)
        return true;
    std::optional<TDataFields> field = rangeField(attributes, *row);
    if (!field)
        return false;
    variation.Fields.append(std::move(*field));
    return true;
}

void Reader::labeledValue(const pugi::xml_node &node)
{
    if (!m_article.templatesSeen || !m_article.featureTemplatesSeen || !m_article.templateExSeen
        || m_article.templateKind != Template::ClLensType)
        return;
    m_reporter.loadMsg(QStringLiteral("Loading lens type table ..."));
    const QString value = CatalogXml::attribute(node, "value");
    if (value.isEmpty() || m_excludedCodes.contains(value))
        return;
    m_model.LensTypeTable.append(value.left(maxCodeLength));
}

void Reader::navigation()
{
    m_navigationSeen = true;
    m_rootFound = m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
    m_lastFolder = m_lastGroup = pugi::xml_node();
    m_reporter.loadMsg(QStringLiteral("Loading Navigation structure ..."));
}

bool Reader::navigationFolder(const pugi::xml_node &node)
{
    if (!m_navigationSeen)
        return true;
    if (isRootLabel(node)) {
        m_rootFound = true;
        m_model.Navigation.Label = CatalogXml::attribute(node, "label");
        return true;
    }
    if (!m_rootFound)
        return true;
    classifyFolder(node);

    TNavigation &navigation = m_model.Navigation;
    if (!m_firstLevelFolder && ((!m_itemGroup && !m_folderGroup) || navigation.Folders.isEmpty()))
        return true;
    const pugi::xml_attribute label = CatalogXml::Attributes(node).find("label");
    if (!label)
        return false;
    const QString text = CatalogXml::text(label.value());
    if (m_firstLevelFolder) {
        if (Text::indexOfIgnoreCase(m_settings.validFolders, text) >= 0) {
            navigation.Folders.append(TNavigationFolders { text, {} });
            m_lastFolder = node;
            m_lastGroup = pugi::xml_node();
        }
    } else if (m_filter.passes(text) && node.parent() == m_lastFolder) {
        navigation.Folders.last().Items.append(TNavigationItems { text, {} });
        m_lastGroup = node;
    }
    return true;
}

// A folder under the root is a first-level folder; below that, a folder is
// a group of items or of folders by its first child.
void Reader::classifyFolder(const pugi::xml_node &node)
{
    m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
    const pugi::xml_node first = node.first_child();
    if (!first)
        return;
    const bool parentIsRoot = isRootLabel(node.parent());
    const Element firstElement
        = first.type() == pugi::node_element ? elementOf(first.name()) : Element::Other;
    m_firstLevelFolder = parentIsRoot;
    m_itemGroup = firstElement == Element::NavigationItem;
    m_folderGroup = firstElement == Element::NavigationFolder && !parentIsRoot;
}

bool Reader::navigationItem(const pugi::xml_node &node)
{
    if (!m_navigationSeen || !m_rootFound || !m_lastGroup || node.parent() != m_lastGroup)
        return true;
    const pugi::xml_attribute id = CatalogXml::Attributes(node).find("articleID");
    if (!id)
        return false;
    const QList<TNavigationFolders> &folders = m_model.Navigation.Folders;
    m_navigationItems.push_back(NavigationItem {
        folders.size() - 1, folders.last().Items.size() - 1, id.value(), m_model.LensTypes.size() });
    return true;
}

// Lens types of one catalog repeat the same lists over and over: a finished
// lens type shares each of its lists with an equal one made before.
void Reader::finishLensType()
{
    TContactLensType *lensType = currentLensType();
    if (!lensType)
        return;
    if (!m_article.clGeom.empty())
        lensType->CLGeom = m_strings.upper(m_article.clGeom.c_str());
    m_sharing.share(*lensType);
    m_article.lensType = -1;
    m_article.clGeom.clear();
}

void Reader::finish()
{
    finishLensType();
    m_model.LensTypes.squeeze();
    if (!m_model.Navigation.Folders.isEmpty())
        includeArticleNames();
    if (!m_model.LensTypes.isEmpty())
        sortTypesAndVariations();
}

// The UTF-8 text as a QString to look up with: ASCII is widened into the
// buffer and taken without a copy, anything else decoded. Valid as long as the
// buffer is untouched.
QString lookupKey(const char *utf8, QVarLengthArray<char16_t, 64> &buffer)
{
    buffer.clear();
    for (const char *c = utf8; *c; ++c) {
        if (uchar(*c) >= 0x80)
            return CatalogXml::text(utf8);
        buffer.append(char16_t(*c));
    }
    return QString::fromRawData(reinterpret_cast<const QChar *>(buffer.constData()), buffer.size());
}

bool hasLowerAscii(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return Text::upperAscii(c) != c; });
}

// Takes each navigation item that names a lens type loaded before it, named
// after the last lens type with its id, compared with a to z upper-cased;
// then sorts each group's items by name. An item shares the id of the lens
// type it names.
void Reader::includeArticleNames()
{
    m_reporter.loadMsg(QStringLiteral("Including article names in navigation sturcture ..."));
    const QList<TContactLensType> &lensTypes = m_model.LensTypes;
    struct Ids
    {
        qsizetype first = -1;
        qsizetype last = -1;
    };
    // Keyed by views: the ids need no copies.
    QHash<QStringView, Ids> byId;
    byId.reserve(lensTypes.size());
    bool caseless = true; // no id has a to z: upper-casing changes none
    for (qsizetype i = 0; i < lensTypes.size(); ++i) {
        Ids &ids = byId[lensTypes.at(i).Id];
        if (ids.first < 0)
            ids.first = i;
        ids.last = i;
        caseless = caseless && !hasLowerAscii(lensTypes.at(i).Id);
    }
    QHash<QString, QString> namesByUpperId; // needed only when an id has a to z
    if (!caseless) {
        for (const TContactLensType &lensType : lensTypes)
            namesByUpperId.insert(Text::upperAscii(lensType.Id), lensType.Name);
    }
    QList<TNavigationFolders> &folders = m_model.Navigation.Folders;
    QVarLengthArray<char16_t, 64> buffer;
    for (const NavigationItem &item : m_navigationItems) {
        const auto ids = byId.constFind(QStringView(lookupKey(item.articleId, buffer)));
        if (ids == byId.cend() || ids->first >= item.lensTypesBefore)
            continue;
        const QString &id = lensTypes.at(ids->first).Id;
        QList<TNavigationItemDescr> &items = folders[item.folder].Items[item.group].Items;
        if (caseless)
            items.append(TNavigationItemDescr { id, lensTypes.at(ids->last).Name });
        else
            items.append(TNavigationItemDescr { id, namesByUpperId.value(Text::upperAscii(id)) });
    }
    m_navigationItems.clear();

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (TNavigationFolders &folder : folders) {
        for (TNavigationItems &group : folder.Items) {
            std::stable_sort(group.Items.begin(), group.Items.end(),
                [&](const TNavigationItemDescr &a, const TNavigationItemDescr &b) {
                    return collator.compare(a.ArticleName, b.ArticleName) < 0;
                });
        }
    }
}

void Reader::sortTypesAndVariations()
{
    m_reporter.loadMsg(QStringLiteral("Sorting types and variations..."));
    QStringList upperCodes; // shared by every lens type with the code
    for (const QString &code : std::as_const(m_model.LensTypeTable))
        upperCodes.append(Text::upperAscii(code));
    for (TContactLensType &lensType : m_model.LensTypes) {
        // The name splits when it reads X-T with X free of "-" and T a code of
        // the lens-type table; a later code overrides an earlier one.
        bool split = false;
        const qsizetype dash = lensType.Name.indexOf(u'-');
        if (dash >= 0) {
            const QStringView suffix = QStringView(lensType.Name).mid(dash + 1);
            for (const QString &code : std::as_const(upperCodes)) {
                if (Text::sameAscii(suffix, code)) {
                    lensType.Variation = code;
                    lensType.TypeName = lensType.Name.left(dash);
                    split = true;
                }
            }
        }
        if (!split)
            lensType.TypeName = Text::upperAscii(lensType.Name);
        if (!lensType.WithReturn && !lensType.WithoutReturn)
            lensType.WithReturn = true;
    }
}

// Empties what a catalog load fills; the rest of the model stays.
void clearForLoad(CatalogModel &model)
{
    model.LensTypes.clear();
    model.Options.clear();
    model.DataFields.clear();
    model.LensTypeTable.clear();
    model.Navigation = TNavigation();
}

int topLevelNodes(const pugi::xml_document &document)
{
    int nodes = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling())
        ++nodes;
    return nodes;
}

} // namespace

std::optional<int> load(
    const QString &fileName, const Settings &settings, const Reporter &reporter, CatalogModel &model)
{
    pugi::xml_document document;
    if (!CatalogXml::load(fileName, document)) {
        reporter.errorMsg(
            Numbers::format(QStringLiteral("Error while loading the catalog-file (%s) !..."), { fileName }));
        return std::nullopt;
    }
    reporter.opened();
    clearForLoad(model);
    Reader reader(settings, reporter, model);
    CatalogXml::walk(
        document, [&](const pugi::xml_node &node) { return reader.element(node); },
        [&] { reader.elementFailed(); });
    reader.finish();
    return topLevelNodes(document);
}

} // namespace CatalogReader
