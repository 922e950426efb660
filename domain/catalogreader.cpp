/*
 * Loads a catalog XML file into a CatalogModel: load parses it, clears the lens types, options,
 * data fields, lens-type table and navigation, then passes every node that CatalogXml::walk yields
 * to Reader::element, which picks a handler by the element's name with a to z upper-cased. The
 * handlers rely on flags and texts left by earlier elements, which are reset at each ARTICLE or
 * NAVIGATION, so the order of calls matters. A lens type's variations, materials and options are
 * gathered as byte records, and finishLensType turns each distinct record into model lists once
 * and shares them. After the walk, load finishes the last lens type, names and sorts the
 * navigation items, and splits lens-type names by the codes of the lens-type table.
 */
#include "catalogreader.h"

#include "catalogconfig.h"
#include "catalogsharing.h"
#include "catalogtemplates.h"
#include "catalogxml.h"
#include "numbers.h"
#include "text.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace CatalogReader {

// Each entry is trimmed and upper-cased, and blank entries are dropped, so m_empty stays true only
// when every entry is blank. An entry whose first code unit falls inside m_byFirstAscii goes into
// that bucket, so passes only tries entries that can start at a given character; any other entry
// goes to m_otherEntries.
TypeFilter::TypeFilter(const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString normalized = Text::upperAscii(Text::trim(entry));
        if (normalized.isEmpty())
            continue;
        m_empty = false;
        // The entry is known to be non-empty here, so front() has a character to return.
        const char16_t first = normalized.front().unicode();
        if (first < m_byFirstAscii.size())
            m_byFirstAscii[first].append(normalized);
        else
            m_otherEntries.append(normalized);
    }
}

namespace {

// Only a to z move, by 0x20: 'q' (0x71) becomes 'Q' (0x51), while digits, punctuation and
// non-ASCII letters come back unchanged.
char16_t upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 'a' && u <= 'z' ? char16_t(u - ('a' - 'A')) : u;
}

// True when the text, with a to z upper-cased, starts with the upper-case entry.
bool startsWithUpper(QStringView text, const QString &entry)
{
    // The length check comes first, so the loop never indexes past the end of text.
    if (text.size() < entry.size())
        return false;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        if (upperAscii(text[i]) != entry[i].unicode())
            return false;
    }
    return true;
}

} // namespace

// A name fails when any entry occurs anywhere in it, not only at its start: every position is
// tried as the start of a bucket entry. For example, with the entry "TRIAL" and the name " Soft
// trial lens ", position 5 reads 't', upper-cased to 'T', whose bucket holds "TRIAL", so the name
// fails.
bool TypeFilter::passes(const QString &name) const
{
    if (m_empty)
        return true;
    // Every article name passes through here: compare in place rather than
    // building the trimmed, upper-cased copy.
    QStringView text(name);
    // Code units up to 0x20 (blanks and control characters) are stripped from both ends without
    // copying the name.
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = upperAscii(text[i]);
        // Characters outside the table start no bucket entry; entries beginning with them are
        // checked below.
        if (c >= m_byFirstAscii.size())
            continue;
        for (const QString &entry : m_byFirstAscii[c]) {
            if (startsWithUpper(text.sliced(i), entry))
                return false;
        }
    }
    // With no such entries, the upper-cased copy is never built.
    if (m_otherEntries.isEmpty())
        return true;
    const QString normalized = Text::upperAscii(text);
    return std::none_of(m_otherEntries.cbegin(), m_otherEntries.cend(),
        [&](const QString &entry) { return normalized.contains(entry); });
}

namespace {

// Option ids and lens-type table codes are cut to this many characters with left().
constexpr qsizetype maxCodeLength = 255;
// One shared string for the kind of every range field, instead of a new literal per field.
const QString editKind = QStringLiteral("EDIT");

// The element names the reader acts on; every other name maps to Other and is ignored.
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
    // Lengths are compared first, so the loop never reads past the end of name.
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
    // Stops at the first mismatch, so a shorter text fails at its terminating zero without reading
    // beyond it.
    for (const char c : expected) {
        if (*text++ != c)
            return false;
    }
    // The text must end right after the expected characters, so "rangeMinX" does not count as
    // "rangeMin".
    return *text == 0;
}

// An empty name has 0 as its first byte and falls to the default case. Names that are prefixes of
// others, such as FEATUREENUM and FEATUREENUMITEM, can sit in either order in a group because
// isWord also requires equal length.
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

    // The length is measured once and reused for every candidate in the group.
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
    // Measured once, as in elementOf, since isWord needs the length.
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
    // Texts as converted; upper() keeps a second map, so the same bytes can be interned both ways
    // without mixing.
    const QString &asWritten(const char *utf8) { return m_asWritten.lookup(utf8, false); }
    const QString &upper(const char *utf8) { return m_upper.lookup(utf8, true); }

private:
    class Map
    {
    public:
        // Looks the raw UTF-8 bytes up through a string_view without building a key, and converts
        // only the first time a text is seen.
        const QString &lookup(const char *utf8, bool upper)
        {
            const std::string_view key(utf8);
            auto it = m_map.find(key);
            if (it == m_map.end()) {
                const QString value = CatalogXml::text(utf8);
                it = m_map.emplace(std::string(key), upper ? Text::upperAscii(value) : value).first;
            }
            // The reference remains valid while the map grows, since unordered_map never moves its
            // elements on rehash; callers keep these references across later lookups.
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
    // Emptied between lens types and reused by the next one.
    void clear() { m_bytes.clear(); }
    const std::string &bytes() const { return m_bytes; }

    // One tag byte; entry tags mark what follows.
    void add(char c) { m_bytes.push_back(c); }
    // The terminating zero goes in as well, so RecordReader::text finds the end: "ab" adds three
    // bytes.
    void add(const char *text) { m_bytes.append(text, std::strlen(text) + 1); }
    // The raw bytes of the value are appended, pointers and arrays of doubles included, so two
    // records are equal only when these bytes are equal.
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
    // The view does not own the bytes; the record string must outlive the reader.
    explicit RecordReader(std::string_view bytes)
        : m_rest(bytes)
    { }
    bool atEnd() const { return m_rest.empty(); }
    // No bounds check: callers test atEnd before each entry and read the fields of an entry in the
    // order they were written.
    char character()
    {
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        return c;
    }
    // Returns a pointer into the record, valid as long as the record string is.
    const char *text()
    {
        const char *start = m_rest.data();
        m_rest.remove_prefix(std::strlen(start) + 1);
        return start;
    }
    // memcpy, because values sit at any byte offset in the record and may be misaligned for a
    // direct read.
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

// Stores each attribute that is present in its target; a missing one leaves
// the target as it was.
void readTexts(const pugi::xml_node &node, std::initializer_list<std::pair<const char *, QString *>> fields)
{
    for (const auto &[name, target] : fields) {
        if (const pugi::xml_attribute value = node.attribute(name))
            *target = CatalogXml::text(value.value());
    }
}

// Holds the state of one load: the current article context, the records of the lens type being
// built, the maps of lists already made and the navigation context. It writes into the model
// passed to it.
class Reader
{
public:
    // The type filter comes from settings.unvalidTypes; the codes left out of the lens-type table
    // come from CatalogConfig.
    Reader(const Settings &settings, const Reporter &reporter, CatalogModel &model)
        : m_settings(settings)
        , m_reporter(reporter)
        , m_model(model)
        , m_filter(settings.unvalidTypes)
        , m_excludedCodes(CatalogConfig::excludedLensTypeWords())
    { }

    // Handles one element; false when it fails.
    bool element(const pugi::xml_node &node);

    // Gives the lens type the current article created the lists of its records.
    void finishLensType();
    void includeArticleNames();
    void sortTypesAndVariations();

private:
    bool article(const pugi::xml_node &node);
    void featureEnum(const pugi::xml_node &node);
    void relationship(const pugi::xml_node &node);
    void articleEnumItem(const pugi::xml_attribute &valueAttribute);
    void rangeEnumItem(const pugi::xml_attribute &valueAttribute);
    bool featureValue(const pugi::xml_node &node);
    void labeledValue(const pugi::xml_node &node);
    bool navigationFolder(const pugi::xml_node &node);
    bool navigationItem(const pugi::xml_node &node);

    // Keeps the raw id for the records as well as its kind for the switches.
    void setTemplate(const char *id)
    {
        m_templateId = id;
        m_template = templateOf(id);
    }
    // An index, not a pointer, because LensTypes grows by emplace_back; the pointer returned is
    // only good until the next lens type is added.
    TContactLensType *currentLensType()
    {
        return m_currentLensType < 0 ? nullptr : &m_model.LensTypes[m_currentLensType];
    }
    // A folder without a label never counts as the root.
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
    const Reporter &m_reporter;
    CatalogModel &m_model;
    const TypeFilter m_filter;
    const QStringList m_excludedCodes;
    Interner m_strings;
    // Makes lens types whose lists are equal share them; called only when a list was made anew.
    CatalogSharing m_sharing;
    // Lists already made, keyed by the record bytes they came from.
    ListsByRecord<QList<TVariation>> m_variationLists;
    ListsByRecord<QList<TMaterialType>> m_materialLists;
    ListsByRecord<QStringList> m_optionLists;

    // Article context, reset at each ARTICLE. Texts point into the document.
    bool m_inArticle = false;
    // Each flag is set when its element is seen and stays set until the next ARTICLE.
    bool m_relationshipsSeen = false;
    bool m_featuresSeen = false;
    bool m_enumSeen = false;
    bool m_rangesSeen = false;
    bool m_rangeSeen = false;
    bool m_templatesSeen = false;
    bool m_featureTemplatesSeen = false;
    bool m_templateExSeen = false;
    QString m_articleName;
    // Attribute values of the document, "" when absent; they stay valid while the document lives.
    const char *m_articleId = "";
    const char *m_articleDescr = "";
    const char *m_templateId = "";
    Template m_template = Template::Other;
    // Set by FEATUREENUM and written with every list item that follows it.
    const char *m_deliveryTypeId = "";
    // The zero-terminated ids of the current article's optional articles, copied into m_options at
    // the first range item.
    Record m_optionalArticles;
    qsizetype m_currentLensType = -1; // the lens type this article created

    // The records of the current lens type.
    Record m_variations;
    Record m_materials;
    Record m_options;
    // CLGEOM values, each followed by ';': "A" then "B" give "A;B;".
    std::string m_clGeom;

    // Navigation context.
    bool m_navigationSeen = false;
    bool m_rootFound = false;
    bool m_firstLevelFolder = false;
    bool m_itemGroup = false;
    bool m_folderGroup = false;
    // The last first-level folder accepted; a group is taken only when it is a direct child of it.
    pugi::xml_node m_lastFolder;
    // The last group accepted; an item is taken only when it is a direct child of it.
    pugi::xml_node m_lastGroup;
    // Ids of every lens type created, so that navigation keeps only lens articles.
    QSet<QString> m_lensIds;
};

// Returns false only for an ARTICLE without a name, a failing FEATUREVALUE or a failing navigation
// element; all other elements give true.
bool Reader::element(const pugi::xml_node &node)
{
    switch (elementOf(node.name())) {
    case Element::Article:
        return article(node);
    case Element::Relationships:
        m_relationshipsSeen = true;
        break;
    case Element::Features:
        m_featuresSeen = true;
        break;
    case Element::FeatureEnum:
        featureEnum(node);
        break;
    case Element::DeliveryRanges:
        m_rangesSeen = true;
        break;
    case Element::DeliveryRange:
        m_rangeSeen = true;
        break;
    case Element::Templates:
        m_templatesSeen = true;
        break;
    case Element::FeatureTemplates:
        m_featureTemplatesSeen = true;
        break;
    case Element::FeatureTemplateEx:
        // Sets the template even outside an article; labeledValue reads it.
        if (const pugi::xml_attribute id = node.attribute("templateID"))
            setTemplate(id.value());
        m_templateExSeen = true;
        break;
    case Element::Catalog:
        readTexts(node, { { "name", &m_model.CatalogName }, { "version", &m_model.Version } });
        break;
    case Element::Address: {
        const pugi::xml_attribute label = node.attribute("label");
        // Only the address labelled exactly "Mainaddress", with case, fills the model address.
        if (!label || !isText(label.value(), "Mainaddress"))
            break;
        TAddress &address = m_model.Address;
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
    // Supplier data goes into the same address as the main address.
    case Element::Supplier: {
        TAddress &address = m_model.Address;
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
    // Both handlers see every item; each checks its own flags and ignores the rest.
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
        // A new NAVIGATION starts without a root, folder or group, so nothing from an earlier one
        // can take items.
        m_rootFound = m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
        m_lastFolder = m_lastGroup = pugi::xml_node();
        m_reporter.loadMsg(QStringLiteral("Loading Navigation structure ..."));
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

// The list is made only when this record has not been seen before, and made is then set; otherwise
// the list made from equal bytes is returned.
template <typename List, typename Make>
List &Reader::listOf(ListsByRecord<List> &lists, const Record &record, bool &made, Make make)
{
    auto it = lists.find(std::string_view(record.bytes()));
    if (it == lists.end()) {
        // The record bytes are copied as the key, since the record itself is cleared for the next
        // lens type.
        it = lists.emplace(record.bytes(), (this->*make)(record.bytes())).first;
        made = true;
    }
    return it->second;
}

// Does nothing without a current lens type. Empty records are looked up too, so a lens type
// without variations gets the list made from the empty record.
void Reader::finishLensType()
{
    TContactLensType *lensType = currentLensType();
    if (!lensType)
        return;
    bool made = false;
    // References into the maps stay valid while they grow.
    QList<TVariation> &variations = listOf(m_variationLists, m_variations, made, &Reader::makeVariations);
    QList<TMaterialType> &materials = listOf(m_materialLists, m_materials, made, &Reader::makeMaterials);
    QStringList &options = listOf(m_optionLists, m_options, made, &Reader::makeOptions);
    // Assigning a QList shares its data (Qt implicit sharing), so lens types from equal records
    // share one list.
    lensType->Variations = variations;
    lensType->Materials = materials;
    lensType->OptionalArticles = options;
    // CLGeom is set only when CLGEOM values were read, stored upper-cased.
    if (!m_clGeom.empty())
        lensType->CLGeom = m_strings.upper(m_clGeom.c_str());
    // Lists made anew may still equal earlier ones made from other texts.
    if (made) {
        // After sharing, the lens type's lists are written back into the maps, so later lens types
        // with the same records get the shared lists.
        m_sharing.share(*lensType);
        variations = lensType->Variations;
        materials = lensType->Materials;
        options = lensType->OptionalArticles;
    }
    // Clearing here keeps the next article's values out of this lens type's records.
    m_currentLensType = -1;
    m_variations.clear();
    m_materials.clear();
    m_options.clear();
    m_clGeom.clear();
}

// The previous lens type is finished first, so its records get none of this article's values.
bool Reader::article(const pugi::xml_node &node)
{
    finishLensType();
    m_relationshipsSeen = m_featuresSeen = m_enumSeen = m_rangesSeen = m_rangeSeen = false;
    m_templatesSeen = m_featureTemplatesSeen = m_templateExSeen = false;
    m_templateId = "";
    m_template = Template::Other;
    m_deliveryTypeId = "";
    m_optionalArticles.clear();
    // A missing attribute gives "" from pugixml, never null.
    m_articleId = node.attribute("id").value();
    const pugi::xml_attribute name = node.attribute("name");
    m_articleName = CatalogXml::text(name.value());
    m_articleDescr = node.attribute("descr").value();
    QString message;
    // 22 is the length of "Loading article [" (17) plus "] ..." (5).
    message.reserve(m_articleName.size() + 22);
    message.append(u"Loading article [").append(m_articleName).append(u"] ...");
    m_reporter.loadMsg(message);

    // An article without a name or failing the type filter is ignored by the article handlers;
    // only a missing name makes the element fail.
    m_inArticle = name && m_filter.passes(m_articleName);
    return bool(name);
}

// An enum without templateID or deliveryTypeID keeps the template or delivery type set before it
// in the same article.
void Reader::featureEnum(const pugi::xml_node &node)
{
    m_enumSeen = true;
    if (const pugi::xml_attribute id = node.attribute("templateID"))
        setTemplate(id.value());
    if (const pugi::xml_attribute type = node.attribute("deliveryTypeID"))
        m_deliveryTypeId = type.value();
}

// Only optionalArticle relationships inside RELATIONSHIPS of an accepted article are kept.
void Reader::relationship(const pugi::xml_node &node)
{
    if (!m_inArticle || !m_relationshipsSeen)
        return;
    const pugi::xml_attribute kind = node.attribute("templateID");
    if (!kind || !isText(kind.value(), "optionalArticle"))
        return;
    m_optionalArticles.add(node.attribute("articleID").value());
}

// Variations are found by delivery type with a linear search; a new one is appended with room for
// 8 fields. The reference is good only until the list grows again.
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

// Acts only inside FEATURES and FEATUREENUM of an accepted article.
void Reader::articleEnumItem(const pugi::xml_attribute &valueAttribute)
{
    if (!m_inArticle || !m_featuresSeen || !m_enumSeen)
        return;
    const char *value = valueAttribute.value();
    switch (m_template) {
    case Template::ArticleType: {
        // A CONTACTLENSES article type creates a lens type; any other article type is ignored.
        if (!CatalogXml::isNamed(value, "CONTACTLENSES"))
            return;
        // Finishing first gives a lens type created earlier, in this article or an earlier one,
        // its own records.
        finishLensType();
        TContactLensType &lensType = m_model.LensTypes.emplace_back();
        lensType.Name = m_articleName;
        lensType.Id = CatalogXml::text(m_articleId);
        lensType.Descr = CatalogXml::text(m_articleDescr);
        m_currentLensType = m_model.LensTypes.size() - 1;
        m_lensIds.insert(lensType.Id);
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
    switch (m_template) {
    case Template::ClType:
        lensType->CLType = m_strings.upper(value);
        break;
    case Template::ClGeom:
        m_clGeom.append(value).push_back(';');
        break;
    case Template::TransactionCode:
        // Both checks run, so one value can set both flags; "WITHOUTRETURN" does not contain
        // "WITHRETURN".
        if (CatalogXml::containsUpper(value, "WITHRETURN"))
            lensType->WithReturn = true;
        if (CatalogXml::containsUpper(value, "WITHOUTRETURN"))
            lensType->WithoutReturn = true;
        break;
    // ListFeature items are written as: tag, template id, delivery type, whether the value
    // attribute exists, value. Without the attribute the value is "" and only an empty field is
    // made.
    default:
        m_variations.add(listItem);
        m_variations.add(m_templateId);
        m_variations.add(m_deliveryTypeId);
        m_variations.add(char(bool(valueAttribute)));
        m_variations.add(value);
    }
}

// Acts only inside DELIVERYRANGES, DELIVERYRANGE, FEATURES and FEATUREENUM of an article that
// created a lens type.
void Reader::rangeEnumItem(const pugi::xml_attribute &valueAttribute)
{
    if (!m_inArticle || !m_rangesSeen || !m_rangeSeen || !m_featuresSeen || !m_enumSeen)
        return;
    if (!currentLensType())
        return;
    // The optional articles join the lens type at its first range item; a lens type without range
    // items keeps an empty options record.
    if (m_options.bytes().empty())
        m_options = m_optionalArticles;

    // Materials and colours are written in document order, as makeMaterials attaches each colour
    // to the material before it.
    if (m_template == Template::Material) {
        m_materials.add(materialEntry);
        m_materials.add(valueAttribute.value());
    } else if (m_template == Template::Color) {
        m_materials.add(colorEntry);
        m_materials.add(valueAttribute.value());
    }
}

// Fails only when deliveryTypeID is missing or a bound given for a known template is not a number;
// ignored elements succeed.
bool Reader::featureValue(const pugi::xml_node &node)
{
    if (!m_inArticle || !m_featuresSeen || !m_enumSeen)
        return true;
    if (!currentLensType())
        return true;
    // One pass over the attributes: this is the catalog's most frequent element.
    const char *deliveryType = nullptr;
    const char *templateId = "";
    const char *bounds[3] = {}; // rangeMin, rangeMax, rangeStep
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        // Dispatching on the first letter spares most full comparisons.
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
    // Null when the template id is not in CatalogTemplates; the bounds are then not parsed.
    const CatalogTemplates::Row *row = CatalogTemplates::find(std::string_view(templateId));

    // A range is taken whole or not at all: a field with half its bounds
    // would accept values the maker does not deliver.
    std::array<double, 3> values {}; // rangeMin, rangeMax, rangeStep
    if (row) {
        for (int i = 0; i < 3; ++i) {
            // A missing bound stays 0.
            if (!bounds[i])
                continue;
            const auto number = CatalogXml::number(bounds[i]);
            if (!number)
                return false;
            values[i] = *number;
        }
    }
    // Written as: tag, delivery type, row pointer, then the three doubles, so equal rows and
    // bounds give equal bytes.
    m_variations.add(rangeField);
    m_variations.add(deliveryType);
    m_variations.add(row);
    m_variations.add(values);
    return true;
}

// Replays the record into variations in the order their delivery types first appear. List items
// with the same template id merge into one LIST field; each range entry appends its own EDIT
// field. A range entry with a null row still creates its variation. List items look their
// variation up by the delivery type upper-cased, range entries by the delivery type as written.
QList<TVariation> Reader::makeVariations(const std::string &record)
{
    QList<TVariation> variations;
    RecordReader entries(record);
    while (!entries.atEnd()) {
        // Only two tags are written, so the else branch reads a range entry.
        if (entries.character() == listItem) {
            // Reads follow the write order: template id, delivery type, flag, value.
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
                // Without a template row the field's DatField is the template id itself.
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
            // The row pointer and then the bounds, in the order featureValue wrote them.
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

// Each material starts a list, and each colour goes to the last material before it. When
// containsUpper finds STAND in a colour, the name keeps only what follows its first blank:
// "STANDARD Blue" becomes "Blue", marked standard. A colour already listed has only its standard
// flag replaced, so a later "Blue" without the marker clears it.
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

// Each optional article id is cut to maxCodeLength characters.
QStringList Reader::makeOptions(const std::string &record)
{
    QStringList options;
    RecordReader entries(record);
    while (!entries.atEnd())
        options.append(m_strings.asWritten(entries.text()).left(maxCodeLength));
    return options;
}

// Fills the lens-type table from CLLENSTYPE values under TEMPLATES, FEATURETEMPLATES and
// FEATURETEMPLATEEX. Those flags are reset at ARTICLE, so all three must follow the last ARTICLE.
void Reader::labeledValue(const pugi::xml_node &node)
{
    if (!m_templatesSeen || !m_featureTemplatesSeen || !m_templateExSeen
        || m_template != Template::ClLensType)
        return;
    m_reporter.loadMsg(QStringLiteral("Loading lens type table ..."));
    const QString value = CatalogXml::attribute(node, "value");
    // Empty values and excluded codes are skipped; QStringList::contains compares with case here.
    if (value.isEmpty() || m_excludedCodes.contains(value))
        return;
    m_model.LensTypeTable.append(value.left(maxCodeLength));
}

// Before the root folder is found, folders are ignored; the root sets the navigation label.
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

    // Each folder is classified anew from its position and first child; a folder without children
    // is neither a first-level folder nor a group.
    m_firstLevelFolder = m_itemGroup = m_folderGroup = false;
    if (const pugi::xml_node first = node.first_child()) {
        const bool parentIsRoot = isRootLabel(node.parent());
        const bool firstIsElement = first.type() == pugi::node_element;
        m_firstLevelFolder = parentIsRoot;
        m_itemGroup = firstIsElement && CatalogXml::isNamed(first.name(), "NAVIGATIONITEM");
        m_folderGroup
            = firstIsElement && CatalogXml::isNamed(first.name(), "NAVIGATIONFOLDER") && !parentIsRoot;
    }

    TNavigation &navigation = m_model.Navigation;
    if (m_firstLevelFolder) {
        const pugi::xml_attribute label = node.attribute("label");
        if (!label)
            return false;
        const QString text = CatalogXml::text(label.value());
        // First-level folders are kept only when their label is among settings.validFolders, found
        // via Text::indexOfIgnoreCase.
        if (Text::indexOfIgnoreCase(m_settings.validFolders, text) >= 0) {
            navigation.Folders.append(TNavigationFolders { text, {} });
            m_lastFolder = node;
            // A new folder drops the previous group, so later items do not land in the old folder.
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
    // Only items directly inside the last accepted group are taken; that group was appended to the
    // last folder when accepted, so both last() calls below have an element.
    if (!m_navigationSeen || !m_rootFound || !m_lastGroup || node.parent() != m_lastGroup)
        return true;
    const pugi::xml_attribute id = node.attribute("articleID");
    if (!id)
        return false;
    const QString articleId = CatalogXml::text(id.value());
    // Only articles that created a lens type enter the navigation; the id is compared with case.
    if (m_lensIds.contains(articleId))
        m_model.Navigation.Folders.last().Items.last().Items.append(
            TNavigationItemDescr { articleId, articleId });
    return true;
}

// The text with a to z upper-cased; the text itself, not a copy, when it has
// none of them (article ids mostly are digits).
QString upperAsciiShared(const QString &text)
{
    const bool hasLower
        = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    return hasLower ? Text::upperAscii(text) : text;
}

// Each item's name is the name of the lens type with the same id, a to z upper-cased; insert
// replaces, so the last lens type with an id wins. Items without one keep their id as name.
void Reader::includeArticleNames()
{
    m_reporter.loadMsg(QStringLiteral("Including article names in navigation sturcture ..."));
    QHash<QString, QString> names; // upper-case id -> name of the last lens type with it
    names.reserve(m_model.LensTypes.size());
    for (const TContactLensType &lensType : m_model.LensTypes)
        names.insert(upperAsciiShared(lensType.Id), lensType.Name);

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (TNavigationFolders &folder : m_model.Navigation.Folders) {
        for (TNavigationItems &group : folder.Items) {
            for (TNavigationItemDescr &item : group.Items)
                item.ArticleName = names.value(upperAsciiShared(item.ArticleID), item.ArticleID);
            // A case-insensitive collator orders each group; stable_sort keeps equal names in
            // document order.
            std::stable_sort(group.Items.begin(), group.Items.end(),
                [&](const TNavigationItemDescr &a, const TNavigationItemDescr &b) {
                    return collator.compare(a.ArticleName, b.ArticleName) < 0;
                });
        }
    }
}

// Sorts nothing: it splits each lens-type name into type and variation and defaults the return
// flags. For "Rigid-TORIC" with "toric" in the table, Variation becomes "TORIC" and TypeName
// "Rigid"; without a match TypeName is the whole name upper-cased.
void Reader::sortTypesAndVariations()
{
    m_reporter.loadMsg(QStringLiteral("Sorting types and variations..."));
    // Upper-cased once, not once per lens type.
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
        // A lens type with neither return flag counts as with return.
        if (!lensType.WithReturn && !lensType.WithoutReturn)
            lensType.WithReturn = true;
    }
}

} // namespace

// Returns the number of top-level nodes of the document, or nullopt when the file cannot be
// loaded.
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

    // CatalogName, Version and Address are not cleared: readTexts only overwrites attributes that
    // are present, so values from an earlier load remain when absent.
    model.LensTypes.clear();
    model.Options.clear();
    model.DataFields.clear();
    model.LensTypeTable.clear();
    model.Navigation = TNavigation();

    // The reader keeps pointers into the document, which is declared earlier and so outlives it.
    Reader reader(settings, reporter, model);
    CatalogXml::walk(
        document, [&](const pugi::xml_node &node) { return reader.element(node); },
        [&] { reporter.errorMsg(QStringLiteral("Error while parsing the catalog-file !...")); });

    int lines = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling())
        ++lines;

    // No further ARTICLE ends the last lens type, so it is finished here.
    reader.finishLensType();
    // Releases the spare capacity left by emplace_back.
    model.LensTypes.squeeze();
    if (!model.Navigation.Folders.isEmpty())
        reader.includeArticleNames();
    if (!model.LensTypes.isEmpty())
        reader.sortTypesAndVariations();
    return lines;
}

} // namespace CatalogReader
