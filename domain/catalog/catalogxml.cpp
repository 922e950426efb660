#include "catalog/catalogxml.h"

#include "catalog/windows1252.h"
#include "numbers.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace CatalogXml {

namespace {

enum class SingleByte
{
    None,
    Latin1,
    Windows1252,
    Unknown
};

// The encoding named in the XML declaration, when it is one pugixml does not
// decode itself. Files with a byte order mark or in UTF-16/32 are left to it.
SingleByte declaredSingleByte(const QByteArray &data)
{
    if (!data.startsWith("<?xml"))
        return SingleByte::None;
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return SingleByte::None;
    static const QRegularExpression encodingAttribute(
        QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const auto match = encodingAttribute.match(QString::fromLatin1(data.left(end)));
    if (!match.hasMatch())
        return SingleByte::None;
    const QString name = match.captured(1).toLower();
    if (name == u"utf-8" || name == u"utf8" || name.startsWith(u"utf-16") || name.startsWith(u"utf-32")
        || name == u"us-ascii" || name == u"ascii")
        return SingleByte::None;
    if (name == u"iso-8859-1" || name == u"iso8859-1" || name == u"latin1" || name == u"latin-1"
        || name == u"l1" || name == u"iso_8859-1")
        return SingleByte::Latin1;
    if (name == u"windows-1252" || name == u"cp1252" || name == u"x-cp1252")
        return SingleByte::Windows1252;
    return SingleByte::Unknown;
}

QByteArray toUtf8(const QByteArray &data, SingleByte encoding)
{
    return (encoding == SingleByte::Windows1252 ? Windows1252::decode(data) : QString::fromLatin1(data))
        .toUtf8();
}

} // namespace

Source::Buffer::Buffer(size_t bytes)
    : data(static_cast<char *>(pugi::get_memory_allocation_function()(bytes ? bytes : 1)))
    , size(bytes)
{ }

Source::Buffer::~Buffer()
{
    if (data)
        pugi::get_memory_deallocation_function()(data);
}

char *Source::Buffer::release()
{
    char *taken = data;
    data = nullptr;
    return taken;
}

namespace {

constexpr unsigned parseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
    | pugi::parse_declaration | pugi::parse_doctype;

// pugixml reads a text as UTF-8 unless a byte order mark or the first bytes
// say UTF-16 or UTF-32.
bool readAsUtf8(std::string_view text)
{
    static constexpr std::string_view wide[] = {
        std::string_view("\xFE\xFF", 2),
        std::string_view("\xFF\xFE", 2),
        std::string_view("\0\0\xFE\xFF", 4),
        std::string_view("\0\0\0<", 4),
        std::string_view("<\0\0\0", 4),
        std::string_view("\0<\0?", 4),
        std::string_view("<\0?\0", 4),
    };
    return std::none_of(
        std::begin(wide), std::end(wide), [text](std::string_view start) { return text.starts_with(start); });
}

} // namespace

bool Source::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file goes straight into the parser's buffer, which the document
    // parses in place: no second copy of the file is made. It is read in
    // blocks, each checked as UTF-8 while it is still in the cache.
    m_buffer = std::make_unique<Buffer>(size_t(file.size()));
    if (!m_buffer->data)
        return false;
    constexpr size_t blockSize = 256 * 1024;
    size_t utf8 = 0; // bytes known to be UTF-8
    for (size_t at = 0; at < m_buffer->size;) {
        const size_t bytes = std::min(blockSize, m_buffer->size - at);
        if (file.read(m_buffer->data + at, qint64(bytes)) != qint64(bytes))
            return false;
        at += bytes;
        utf8 += utf8Prefix(std::string_view(m_buffer->data + utf8, at - utf8));
    }
    file.close();

    m_encoding = pugi::encoding_auto;
    const auto raw = QByteArray::fromRawData(m_buffer->data, qsizetype(m_buffer->size));
    const SingleByte singleByte = declaredSingleByte(raw);
    if (singleByte == SingleByte::Unknown)
        return false;
    if (singleByte != SingleByte::None) {
        const QByteArray utf8 = toUtf8(raw, singleByte);
        m_buffer = std::make_unique<Buffer>(size_t(utf8.size()));
        if (!m_buffer->data)
            return false;
        std::memcpy(m_buffer->data, utf8.constData(), m_buffer->size);
        m_encoding = pugi::encoding_utf8;
        return true;
    }
    // A byte that is not UTF-8 is a fatal error, not a character to replace:
    // an umlaut of a file saved in the wrong encoding would vanish unseen.
    return !readAsUtf8(std::string_view(m_buffer->data, m_buffer->size)) || utf8 == m_buffer->size;
}

bool Source::parse(pugi::xml_document &document)
{
    if (!m_buffer || !m_buffer->data)
        return false;
    const size_t size = m_buffer->size;
    // As a fragment, text outside the root element stays in the tree, where
    // it is found below; otherwise the parser drops it without a word.
    if (!document.load_buffer_inplace_own(
            m_buffer->release(), size, parseFlags | pugi::parse_fragment, m_encoding))
        return false;

    // Exactly one document element and no character data outside it.
    int elements = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            ++elements;
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return false;
    }
    return elements == 1;
}

bool load(const QString &fileName, pugi::xml_document &document)
{
    Source source;
    return source.read(fileName) && source.parse(document);
}

size_t utf8Prefix(std::string_view bytes)
{
    const auto *c = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = c + bytes.size();
    while (c < end) {
        // ASCII 32 bytes at a time: a catalog is almost all ASCII.
        if (end - c >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, c, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                c += sizeof words;
                continue;
            }
        }
        if (*c < 0x80) {
            ++c;
            continue;
        }
        // The length of the sequence and the range of its second byte, which
        // rules out overlong forms, surrogates and values above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (*c >= 0xC2 && *c <= 0xDF) {
            length = 2;
        } else if (*c >= 0xE0 && *c <= 0xEF) {
            length = 3;
            low = *c == 0xE0 ? 0xA0 : 0x80;
            high = *c == 0xED ? 0x9F : 0xBF;
        } else if (*c >= 0xF0 && *c <= 0xF4) {
            length = 4;
            low = *c == 0xF0 ? 0x90 : 0x80;
            high = *c == 0xF4 ? 0x8F : 0xBF;
        } else {
            break;
        }
        if (end - c < length || c[1] < low || c[1] > high)
            break;
        bool continued = true;
        for (int i = 2; i < length; ++i)
            continued = continued && c[i] >= 0x80 && c[i] <= 0xBF;
        if (!continued)
            break;
        c += length;
    }
    return size_t(c - reinterpret_cast<const unsigned char *>(bytes.data()));
}

namespace {

// Kept inline: for names this short a call into the C library costs more
// than the comparison.
bool sameName(const char *name, const char *wanted)
{
    for (; *name == *wanted; ++name, ++wanted) {
        if (*name == 0)
            return true;
    }
    return false;
}

} // namespace

pugi::xml_attribute Attributes::find(const char *name)
{
    // Records are read in the order their files write them: the search starts
    // after the attribute found last and comes round to it.
    const pugi::xml_attribute start = m_next ? m_next : m_node.first_attribute();
    for (pugi::xml_attribute a = start; a; a = a.next_attribute()) {
        if (sameName(a.name(), name)) {
            m_next = a.next_attribute();
            return a;
        }
    }
    for (pugi::xml_attribute a = m_node.first_attribute(); a != start; a = a.next_attribute()) {
        if (sameName(a.name(), name)) {
            m_next = a.next_attribute();
            return a;
        }
    }
    return {};
}

Attributes &Attributes::text(const char *name, QString &target)
{
    if (m_ok) {
        if (const pugi::xml_attribute a = find(name))
            target = CatalogXml::text(a.value());
    }
    return *this;
}

Attributes &Attributes::integer(const char *name, int &target)
{
    if (m_ok) {
        if (const pugi::xml_attribute a = find(name)) {
            bool converted = false;
            const int value = CatalogXml::text(a.value()).toInt(&converted, 10);
            if (converted)
                target = value;
            m_ok = converted;
        }
    }
    return *this;
}

Attributes &Attributes::decimal(const char *name, double &target)
{
    if (m_ok) {
        if (const pugi::xml_attribute a = find(name)) {
            const auto value = number(a.value());
            if (value)
                target = *value;
            m_ok = value.has_value();
        }
    }
    return *this;
}

Attributes &Attributes::flag(const char *name, bool &target)
{
    if (m_ok) {
        if (const pugi::xml_attribute a = find(name))
            target = std::string_view(a.value()) == "1";
    }
    return *this;
}

std::optional<double> number(const char *utf8)
{
    // Widened byte by byte on the stack instead of decoded into a QString: a
    // byte of a multi-byte sequence is no digit, sign, blank or separator, so
    // the parser refuses it just as it refuses the decoded character.
    QVarLengthArray<char16_t, 32> wide;
    for (const char *c = utf8; *c; ++c)
        wide.append(char16_t(uchar(*c)));
    return Numbers::parse(QStringView(wide.constData(), wide.size()));
}

bool containsUpper(const char *utf8, std::string_view upperWord)
{
    const size_t length = std::strlen(utf8);
    for (size_t start = 0; start + upperWord.size() <= length; ++start) {
        size_t i = 0;
        for (; i < upperWord.size(); ++i) {
            if (upperAscii(utf8[start + i]) != upperWord[i])
                break;
        }
        if (i == upperWord.size())
            return true;
    }
    return false;
}

} // namespace CatalogXml
