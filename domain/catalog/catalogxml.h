#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The XML layer under the catalog and definition readers: loading a file into
// a document, walking it, and reading names and attributes with the readers'
// rules.
namespace CatalogXml {

// A file's text, read whole into a buffer the parser takes over.
class Source
{
public:
    // Reads the file; files declared as ISO-8859-1 or windows-1252 are
    // decoded to UTF-8. False when the file cannot be read, declares an
    // encoding that is not known, or holds bytes that are not UTF-8 where
    // UTF-8 is what it is read as.
    bool read(const QString &fileName);

    // Parses the whole text into document, which takes the buffer over.
    // False when it is not well-formed, has not exactly one root element, or
    // has character data outside it.
    bool parse(pugi::xml_document &document);

private:
    struct Buffer
    {
        explicit Buffer(size_t bytes);
        ~Buffer();
        char *release();
        char *data = nullptr;
        size_t size = 0;
    };
    std::unique_ptr<Buffer> m_buffer;
    pugi::xml_encoding m_encoding = pugi::encoding_auto;
};

// The length of the longest start of the bytes that is well-formed UTF-8
// and ends with a whole character: no stray continuation byte, no overlong
// sequence, no surrogate, nothing above U+10FFFF.
size_t utf8Prefix(std::string_view bytes);

// Reads and parses the file. Comments, processing instructions, the XML
// declaration and the document type stay nodes; no entity is resolved beyond
// the predefined ones. Files declared as ISO-8859-1 or windows-1252 are decoded
// here. False when the file cannot be read or is not well-formed.
bool load(const QString &fileName, pugi::xml_document &document);

// Hashes UTF-8 keys of unordered maps so that they can be looked up by a
// string_view into the document, without building a std::string.
struct Utf8Hash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// The byte with a to z upper-cased; every other byte, those of UTF-8's longer
// sequences too, stays.
constexpr char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// True when the element name, with a to z upper-cased, equals upperName.
inline bool isNamed(const char *name, const char *upperName)
{
    for (;; ++name, ++upperName) {
        const char c = upperAscii(*name);
        if (c != *upperName)
            return false;
        if (c == 0)
            return true;
    }
}

inline QString text(const pugi::char_t *value)
{
    return QString::fromUtf8(value, qsizetype(std::strlen(value)));
}

// The attribute's text as a decimal number with the process-wide separator,
// read by Numbers::parse.
std::optional<double> number(const char *utf8);

// Reads a node's attributes into a record, each only when present, in the
// order asked; stops at the first one that does not convert, keeping what
// was read before it.
class Attributes
{
public:
    explicit Attributes(const pugi::xml_node &node)
        : m_node(node)
    { }

    bool ok() const { return m_ok; }

    // The attribute of that name (with case); a null attribute when missing.
    pugi::xml_attribute find(const char *name);

    Attributes &text(const char *name, QString &target);
    Attributes &integer(const char *name, int &target);
    Attributes &decimal(const char *name, double &target);
    // True when the text is "1".
    Attributes &flag(const char *name, bool &target);

private:
    const pugi::xml_node m_node;
    pugi::xml_attribute m_next; // after the one found last
    bool m_ok = true;
};

// The attribute's text; empty when it is missing.
inline QString attribute(const pugi::xml_node &node, const char *name)
{
    return text(Attributes(node).find(name).value());
}

// True when the text contains the upper-case ASCII word, with a to z of the
// text folded to upper case.
bool containsUpper(const char *utf8, std::string_view upperWord);

namespace detail {

// pugixml's own traversal follows its node links directly, several times
// faster than stepping from node to node through the API.
template <typename Handle, typename Failed> class Walker : public pugi::xml_tree_walker
{
public:
    Walker(Handle &handle, Failed &failed)
        : m_handle(handle)
        , m_failed(failed)
    { }
    bool for_each(pugi::xml_node &node) override
    {
        const bool skipped = m_skipBelow >= 0 && depth() > m_skipBelow;
        if (!skipped)
            m_skipBelow = -1;
        if (skipped || node.type() != pugi::node_element)
            return true;
        if (!m_handle(node)) {
            m_failed();
            m_skipBelow = depth();
        }
        return true;
    }

private:
    Handle &m_handle;
    Failed &m_failed;
    int m_skipBelow = -1; // depth of the failed element whose subtree is skipped
};

} // namespace detail

// Walks the whole document in document order, each node before its
// children, without recursion. Elements go to handle(element), which returns
// false when the element fails: then failed() is called and the element's
// descendants are skipped. Other nodes are passed over: in pugixml only
// elements have children.
template <typename Handle, typename Failed>
void walk(const pugi::xml_document &document, Handle handle, Failed failed)
{
    detail::Walker<Handle, Failed> walker(handle, failed);
    pugi::xml_node start = document;
    start.traverse(walker);
}

} // namespace CatalogXml
