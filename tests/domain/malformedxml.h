#pragma once

#include <QByteArray>
#include <QList>

// Documents that are not well-formed although their root element is: bytes
// that are not in the declared encoding, and character data outside the
// root. Every reader of the shared XML layer must refuse each of them whole.
struct MalformedXml
{
    const char *name;
    QByteArray bytes;
};

// The cases around a root element whose text holds "@" where a character
// beyond ASCII goes.
inline QList<MalformedXml> malformedAround(const QByteArray &root)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const auto with = [&root](const char *text) { return QByteArray(root).replace("@", text); };
    const QByteArray valid = with("\xC3\xB6");
    return {
        { "invalid UTF-8, declared", declaration + with("\xC3\x28") },
        { "invalid UTF-8, undeclared", with("\xED\xA0\x80") }, // an encoded surrogate
        { "windows-1252 bytes in a UTF-8 file", declaration + with("K\xF6ln") },
        { "text after the root", declaration + valid + "Nachspann" },
        { "CDATA after the root", declaration + valid + "\n<![CDATA[Nachspann]]>\n" },
        { "text before the root", declaration + "Vorspann\n" + valid },
        { "CDATA before the root", declaration + "<![CDATA[Vorspann]]>" + valid },
    };
}
