#pragma once

#include <QFile>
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

// A catalog file's text, read whole into a buffer the parser takes over.
class Source
{
public:
    // Reads the file; files declared as ISO-8859-1 or windows-1252 are
    // decoded to UTF-8. False when the file cannot be read or declares an
    // encoding that is not known.
    bool read(const QString &fileName);

    // A source of the two texts one after the other, in this one's encoding.
    Source joined(std::string_view first, std::string_view second) const;

    std::string_view text() const
    {
        return m_buffer ? std::string_view(m_buffer->data, m_buffer->size) : std::string_view();
    }
    char *data() { return m_buffer ? m_buffer->data : nullptr; }

    // True when the text was decoded from a single-byte encoding.
    bool isDecoded() const { return m_encoding == pugi::encoding_utf8; }

    // Parses the whole text into document, which takes the buffer over.
    // False when it is not well-formed or has not exactly one root element.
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

// A file read in parts, from any thread: a large catalog is parsed in pieces
// that the threads read themselves.
class FileParts
{
public:
    bool open(const QString &fileName);
    size_t size() const { return m_size; }

    // Reads the bytes from offset on into the buffer. False when the file
    // does not give them all.
    bool read(size_t offset, char *into, size_t bytes) const;

    // True when the file is UTF-8 as it stands, judged from its first bytes:
    // no single-byte encoding declared, no UTF-16 or UTF-32 byte order mark.
    bool isUtf8() const;

private:
    QFile m_file;
    size_t m_size = 0;
};

// Parses UTF-8 text in place as element content: any number of elements,
// text, comments and processing instructions, every element closed. The text
// stays the caller's and must outlive the document.
bool parseContent(char *text, size_t size, pugi::xml_document &document);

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

// What a walk's handler answers for an element.
enum class Step
{
    Next, // go on, into the element's children
    Failed, // the element failed: failed() is called and its descendants are skipped
    Stop, // end the walk here
};

namespace detail {

// pugixml's own traversal follows its node links directly, several times
// faster than stepping from node to node through the API.
template <typename Handle, typename Failed> class Walker : public pugi::xml_tree_walker
{
public:
    Walker(Handle &handle, Failed &failed, pugi::xml_node until)
        : m_handle(handle)
        , m_failed(failed)
        , m_until(until)
    { }
    bool for_each(pugi::xml_node &node) override
    {
        const bool skipped = m_skipBelow >= 0 && depth() > m_skipBelow;
        if (!skipped)
            m_skipBelow = -1;
        if (node == m_until) {
            m_untilReached = !skipped;
            return false;
        }
        if (skipped || node.type() != pugi::node_element)
            return true;
        switch (m_handle(node)) {
        case Step::Next:
            break;
        case Step::Failed:
            m_failed();
            m_skipBelow = depth();
            break;
        case Step::Stop:
            m_stopped = true;
            return false;
        }
        return true;
    }
    bool stopped() const { return m_stopped; }
    bool untilReached() const { return m_untilReached; }

private:
    Handle &m_handle;
    Failed &m_failed;
    const pugi::xml_node m_until;
    int m_skipBelow = -1; // depth of the failed element whose subtree is skipped
    bool m_stopped = false;
    bool m_untilReached = false;
};

} // namespace detail

// Walks the descendants of root in document order, each node before its
// children, without recursion, and up to but not including until (a null
// node: to the end). Elements go to handle(element), which answers a Step;
// other nodes are passed over: in pugixml only elements have children.
// Returns true when the walk reached until, and until lies in no failed
// element's subtree.
template <typename Handle, typename Failed>
bool walkUntil(const pugi::xml_node &root, const pugi::xml_node &until, Handle handle, Failed failed)
{
    detail::Walker<Handle, Failed> walker(handle, failed, until);
    pugi::xml_node start = root;
    start.traverse(walker);
    return walker.untilReached();
}

// Walks node and its descendants as walkUntil does. False when a handler
// stopped the walk.
template <typename Handle, typename Failed>
bool walkSubtree(const pugi::xml_node &node, Handle handle, Failed failed)
{
    if (node.type() == pugi::node_element) {
        switch (handle(node)) {
        case Step::Next:
            break;
        case Step::Failed:
            failed();
            return true;
        case Step::Stop:
            return false;
        }
    }
    detail::Walker<Handle, Failed> walker(handle, failed, pugi::xml_node());
    pugi::xml_node start = node;
    start.traverse(walker);
    return !walker.stopped();
}

// Walks the whole document; handle(element) returns false when the element
// fails.
template <typename Handle, typename Failed>
void walk(const pugi::xml_document &document, Handle handle, Failed failed)
{
    walkUntil(
        document, pugi::xml_node(),
        [&handle](const pugi::xml_node &node) { return handle(node) ? Step::Next : Step::Failed; }, failed);
}

} // namespace CatalogXml
