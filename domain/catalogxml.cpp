#include "catalogxml.h"

#include "numbers.h"
#include "windows1252.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <memory>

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

namespace {

// A buffer from pugixml's own allocator, which the document takes over.
struct ParseBuffer
{
    void *data = nullptr;
    size_t size = 0;

    explicit ParseBuffer(size_t bytes)
        : data(pugi::get_memory_allocation_function()(bytes ? bytes : 1))
        , size(bytes)
    { }
    ~ParseBuffer()
    {
        if (data)
            pugi::get_memory_deallocation_function()(data);
    }
    void *release()
    {
        void *taken = data;
        data = nullptr;
        return taken;
    }
};

} // namespace

bool load(const QString &fileName, pugi::xml_document &document)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file goes straight into the parser's buffer, which the document
    // parses in place: no second copy of the file is made.
    auto buffer = std::make_unique<ParseBuffer>(size_t(file.size()));
    if (!buffer->data
        || file.read(static_cast<char *>(buffer->data), qint64(buffer->size)) != qint64(buffer->size))
        return false;
    file.close();

    pugi::xml_encoding encoding = pugi::encoding_auto;
    const auto raw
        = QByteArray::fromRawData(static_cast<const char *>(buffer->data), qsizetype(buffer->size));
    const SingleByte singleByte = declaredSingleByte(raw);
    if (singleByte == SingleByte::Unknown)
        return false;
    if (singleByte != SingleByte::None) {
        const QByteArray utf8 = toUtf8(raw, singleByte);
        buffer = std::make_unique<ParseBuffer>(size_t(utf8.size()));
        if (!buffer->data)
            return false;
        std::memcpy(buffer->data, utf8.constData(), buffer->size);
        encoding = pugi::encoding_utf8;
    }

    constexpr unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
        | pugi::parse_declaration | pugi::parse_doctype;
    const size_t size = buffer->size;
    if (!document.load_buffer_inplace_own(buffer->release(), size, flags, encoding))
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
            char c = utf8[start + i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != upperWord[i])
                break;
        }
        if (i == upperWord.size())
            return true;
    }
    return false;
}

} // namespace CatalogXml
