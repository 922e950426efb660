#include "catalog/catalogxml.h"

#include "catalog/windows1252.h"
#include "numbers.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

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

} // namespace

bool Source::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file goes straight into the parser's buffer, which the document
    // parses in place: no second copy of the file is made.
    m_buffer = std::make_unique<Buffer>(size_t(file.size()));
    if (!m_buffer->data || file.read(m_buffer->data, qint64(m_buffer->size)) != qint64(m_buffer->size))
        return false;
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
    }
    return true;
}

Source Source::joined(std::string_view first, std::string_view second) const
{
    Source source;
    source.m_encoding = m_encoding;
    source.m_buffer = std::make_unique<Buffer>(first.size() + second.size());
    if (source.m_buffer->data) {
        std::memcpy(source.m_buffer->data, first.data(), first.size());
        std::memcpy(source.m_buffer->data + first.size(), second.data(), second.size());
    }
    return source;
}

namespace {

// Without a declared single-byte encoding pugixml reads UTF-8 unless a byte
// order mark or the first bytes say UTF-16 or UTF-32.
bool startsAsUtf8(std::string_view text)
{
    return text.starts_with('<') || text.starts_with("\xEF\xBB\xBF");
}

} // namespace

bool FileParts::open(const QString &fileName)
{
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = size_t(std::max<qint64>(m_file.size(), 0));
    return true;
}

bool FileParts::read(size_t offset, char *into, size_t bytes) const
{
    // pread leaves the file position alone, so threads may read at once.
    const int handle = m_file.handle();
    while (bytes > 0) {
        const ssize_t got = ::pread(handle, into, bytes, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        offset += size_t(got);
        bytes -= size_t(got);
    }
    return true;
}

bool FileParts::isUtf8() const
{
    // A declaration is judged whole, as the whole file's reader judges it.
    QByteArray head;
    for (size_t bytes = 4 * 1024;; bytes *= 16) {
        head.resize(qsizetype(std::min(m_size, bytes)));
        if (!read(0, head.data(), size_t(head.size())))
            return false;
        if (!head.startsWith("<?xml") || head.contains("?>"))
            break;
        if (size_t(head.size()) == m_size || bytes >= 64 * 1024)
            return false;
    }
    return declaredSingleByte(head) == SingleByte::None
        && startsAsUtf8(std::string_view(head.constData(), size_t(head.size())));
}

bool Source::parse(pugi::xml_document &document)
{
    if (!m_buffer || !m_buffer->data)
        return false;
    const size_t size = m_buffer->size;
    if (!document.load_buffer_inplace_own(m_buffer->release(), size, parseFlags, m_encoding))
        return false;

    // Exactly one document element and no text outside it.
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

bool parseContent(char *text, size_t size, pugi::xml_document &document)
{
    if (size == 0
        || !document.load_buffer_inplace(text, size, parseFlags | pugi::parse_fragment, pugi::encoding_utf8))
        return false;
    // As a fragment's top level is the document's, pugixml lets a declaration
    // or document type stand there; inside an element they are errors.
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_doctype)
            return false;
    }
    return true;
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
