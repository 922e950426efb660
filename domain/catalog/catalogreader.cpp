#include "catalog/catalogreader.h"

#include "catalog/catalogconfig.h"
#include "catalog/catalogsharing.h"
#include "catalog/catalogtemplates.h"
#include "catalog/catalogxml.h"
#include "numbers.h"
#include "text.h"

#include <QCollator>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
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
const QString editKind = QStringLiteral("EDIT");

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
            const std::string_view key(utf8);
            auto it = m_map.find(key);
            if (it == m_map.end()) {
                const QString value = CatalogXml::text(utf8);
                it = m_map.emplace(std::string(key), upper ? Text::upperAscii(value) : value).first;
            }
            return it->second;
        }

    private:
        std::unordered_map<std::string, QString, CatalogXml::Utf8Hash, std::equal_to<>> m_map;
    };

    Map m_asWritten;
    Map m_upper;
};

// What a lens type takes from the elements of its article, kept as the raw
// texts and numbers in document order. A catalog repeats the same ranges,
// lists, materials and options over many articles: each distinct record is
// made into model lists once, and every later lens type with the same record
// shares those lists.
class Record
{
public:
    void clear() { m_bytes.clear(); }
    const std::string &bytes() const { return m_bytes; }

    void add(char c) { m_bytes.push_back(c); }
    void add(const char *text) { m_bytes.append(text, std::strlen(text) + 1); }
    template <typename Value> void add(const Value &value)
    {
        static_assert(std::is_trivially_copyable_v<Value>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }

private:
    std::string m_bytes;
};

// Reads a record back in the order it was written.
class RecordReader
{
public:
    explicit RecordReader(std::string_view bytes)
        : m_rest(bytes)
    { }
    bool atEnd() const { return m_rest.empty(); }
    char character()
    {
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        return c;
    }
    const char *text()
    {
        const char *start = m_rest.data();
        m_rest.remove_prefix(std::strlen(start) + 1);
        return start;
    }
    template <typename Value> Value value()
    {
        Value value;
        std::memcpy(&value, m_rest.data(), sizeof value);
        m_rest.remove_prefix(sizeof value);
        return value;
    }

private:
    std::string_view m_rest;
};

// The entries of the variations record.
constexpr char listItem = 'L'; // template id, delivery type, has value, value
constexpr char rangeField = 'R'; // delivery type, template row (may be null), min, max, step

// The entries of the materials record.
constexpr char materialEntry = 'M'; // name
constexpr char colorEntry = 'C'; // name, with or without the standard marker

// Model lists by the record they were made from.
template <typename List>
using ListsByRecord = std::unordered_map<std::string, List, CatalogXml::Utf8Hash, std::equal_to<>>;

// Model lists by record, shared by the readers of one load. A reader asks
// here only for records it has not met itself, and never waits: when another
// reader holds the lock, it makes the list itself.
class SharedLists
{
public:
    template <typename List> bool find(const std::string &record, List &list)
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock)
            return false;
        const auto &lists = listsOf<List>();
        const auto it = lists.find(record);
        if (it == lists.end())
            return false;
        list = it->second;
        return true;
    }
    template <typename List> void add(const std::string &record, const List &list)
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (lock)
            listsOf<List>().try_emplace(record, list);
    }

private:
    template <typename List> ListsByRecord<List> &listsOf()
    {
        if constexpr (std::is_same_v<List, QList<TVariation>>)
            return m_variations;
        else if constexpr (std::is_same_v<List, QList<TMaterialType>>)
            return m_materials;
        else
            return m_options;
    }

    std::mutex m_mutex;
    ListsByRecord<QList<TVariation>> m_variations;
    ListsByRecord<QList<TMaterialType>> m_materials;
    ListsByRecord<QStringList> m_options;
};

// Stores each attribute that is present in its target; a missing one leaves
// the target as it was.
void readTexts(const pugi::xml_node &node, std::initializer_list<std::pair<const char *, QString *>> fields)
{
    for (const auto &[name, target] : fields) {
        if (const pugi::xml_attribute value = node.attribute(name))
            *target = CatalogXml::text(value.value());
    }
}

// What the reader knows of the article it is in: the context that each
// ARTICLE starts afresh. Texts point into the document.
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
    const char *templateId = "";
    Template templateKind = Template::Other;
    const char *deliveryTypeId = "";
    Record optionalArticles;
    qsizetype lensType = -1; // the lens type this article created

    // The records of that lens type.
    Record variations;
    Record materials;
    Record options;
    std::string clGeom;
};

// Progress and error messages held back, to be reported later in their place,
// one after the other in one text. Kept as strings of their own, they would
// be freed by the thread that reports them, which glibc's malloc makes slow
// for memory another thread allocated.
class MessageLog
{
public:
    void add(bool error, const QString &text)
    {
        m_text.append(text);
        m_ends.push_back({ error, m_text.size() });
    }

    void replay(const Reporter &reporter) const
    {
        qsizetype start = 0;
        for (const End &end : m_ends) {
            (end.error ? reporter.errorMsg : reporter.loadMsg)(m_text.sliced(start, end.at - start));
            start = end.at;
        }
    }

private:
    struct End
    {
        bool error;
        qsizetype at;
    };
    QString m_text;
    std::vector<End> m_ends;
};

// A reporter that keeps the messages instead of passing them on.
Reporter recorder(MessageLog &log)
{
    return {
        [&log](const QString &text) { log.add(false, text); },
        [&log](const QString &text) { log.add(true, text); },
        [] {},
        {},
    };
}

// What every reader of one load shares, made once.
struct LoadSettings
{
    explicit LoadSettings(const Settings &settings)
        : settings(settings)
        , filter(settings.unvalidTypes)
        , excludedCodes(CatalogConfig::excludedLensTypeWords())
    { }
    const Settings &settings;
    const TypeFilter filter;
    const QStringList excludedCodes;
};

class Reader
{
public:
    Reader(const LoadSettings &load, const Reporter &reporter, CatalogModel &model)
        : m_settings(load.settings)
        , m_reporter(&reporter)
        , m_model(&model)
        , m_filter(load.filter)
        , m_excludedCodes(load.excludedCodes)
    { }

    // A reader of one run of articles, read beside others: it reads the
    // articles only and gives up at anything that belongs to the whole
    // catalog (its name and address, the lens-type table, the navigation).
    void readArticlesOnly() { m_articlesOnly = true; }
    void shareLists(SharedLists &shared) { m_shared = &shared; }

    // Handles one element and says how the walk goes on.
    CatalogXml::Step step(const pugi::xml_node &node)
    {
        if (!element(node))
            return CatalogXml::Step::Failed;
        return m_gaveUp ? CatalogXml::Step::Stop : CatalogXml::Step::Next;
    }
    void elementFailed()
    {
        m_reporter->errorMsg(QStringLiteral("Error while parsing the catalog-file !..."));
    }
    void reportTo(const Reporter &reporter) { m_reporter = &reporter; }
    // Moved to another model, the reader has no article open in it: a run
    // that failed may have left one open in the model before.
    void writeTo(CatalogModel &model)
    {
        m_model = &model;
        m_article = ArticleContext();
    }

    // Gives the lens type the current article created the lists of its records.
    void finishLensType();
    // The navigation items read so far; those from index from on come after
    // lens types that were inserted later before them (those of the runs).
    size_t navigationItemsRead() const { return m_navigationItems.size(); }
    void itemsFollowInsertedLensTypes(size_t from, qsizetype inserted);
    void includeArticleNames();
    void sortTypesAndVariations();

private:
    bool element(const pugi::xml_node &node);
    bool article(const pugi::xml_node &node);
    void featureEnum(const pugi::xml_node &node);
    void relationship(const pugi::xml_node &node);
    void articleEnumItem(const pugi::xml_attribute &valueAttribute);
    void rangeEnumItem(const pugi::xml_attribute &valueAttribute);
    bool featureValue(const pugi::xml_node &node);
    void labeledValue(const pugi::xml_node &node);
    bool navigationFolder(const pugi::xml_node &node);
    bool navigationItem(const pugi::xml_node &node);

    void setTemplate(const char *id)
    {
        m_article.templateId = id;
        m_article.templateKind = templateOf(id);
    }
    TContactLensType *currentLensType()
    {
        return m_article.lensType < 0 ? nullptr : &m_model->LensTypes[m_article.lensType];
    }
    bool isRootLabel(const pugi::xml_node &node) const
    {
        const pugi::xml_attribute label = node.attribute("label");
        return label && CatalogXml::text(label.value()) == m_settings.navigationRoot;
    }

    template <typename List, typename Make>
    List &listOf(ListsByRecord<List> &lists, const Record &record, bool &made, Make make);
    QList<TVariation> makeVariations(const std::string &record);
    QList<TMaterialType> makeMaterials(const std::string &record);
    QStringList makeOptions(const std::string &record);

    const Settings &m_settings;
    const Reporter *m_reporter;
    CatalogModel *m_model;
    const TypeFilter &m_filter;
    const QStringList &m_excludedCodes;
    Interner m_strings;
    CatalogSharing m_sharing;
    ListsByRecord<QList<TVariation>> m_variationLists;
    ListsByRecord<QList<TMaterialType>> m_materialLists;
    ListsByRecord<QStringList> m_optionLists;
    SharedLists *m_shared = nullptr;
    bool m_articlesOnly = false;
    bool m_gaveUp = false;

    ArticleContext m_article;

    // Navigation context.
    bool m_navigationSeen = false;
    bool m_rootFound = false;
    bool m_firstLevelFolder = false;
    bool m_itemGroup = false;
    bool m_folderGroup = false;
    pugi::xml_node m_lastFolder;
    pugi::xml_node m_lastGroup;
    // An item names a lens type loaded before it; whether it does is known
    // only once all lens types are in, those read on other threads too.
    struct NavigationItem
    {
        qsizetype folder;
        qsizetype group;
        const char *articleId; // in the document, which outlives the items
        qsizetype lensTypesBefore;
    };
    std::vector<NavigationItem> m_navigationItems;
};

// True for the elements whose handling reaches no further than the article
// they are in.
bool isArticleContent(Element element)
{
    switch (element) {
    case Element::Catalog:
    case Element::Supplier:
    case Element::Address:
    case Element::LabeledValue:
    case Element::Navigation:
    case Element::NavigationFolder:
    case Element::NavigationItem:
        return false;
    default:
        return true;
    }
}

bool Reader::element(const pugi::xml_node &node)
{
    const Element element = elementOf(node.name());
    if (m_articlesOnly && !isArticleContent(element)) {
        m_gaveUp = true;
        return true;
    }
    switch (element) {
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
        if (const pugi::xml_attribute id = node.attribute("templateID"))
            setTemplate(id.value());
        m_article.templateExSeen = true;
        break;
    case Element::Catalog:
        readTexts(node, { { "name", &m_model->CatalogName }, { "version", &m_model->Version } });
        break;
    case Element::Address: {
        const pugi::xml_attribute label = node.attribute("label");
        if (!label || !isText(label.value(), "Mainaddress"))
            break;
        TAddress &address = m_model->Address;
        readTexts(node,
            {
                { "name", &address.Name },
                { "street", &address.Street },
                { "zip", &address.Zip },
                { "city", &address.City },
                { "isoCountryCode", &address.IsoCountryCode },
                { "phone", &address.Phone },
                { "fax", &address.Fax },
                { "email", &address.Email },
            });
        break;
    }
    case Element::Supplier: {
        TAddress &address = m_model->Address;
        readTexts(node,
            {
                { "vatID", &address.VatID },
                { "taxNo", &address.TaxNo },
                { "registration", &address.Registration },
                { "ceo", &address.Ceo },
            });
        break;
    }
    case Element::Relationship:
        relationship(node);
        break;
    case Element::FeatureEnumItem: {
        const pugi::xml_attribute value = node.attribute("value");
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
        m_navigationSeen = true;
        m_rootFound = m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
        m_lastFolder = m_lastGroup = pugi::xml_node();
        m_reporter->loadMsg(QStringLiteral("Loading Navigation structure ..."));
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

template <typename List, typename Make>
List &Reader::listOf(ListsByRecord<List> &lists, const Record &record, bool &made, Make make)
{
    auto it = lists.find(std::string_view(record.bytes()));
    if (it == lists.end()) {
        List list;
        if (!m_shared || !m_shared->find(record.bytes(), list)) {
            list = (this->*make)(record.bytes());
            made = true;
        }
        it = lists.emplace(record.bytes(), std::move(list)).first;
    }
    return it->second;
}

void Reader::finishLensType()
{
    TContactLensType *lensType = currentLensType();
    if (!lensType)
        return;
    bool made = false;
    // References into the maps stay valid while they grow.
    QList<TVariation> &variations
        = listOf(m_variationLists, m_article.variations, made, &Reader::makeVariations);
    QList<TMaterialType> &materials
        = listOf(m_materialLists, m_article.materials, made, &Reader::makeMaterials);
    QStringList &options = listOf(m_optionLists, m_article.options, made, &Reader::makeOptions);
    lensType->Variations = variations;
    lensType->Materials = materials;
    lensType->OptionalArticles = options;
    if (!m_article.clGeom.empty())
        lensType->CLGeom = m_strings.upper(m_article.clGeom.c_str());
    // Lists made anew may still equal earlier ones made from other texts.
    if (made) {
        m_sharing.share(*lensType);
        variations = lensType->Variations;
        materials = lensType->Materials;
        options = lensType->OptionalArticles;
        if (m_shared) {
            m_shared->add(m_article.variations.bytes(), variations);
            m_shared->add(m_article.materials.bytes(), materials);
            m_shared->add(m_article.options.bytes(), options);
        }
    }
    m_article.lensType = -1;
    m_article.variations.clear();
    m_article.materials.clear();
    m_article.options.clear();
    m_article.clGeom.clear();
}

bool Reader::article(const pugi::xml_node &node)
{
    finishLensType();
    m_article.relationshipsSeen = m_article.featuresSeen = m_article.enumSeen = m_article.rangesSeen
        = m_article.rangeSeen = false;
    m_article.templatesSeen = m_article.featureTemplatesSeen = m_article.templateExSeen = false;
    m_article.templateId = "";
    m_article.templateKind = Template::Other;
    m_article.deliveryTypeId = "";
    m_article.optionalArticles.clear();
    m_article.id = node.attribute("id").value();
    const pugi::xml_attribute name = node.attribute("name");
    m_article.name = CatalogXml::text(name.value());
    m_article.descr = node.attribute("descr").value();
    QString message;
    message.reserve(m_article.name.size() + 22);
    message.append(u"Loading article [").append(m_article.name).append(u"] ...");
    m_reporter->loadMsg(message);

    m_article.inArticle = name && m_filter.passes(m_article.name);
    return bool(name);
}

void Reader::featureEnum(const pugi::xml_node &node)
{
    m_article.enumSeen = true;
    if (const pugi::xml_attribute id = node.attribute("templateID"))
        setTemplate(id.value());
    if (const pugi::xml_attribute type = node.attribute("deliveryTypeID"))
        m_article.deliveryTypeId = type.value();
}

void Reader::relationship(const pugi::xml_node &node)
{
    if (!m_article.inArticle || !m_article.relationshipsSeen)
        return;
    const pugi::xml_attribute kind = node.attribute("templateID");
    if (!kind || !isText(kind.value(), "optionalArticle"))
        return;
    m_article.optionalArticles.add(node.attribute("articleID").value());
}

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

void Reader::articleEnumItem(const pugi::xml_attribute &valueAttribute)
{
    if (!m_article.inArticle || !m_article.featuresSeen || !m_article.enumSeen)
        return;
    const char *value = valueAttribute.value();
    switch (m_article.templateKind) {
    case Template::ArticleType: {
        if (!CatalogXml::isNamed(value, "CONTACTLENSES"))
            return;
        finishLensType();
        TContactLensType &lensType = m_model->LensTypes.emplace_back();
        lensType.Name = m_article.name;
        lensType.Id = CatalogXml::text(m_article.id);
        lensType.Descr = CatalogXml::text(m_article.descr);
        m_article.lensType = m_model->LensTypes.size() - 1;
        return;
    }
    case Template::ClType:
    case Template::ClGeom:
    case Template::TransactionCode:
    case Template::ListFeature:
        break;
    default:
        return;
    }

    // Features of an article that created no lens type belong to no one.
    TContactLensType *lensType = currentLensType();
    if (!lensType)
        return;
    switch (m_article.templateKind) {
    case Template::ClType:
        lensType->CLType = m_strings.upper(value);
        break;
    case Template::ClGeom:
        m_article.clGeom.append(value).push_back(';');
        break;
    case Template::TransactionCode:
        if (CatalogXml::containsUpper(value, "WITHRETURN"))
            lensType->WithReturn = true;
        if (CatalogXml::containsUpper(value, "WITHOUTRETURN"))
            lensType->WithoutReturn = true;
        break;
    default:
        m_article.variations.add(listItem);
        m_article.variations.add(m_article.templateId);
        m_article.variations.add(m_article.deliveryTypeId);
        m_article.variations.add(char(bool(valueAttribute)));
        m_article.variations.add(value);
    }
}

void Reader::rangeEnumItem(const pugi::xml_attribute &valueAttribute)
{
    if (!m_article.inArticle || !m_article.rangesSeen || !m_article.rangeSeen || !m_article.featuresSeen
        || !m_article.enumSeen)
        return;
    if (!currentLensType())
        return;
    if (m_article.options.bytes().empty())
        m_article.options = m_article.optionalArticles;

    if (m_article.templateKind == Template::Material) {
        m_article.materials.add(materialEntry);
        m_article.materials.add(valueAttribute.value());
    } else if (m_article.templateKind == Template::Color) {
        m_article.materials.add(colorEntry);
        m_article.materials.add(valueAttribute.value());
    }
}

bool Reader::featureValue(const pugi::xml_node &node)
{
    if (!m_article.inArticle || !m_article.featuresSeen || !m_article.enumSeen)
        return true;
    if (!currentLensType())
        return true;
    // One pass over the attributes: this is the catalog's most frequent element.
    const char *deliveryType = nullptr;
    const char *templateId = "";
    const char *bounds[3] = {}; // rangeMin, rangeMax, rangeStep
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        switch (name[0]) {
        case 'd':
            if (isText(name, "deliveryTypeID"))
                deliveryType = a.value();
            break;
        case 't':
            if (isText(name, "templateID"))
                templateId = a.value();
            break;
        case 'r':
            if (isText(name, "rangeMin"))
                bounds[0] = a.value();
            else if (isText(name, "rangeMax"))
                bounds[1] = a.value();
            else if (isText(name, "rangeStep"))
                bounds[2] = a.value();
            break;
        default:
            break;
        }
    }
    if (!deliveryType)
        return false;
    const CatalogTemplates::Row *row = CatalogTemplates::find(std::string_view(templateId));

    // A range is taken whole or not at all: a field with half its bounds
    // would accept values the maker does not deliver.
    std::array<double, 3> values {}; // rangeMin, rangeMax, rangeStep
    if (row) {
        for (int i = 0; i < 3; ++i) {
            if (!bounds[i])
                continue;
            const auto number = CatalogXml::number(bounds[i]);
            if (!number)
                return false;
            values[i] = *number;
        }
    }
    m_article.variations.add(rangeField);
    m_article.variations.add(deliveryType);
    m_article.variations.add(row);
    m_article.variations.add(values);
    return true;
}

QList<TVariation> Reader::makeVariations(const std::string &record)
{
    QList<TVariation> variations;
    RecordReader entries(record);
    while (!entries.atEnd()) {
        if (entries.character() == listItem) {
            const QString &templateId = m_strings.upper(entries.text());
            TVariation &variation = variationOf(variations, m_strings.upper(entries.text()));
            const bool hasValue = entries.character();
            const char *value = entries.text();
            auto field = std::find_if(variation.Fields.begin(), variation.Fields.end(),
                [&](const TDataFields &f) { return f.Id == templateId; });
            if (field == variation.Fields.end()) {
                TDataFields &added = variation.Fields.emplace_back();
                added.Id = templateId;
                const CatalogTemplates::Row *row = CatalogTemplates::find(templateId);
                added.DatField = row ? row->datField : templateId;
                added.Kind = QStringLiteral("LIST");
                field = variation.Fields.end() - 1;
            }
            if (hasValue) {
                const QString &item = m_strings.asWritten(value);
                field->ListItems.append(TDatListItem { item, item });
            }
        } else {
            TVariation &variation = variationOf(variations, m_strings.asWritten(entries.text()));
            const auto *row = entries.value<const CatalogTemplates::Row *>();
            const auto values = entries.value<std::array<double, 3>>();
            if (row) {
                TDataFields &field = variation.Fields.emplace_back();
                field.Id = row->templateId;
                field.DatField = row->datField;
                field.Kind = editKind;
                field.MinValue = values[0];
                field.MaxValue = values[1];
                field.RoundTo = values[2];
            }
        }
    }
    return variations;
}

QList<TMaterialType> Reader::makeMaterials(const std::string &record)
{
    QList<TMaterialType> materials;
    RecordReader entries(record);
    while (!entries.atEnd()) {
        const char entry = entries.character();
        const char *value = entries.text();
        if (entry == materialEntry) {
            materials.append(TMaterialType { m_strings.asWritten(value), {} });
            continue;
        }
        // A colour before any material has nothing to belong to.
        if (materials.isEmpty())
            continue;
        QString name = m_strings.asWritten(value);
        const bool standard = CatalogXml::containsUpper(value, "STAND");
        if (standard) {
            const qsizetype blank = name.indexOf(u' ');
            if (blank >= 0)
                name = name.mid(blank + 1);
        }
        QList<TMaterialColor> &colors = materials.last().Colors;
        bool known = false;
        for (TMaterialColor &color : colors) {
            if (color.Name == name) {
                color.IsStandard = standard;
                known = true;
            }
        }
        if (!known)
            colors.append(TMaterialColor { name, name, standard });
    }
    return materials;
}

QStringList Reader::makeOptions(const std::string &record)
{
    QStringList options;
    RecordReader entries(record);
    while (!entries.atEnd())
        options.append(m_strings.asWritten(entries.text()).left(maxCodeLength));
    return options;
}

void Reader::labeledValue(const pugi::xml_node &node)
{
    if (!m_article.templatesSeen || !m_article.featureTemplatesSeen || !m_article.templateExSeen
        || m_article.templateKind != Template::ClLensType)
        return;
    m_reporter->loadMsg(QStringLiteral("Loading lens type table ..."));
    const QString value = CatalogXml::attribute(node, "value");
    if (value.isEmpty() || m_excludedCodes.contains(value))
        return;
    m_model->LensTypeTable.append(value.left(maxCodeLength));
}

bool Reader::navigationFolder(const pugi::xml_node &node)
{
    if (!m_navigationSeen)
        return true;
    if (isRootLabel(node)) {
        m_rootFound = true;
        m_model->Navigation.Label = CatalogXml::attribute(node, "label");
        return true;
    }
    if (!m_rootFound)
        return true;

    m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
    if (const pugi::xml_node first = node.first_child()) {
        const bool parentIsRoot = isRootLabel(node.parent());
        const bool firstIsElement = first.type() == pugi::node_element;
        m_firstLevelFolder = parentIsRoot;
        m_itemGroup = firstIsElement && CatalogXml::isNamed(first.name(), "NAVIGATIONITEM");
        m_folderGroup
            = firstIsElement && CatalogXml::isNamed(first.name(), "NAVIGATIONFOLDER") && !parentIsRoot;
    }

    TNavigation &navigation = m_model->Navigation;
    if (m_firstLevelFolder) {
        const pugi::xml_attribute label = node.attribute("label");
        if (!label)
            return false;
        const QString text = CatalogXml::text(label.value());
        if (Text::indexOfIgnoreCase(m_settings.validFolders, text) >= 0) {
            navigation.Folders.append(TNavigationFolders { text, {} });
            m_lastFolder = node;
            m_lastGroup = pugi::xml_node();
        }
    } else if ((m_itemGroup || m_folderGroup) && !navigation.Folders.isEmpty()) {
        const pugi::xml_attribute label = node.attribute("label");
        if (!label)
            return false;
        const QString text = CatalogXml::text(label.value());
        if (m_filter.passes(text) && node.parent() == m_lastFolder) {
            navigation.Folders.last().Items.append(TNavigationItems { text, {} });
            m_lastGroup = node;
        }
    }
    return true;
}

bool Reader::navigationItem(const pugi::xml_node &node)
{
    if (!m_navigationSeen || !m_rootFound || !m_lastGroup || node.parent() != m_lastGroup)
        return true;
    const pugi::xml_attribute id = node.attribute("articleID");
    if (!id)
        return false;
    const QList<TNavigationFolders> &folders = m_model->Navigation.Folders;
    m_navigationItems.push_back(NavigationItem {
        folders.size() - 1, folders.last().Items.size() - 1, id.value(), m_model->LensTypes.size() });
    return true;
}

void Reader::itemsFollowInsertedLensTypes(size_t from, qsizetype inserted)
{
    for (size_t i = from; i < m_navigationItems.size(); ++i)
        m_navigationItems[i].lensTypesBefore += inserted;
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
    m_reporter->loadMsg(QStringLiteral("Including article names in navigation sturcture ..."));
    const QList<TContactLensType> &lensTypes = m_model->LensTypes;
    struct Ids
    {
        qsizetype first = -1;
        qsizetype last = -1;
    };
    // Keyed by views: copies of the ids would touch every id's reference
    // count, in memory the reading threads wrote last.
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
    QList<TNavigationFolders> &folders = m_model->Navigation.Folders;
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
    m_reporter->loadMsg(QStringLiteral("Sorting types and variations..."));
    QStringList upperCodes; // shared by every lens type with the code
    for (const QString &code : std::as_const(m_model->LensTypeTable))
        upperCodes.append(Text::upperAscii(code));
    for (TContactLensType &lensType : m_model->LensTypes) {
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

// What follows the walk: the names of the navigation entries and the split
// of the lens-type names.
void finishModel(Reader &reader, CatalogModel &model)
{
    model.LensTypes.squeeze();
    if (!model.Navigation.Folders.isEmpty())
        reader.includeArticleNames();
    if (!model.LensTypes.isEmpty())
        reader.sortTypesAndVariations();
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

// The reader walks the document up to until (a null node: to the end); true
// when it got there outside any failed element.
bool readUntil(const pugi::xml_document &document, const pugi::xml_node &until, Reader &reader)
{
    return CatalogXml::walkUntil(
        document, until, [&](const pugi::xml_node &node) { return reader.step(node); },
        [&] { reader.elementFailed(); });
}

// The reader walks the node and its subtree; false when it gave up.
bool readSubtree(const pugi::xml_node &node, Reader &reader)
{
    return CatalogXml::walkSubtree(
        node, [&](const pugi::xml_node &n) { return reader.step(n); }, [&] { reader.elementFailed(); });
}

// True when the text has an Article start tag at position.
bool isArticleTag(std::string_view text, size_t position)
{
    constexpr std::string_view tag = "<Article";
    if (text.substr(position, tag.size()) != tag || position + tag.size() >= text.size())
        return false;
    const char next = text[position + tag.size()];
    return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' || next == '/';
}

size_t nextArticleTag(std::string_view text, size_t from)
{
    for (size_t at = text.find("<Article", from); at != std::string_view::npos;
         at = text.find("<Article", at + 1)) {
        if (isArticleTag(text, at))
            return at;
    }
    return std::string_view::npos;
}

size_t lastArticleTag(std::string_view text)
{
    // From one '<' back to the one before it: rfind would compare at every
    // byte of what follows the articles, the navigation above all.
    for (size_t end = text.size(); end > 0;) {
        const void *found = memrchr(text.data(), '<', end);
        if (!found)
            break;
        const size_t at = size_t(static_cast<const char *>(found) - text.data());
        if (isArticleTag(text, at))
            return at;
        end = at;
    }
    return std::string_view::npos;
}

// The text of a catalog to be cut into runs: in memory (a file decoded
// whole), or still in the file, from which each run reads its own part.
class RunText
{
public:
    explicit RunText(CatalogXml::Source &source)
        : m_source(&source)
        , m_size(source.text().size())
    { }
    explicit RunText(const CatalogXml::FileParts &file)
        : m_file(&file)
        , m_size(file.size())
    { }

    size_t size() const { return m_size; }

    // A source of the two texts one after the other, in the text's encoding.
    CatalogXml::Source joined(std::string_view first, std::string_view second) const
    {
        return m_source ? m_source->joined(first, second) : CatalogXml::Source().joined(first, second);
    }

    // The bytes from offset on, read into scratch when they are in the file.
    std::optional<std::string_view> view(size_t offset, size_t bytes, std::string &scratch) const
    {
        if (m_source)
            return m_source->text().substr(offset, bytes);
        scratch.resize(bytes);
        if (!m_file->read(offset, scratch.data(), bytes))
            return std::nullopt;
        return std::string_view(scratch);
    }

    // The bytes to parse in place: in the text itself, or read into storage,
    // which grows as needed.
    char *take(size_t offset, size_t bytes, std::vector<char> &storage) const
    {
        if (m_source)
            return m_source->data() + offset;
        if (storage.size() < bytes)
            storage.resize(bytes);
        return m_file->read(offset, storage.data(), bytes) ? storage.data() : nullptr;
    }

    // Searched in windows: a file is only read where the search goes, first a
    // little, then more. They overlap by more than a tag and the character
    // after it.
    size_t nextTag(size_t from, std::string &scratch) const
    {
        size_t window = firstWindow();
        for (size_t at = from; at < m_size; at += window - tagOverlap, window = nextWindow(window)) {
            const size_t bytes = std::min(window, m_size - at);
            const auto part = view(at, bytes, scratch);
            if (!part)
                break;
            if (const size_t found = nextArticleTag(*part, 0); found != std::string_view::npos)
                return at + found;
            if (at + bytes == m_size)
                break;
        }
        return std::string_view::npos;
    }
    size_t lastTag(std::string &scratch) const
    {
        size_t window = firstWindow();
        for (size_t end = m_size; end > 0; window = nextWindow(window)) {
            const size_t start = end > window ? end - window : 0;
            const auto part = view(start, end - start, scratch);
            if (!part)
                break;
            if (const size_t found = lastArticleTag(*part); found != std::string_view::npos)
                return start + found;
            if (start == 0)
                break;
            end = start + tagOverlap;
        }
        return std::string_view::npos;
    }

private:
    static constexpr size_t tagOverlap = 16;
    size_t firstWindow() const { return m_source ? m_size : 4 * 1024; }
    size_t nextWindow(size_t window) const
    {
        return m_source ? m_size : std::min<size_t>(window * 2, 64 * 1024);
    }

    CatalogXml::Source *m_source = nullptr;
    const CatalogXml::FileParts *m_file = nullptr;
    size_t m_size = 0;
};

// The threads worth reading a text of this size on; fewer than two: the text
// is read whole.
size_t threadCount(size_t textSize, const Settings &settings)
{
    const int threads = settings.threads > 0 ? settings.threads : QThread::idealThreadCount();
    const size_t minimum = size_t(std::max<qsizetype>(settings.minBytesPerThread, 1));
    return std::min<size_t>(size_t(std::max(threads, 1)), textSize / minimum);
}

// The size a run parses its part in, at least a byte.
size_t bytesPerPiece(const Settings &settings)
{
    return size_t(std::max<qsizetype>(settings.bytesPerPiece, 1));
}

// Several runs for each thread, each of at least a piece: a thread that had
// other work first, or was slower, then simply takes fewer of them.
size_t runCount(size_t textSize, size_t threads, const Settings &settings)
{
    constexpr size_t runsPerThread = 2;
    const size_t pieces = textSize / bytesPerPiece(settings);
    return std::max(threads, std::min(threads * runsPerThread, pieces));
}

// Where the text is cut into runs of articles: at Article start tags about
// equally far apart, from the first one to the last one. Nothing when fewer
// than two threads are worth it.
std::vector<size_t> articleCuts(const RunText &text, size_t threads, const Settings &settings)
{
    if (threads < 2)
        return {};
    const size_t runs = runCount(text.size(), threads, settings);
    std::string scratch;
    const size_t first = text.nextTag(0, scratch);
    const size_t last = text.lastTag(scratch);
    if (first == std::string_view::npos || last == std::string_view::npos || first >= last)
        return {};
    std::vector<size_t> cuts { first };
    for (size_t i = 1; i < runs; ++i) {
        const size_t at = text.nextTag(std::max(cuts.back() + 1, i * text.size() / runs), scratch);
        if (at >= last)
            break;
        cuts.push_back(at);
    }
    cuts.push_back(last);
    return cuts;
}

// The node of the document whose name starts at the offset into the text the
// document was parsed from, found by descending through the children.
pugi::xml_node nodeAt(const pugi::xml_document &document, ptrdiff_t offset)
{
    pugi::xml_node parent = document;
    for (;;) {
        pugi::xml_node candidate;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const ptrdiff_t at = child.offset_debug();
            if (at == offset)
                return child;
            if (at > offset)
                break;
            candidate = child;
        }
        if (!candidate)
            return {};
        parent = candidate;
    }
}

// How far the runs of one load are. A pool task may start only after the load
// is over: it then finds no run left and touches nothing but this.
struct Progress
{
    explicit Progress(qsizetype count)
        : count(count)
        , done(count)
    { }
    const qsizetype count;
    std::atomic<qsizetype> next { 0 };
    std::latch done;
};

// What a thread keeps from one run to the next: its reader, made for its
// first run, and the buffers its pieces are read into.
struct RunThread
{
    std::optional<Reader> reader;
    std::vector<char> piece;
    std::string search;

    void release()
    {
        reader.reset();
        piece = std::vector<char>();
        search = std::string();
    }
};

// One run of articles: its own part of the text, read into a model of its
// own by the reader of the thread that takes it. The part is parsed in pieces
// of about the settings' size, each cut at an article and read while its
// document is still in the cache.
struct Run
{
    const RunText *source = nullptr;
    size_t offset = 0;
    size_t size = 0;
    CatalogModel model;
    MessageLog messages;
    Reporter reporter = recorder(messages);
    bool complete = false;

    // Nothing escapes a pool thread: a run that throws (out of memory, say)
    // is only incomplete, and the load reads the whole document instead.
    void read(RunThread &thread, const LoadSettings &load, SharedLists &shared)
    {
        try {
            std::optional<Reader> &reader = thread.reader;
            if (reader) {
                reader->writeTo(model);
                reader->reportTo(reporter);
            } else {
                reader.emplace(load, reporter, model);
                reader->readArticlesOnly();
                reader->shareLists(shared);
            }
            complete = readPieces(thread, bytesPerPiece(load.settings));
        } catch (...) {
            complete = false;
        }
    }

private:
    bool readPieces(RunThread &thread, size_t pieceBytes)
    {
        Reader &reader = *thread.reader;
        pugi::xml_document document;
        const size_t end = offset + size;
        for (size_t at = offset; at < end;) {
            size_t next = at + pieceBytes < end ? source->nextTag(at + pieceBytes, thread.search) : end;
            if (next > end)
                next = end;
            char *text = source->take(at, next - at, thread.piece);
            if (!text || !CatalogXml::parseContent(text, next - at, document))
                return false;
            // A piece starts with an article, whose context is reset there.
            const pugi::xml_node first = document.first_child();
            if (first.type() != pugi::node_element || elementOf(first.name()) != Element::Article)
                return false;
            for (pugi::xml_node node = first; node; node = node.next_sibling()) {
                if (!readSubtree(node, reader))
                    return false;
            }
            // The next piece, run or the rest of the document starts with an
            // article, which would close the last lens type; close it while
            // its document is still there.
            reader.finishLensType();
            at = next;
        }
        return true;
    }
};

// Reads a large catalog in parts: the runs of articles between the first and
// the last Article start tag are parsed and read on threads of the shared
// pool, while this thread parses and reads the rest (the text before the first
// and from the last Article tag on, one document) and then takes runs too. The
// model and the messages, in their order, are those of one reader walking the
// whole document. Returns nothing, having reported nothing, when the text
// cannot be read this way: when the cuts fall where no article starts at the
// level of the others (inside a comment, say), or something among the articles
// reaches beyond its article; the caller then reads the document whole, and
// the model is left alone.
std::optional<int> readInRuns(const RunText &text, const std::vector<size_t> &cuts, size_t threads,
    const LoadSettings &load, const Reporter &reporter, CatalogModel &model)
{
    SharedLists shared;
    std::vector<std::unique_ptr<Run>> runs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        auto run = std::make_unique<Run>();
        run->source = &text;
        run->offset = cuts[i];
        run->size = cuts[i + 1] - cuts[i];
        runs.push_back(std::move(run));
    }

    // The runs go to the shared pool; this thread takes its share too, so the
    // load finishes even when the pool has no thread free. What a thread kept
    // is freed when it finds no run left, beside the threads still reading,
    // before it counts its last run done.
    auto progress = std::make_shared<Progress>(qsizetype(runs.size()));
    auto work = [progress, &runs, &load, &shared] {
        RunThread thread;
        for (qsizetype i = progress->next.fetch_add(1); i < progress->count;) {
            runs[size_t(i)]->read(thread, load, shared);
            const qsizetype next = progress->next.fetch_add(1);
            if (next >= progress->count)
                thread.release();
            progress->done.count_down();
            i = next;
        }
    };
    for (size_t i = 1; i < std::min(threads, runs.size()); ++i)
        QThreadPool::globalInstance()->start(work);

    // Meanwhile the rest: the document with the runs cut out, read up to the
    // cut and from it on. Its messages are held back, to be reported in their
    // place, around those of the runs.
    pugi::xml_document document;
    CatalogModel rest = model;
    clearForLoad(rest);
    MessageLog headMessages;
    MessageLog tailMessages;
    const Reporter headRecording = recorder(headMessages);
    const Reporter tailRecording = recorder(tailMessages);
    Reader reader(load, headRecording, rest);
    qsizetype headLensTypes = 0;
    size_t headItems = 0;
    bool restRead = false;
    try {
        std::string headScratch;
        std::string tailScratch;
        const auto head = text.view(0, cuts.front(), headScratch);
        const auto tail = text.view(cuts.back(), text.size() - cuts.back(), tailScratch);
        pugi::xml_node seam;
        restRead = head && tail && text.joined(*head, *tail).parse(document);
        if (restRead) {
            seam = nodeAt(document, ptrdiff_t(cuts.front()) + 1);
            restRead
                = seam && elementOf(seam.name()) == Element::Article && readUntil(document, seam, reader);
        }
        if (restRead) {
            headLensTypes = rest.LensTypes.size();
            headItems = reader.navigationItemsRead();
            reader.reportTo(tailRecording);
            // From the last article on, in document order.
            for (pugi::xml_node node = seam; node && node.type() != pugi::node_document;
                 node = node.parent()) {
                for (pugi::xml_node next = node == seam ? node : node.next_sibling(); next;
                     next = next.next_sibling())
                    readSubtree(next, reader);
            }
            reader.finishLensType();
        }
    } catch (...) {
        // The runs still use what this frame holds: wait for them first.
        restRead = false;
    }
    work();
    progress->done.wait();

    if (!restRead || !std::all_of(runs.cbegin(), runs.cend(), [](const auto &run) { return run->complete; }))
        return std::nullopt;

    // The runs' lens types stand between those of the head and of the tail,
    // and before every navigation item read in the tail.
    qsizetype inserted = 0;
    for (const auto &run : runs)
        inserted += run->model.LensTypes.size();
    QList<TContactLensType> tailLensTypes = rest.LensTypes.sliced(headLensTypes);
    rest.LensTypes.resize(headLensTypes);
    rest.LensTypes.reserve(headLensTypes + inserted + tailLensTypes.size());
    for (const auto &run : runs)
        rest.LensTypes.append(std::move(run->model.LensTypes));
    rest.LensTypes.append(std::move(tailLensTypes));
    reader.itemsFollowInsertedLensTypes(headItems, inserted);
    model = std::move(rest);
    reader.writeTo(model);
    reader.reportTo(reporter);

    reporter.opened();
    headMessages.replay(reporter);
    for (const auto &run : runs)
        run->messages.replay(reporter);
    tailMessages.replay(reporter);
    finishModel(reader, model);
    if (reporter.readInRuns)
        reporter.readInRuns(int(runs.size()));
    return topLevelNodes(document);
}

} // namespace

std::optional<int> load(
    const QString &fileName, const Settings &settings, const Reporter &reporter, CatalogModel &model)
{
    const LoadSettings load(settings);
    // A large UTF-8 file is read in parts, each by the thread that parses it.
    bool triedInRuns = false;
    {
        CatalogXml::FileParts file;
        const size_t threads = file.open(fileName) ? threadCount(file.size(), settings) : 0;
        if (threads >= 2 && file.isUtf8()) {
            triedInRuns = true;
            const RunText text(file);
            const std::vector<size_t> cuts = articleCuts(text, threads, settings);
            if (!cuts.empty()) {
                if (const auto lines = readInRuns(text, cuts, threads, load, reporter, model))
                    return lines;
            }
        }
    }
    CatalogXml::Source source;
    bool readable = source.read(fileName);
    // A file in a single-byte encoding is decoded whole, then cut in memory.
    if (readable && !triedInRuns && source.isDecoded()) {
        const RunText text(source);
        const size_t threads = threadCount(text.size(), settings);
        const std::vector<size_t> cuts = articleCuts(text, threads, settings);
        if (!cuts.empty()) {
            if (const auto lines = readInRuns(text, cuts, threads, load, reporter, model))
                return lines;
            // The runs were parsed in place: the whole document needs the
            // text afresh.
            readable = source.read(fileName);
        }
    }
    pugi::xml_document document;
    if (!readable || !source.parse(document)) {
        reporter.errorMsg(
            Numbers::format(QStringLiteral("Error while loading the catalog-file (%s) !..."), { fileName }));
        return std::nullopt;
    }
    reporter.opened();
    clearForLoad(model);
    Reader reader(load, reporter, model);
    readUntil(document, pugi::xml_node(), reader);
    reader.finishLensType();
    finishModel(reader, model);
    return topLevelNodes(document);
}

} // namespace CatalogReader
