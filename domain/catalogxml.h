#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

// The XML layer under the catalog and definition readers: loading a file into
// a document, walking it, and reading names and attributes with the readers'
// rules.
namespace CatalogXml {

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

// True when the element name, with a to z upper-cased, equals upperName.
inline bool isNamed(const char *name, const char *upperName)
{
    for (;; ++name, ++upperName) {
        char c = *name;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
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

inline QString attribute(const pugi::xml_node &node, const char *name)
{
    return text(node.attribute(name).value());
}

// The attribute's text as a decimal number with the process-wide separator,
// read by Numbers::parse.
std::optional<double> number(const char *utf8);

// True when the text contains the upper-case ASCII word, with a to z of the
// text folded to upper case.
bool containsUpper(const char *utf8, std::string_view upperWord);

// Walks the document in document order, each node before its children,
// without recursion. Elements go to handle(element), which returns false when
// the element fails; then failed() is called and the element's descendants are
// skipped. Other nodes are passed over: in pugixml only elements have children.
template <typename Handle, typename Failed>
void walk(const pugi::xml_document &document, Handle handle, Failed failed)
{
    // pugixml's own traversal follows its node links directly, several times
    // faster than stepping from node to node through the API.
    class Walker : public pugi::xml_tree_walker
    {
    public:
        Walker(Handle &handle, Failed &failed)
            : m_handle(handle)
            , m_failed(failed)
        { }
        bool for_each(pugi::xml_node &node) override
        {
            if (m_skipBelow >= 0) {
                if (depth() > m_skipBelow)
                    return true;
                m_skipBelow = -1;
            }
            if (node.type() == pugi::node_element && !m_handle(node)) {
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

    Walker walker(handle, failed);
    pugi::xml_node root = document;
    root.traverse(walker);
}

} // namespace CatalogXml
