#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <vector>

// The XML layer under the catalog and definition readers: loading a file into
// a document, walking it, and reading names and attributes with the readers'
// rules.
namespace CatalogXml {

// Reads and parses the file. Comments, processing instructions, the XML
// declaration and the document type stay nodes; no entity is resolved beyond
// the predefined ones. Files declared as ISO-8859-1 or windows-1252 are decoded
// here. False when the file cannot be read or is not well-formed.
bool load(const QString &fileName, pugi::xml_document &document);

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

// Walks the document in document order, each node before its children, without
// recursion. Elements go to handle(element), which returns false when the
// element fails; then failed() is called and the element's descendants are
// skipped. Comments, processing instructions and other non-content nodes are
// passed over with their descendants.
template<typename Handle, typename Failed>
void walk(const pugi::xml_document &document, Handle handle, Failed failed)
{
    std::vector<pugi::xml_node> pending { document };
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        switch (node.type()) {
        case pugi::node_element:
            if (!handle(node)) {
                failed();
                continue;
            }
            break;
        case pugi::node_document:
        case pugi::node_pcdata:
        case pugi::node_cdata:
            break;
        default:
            continue;
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
}

} // namespace CatalogXml
