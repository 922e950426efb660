/*
 * Keeps one CatalogModel that CatalogReader and CatalogDefinitionReader fill and CatalogWriter
 * writes back out, and answers queries by scanning LensTypes in catalog order with case-blind
 * comparisons from Text. Both loads first pass startLoad, which checks the file and records its
 * name. They then hand the readers a reporter that routes progress and errors into LoadMsg and
 * ErrorMsg and emits AfterOpen. setSeparator changes the decimal separator of the whole process
 * through Numbers. fillTypeList is not const: it writes trimmed type names back into the model.
 */
#include "catalog/txmlcatalog.h"

#include "catalog/catalogdefinitionreader.h"
#include "catalog/catalogreader.h"
#include "catalog/catalogtemplates.h"
#include "catalog/catalogwriter.h"
#include "numbers.h"
#include "text.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Removes every "-" and blank, then upper-cases: names that differ only in
// those count as the same type.
QString normalizedTypeName(const QString &name)
{
    // Characters are copied except "-" and blank, then upper-cased, so "Soft-Lens 2" and "soft
    // lens2" both give "SOFTLENS2".
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        if (c != u'-' && c != u' ')
            result.append(c);
    }
    return Text::upperAscii(result);
}

} // namespace

TXMLCatalog::TXMLCatalog(QObject *parent)
    : QObject(parent)
{ }

TXMLCatalog::~TXMLCatalog() = default;

void TXMLCatalog::setErrorMsg(const QString &text)
{
    // The text is stored before the signal so that a handler reading errorMsg() sees the new text.
    m_errorMsg = text;
    emit OnError();
}

void TXMLCatalog::setLoadMsg(const QString &text)
{
    m_loadMsg = text;
    emit OnLoad();
}

void TXMLCatalog::setSeparator(QChar separator)
{
    // Any other character leaves both the member and the process-wide separator as they were.
    if (separator != u'.' && separator != u',')
        return;
    m_separator = separator;
    Numbers::setDecimalSeparator(separator);
}

QString TXMLCatalog::DatFieldOfTemplate(const QString &templateId)
{
    const CatalogTemplates::Row *row = CatalogTemplates::find(templateId);
    // An unknown id comes back unchanged rather than empty.
    return row ? row->datField : templateId;
}

bool TXMLCatalog::startLoad(const QString &fileName, QString &property)
{
    // isFile() is false for a missing path and for a directory; the property then keeps its
    // previous name.
    if (!QFileInfo(fileName).isFile()) {
        setErrorMsg(Numbers::format(
            QStringLiteral("The file (%s) does not exist or is not available !..."), { fileName }));
        return false;
    }
    setLoadMsg(QStringLiteral("Start loading catalog content ..."));
    // The name is stored only after the check, so the property never names a file that was absent.
    property = fileName;
    return true;
}

CatalogReader::Reporter TXMLCatalog::reporter()
{
    // Each callback captures this, so the Reporter is valid only while this object lives.
    return {
        [this](const QString &text) { setLoadMsg(text); },
        [this](const QString &text) { setErrorMsg(text); },
        [this] { emit AfterOpen(); },
    };
}

void TXMLCatalog::setCatalogFile(const QString &fileName)
{
    if (!startLoad(fileName, m_catalogFile))
        return;
    const CatalogReader::Settings settings { m_unvalidTypes, m_validFolders, m_navigationRoot };
    // m_lines changes only when the reader returns a count; after a failed load it keeps the
    // previous value.
    if (auto lines = CatalogReader::load(fileName, settings, reporter(), m_model))
        m_lines = *lines;
}

void TXMLCatalog::setDefinitionFile(const QString &fileName)
{
    if (startLoad(fileName, m_definitionFile))
        CatalogDefinitionReader::load(fileName, reporter(), m_model);
}

void TXMLCatalog::setGenerateXML(const QString &fileName)
{
    // An empty name is neither stored nor written.
    if (fileName.isEmpty())
        return;
    m_generateXML = fileName;
    // The name is kept even when nothing is written because no lens type is loaded.
    if (m_model.LensTypes.isEmpty())
        return;
    QString error;
    // A failed write is reported only through ErrorMsg.
    if (!CatalogWriter::write(m_model, m_unvalidTypes, fileName, &error))
        setErrorMsg(error);
}

void TXMLCatalog::fillTypeList(QStringList &list, const QString &clType, const QString &variation,
    const QString &clGeom, const QStringList &excluded, bool byVariation)
{
    list.clear();
    // The filters are upper-cased once here, not for every lens type.
    const QString wantedGeom = Text::upperAscii(clGeom);
    const QString wantedVariation = Text::upperAscii(variation);
    QStringList excludedUpper;
    for (const QString &entry : excluded) {
        // Empty entries are skipped: every name contains the empty string, so one would drop the
        // whole list.
        if (!entry.isEmpty())
            excludedUpper.append(Text::upperAscii(entry));
    }
    // What the list holds, for lookups that stay fast on long lists: the
    // names case-folded and normalised.
    QSet<QString> folded;
    QSet<QString> normalizedSeen;

    for (TContactLensType &lensType : m_model.LensTypes) {
        if (!clType.isEmpty() && !Text::sameAscii(lensType.CLType, clType))
            continue;
        if (!wantedGeom.isEmpty() && !Text::upperAscii(lensType.CLGeom).contains(wantedGeom))
            continue;
        if (byVariation && !wantedVariation.isEmpty()
            && !Text::upperAscii(lensType.Variation).contains(wantedVariation))
            continue;

        // The trimmed name replaces the stored one, so later queries and writes see it trimmed.
        const QString typeName = Text::trim(lensType.TypeName);
        lensType.TypeName = typeName;

        const QString upperName = Text::upperAscii(typeName);
        bool dropped = false;
        for (const QString &entry : excludedUpper) {
            if (upperName.contains(entry)) {
                dropped = true;
                break;
            }
        }
        if (dropped)
            continue;

        // Two keys per name: the case-folded one catches case differences outside a to z, and the
        // normalised one catches names that differ only in "-", blanks or ASCII case, such as
        // "Soft-Lens" and "SOFTLENS".
        const QString normalized = normalizedTypeName(typeName);
        const QString caseFolded = typeName.toCaseFolded();
        // The first name in catalog order wins; later duplicates are skipped without a trace.
        if (folded.contains(caseFolded) || normalizedSeen.contains(normalized))
            continue;
        list.append(typeName);
        folded.insert(caseFolded);
        normalizedSeen.insert(normalized);
    }
}

int TXMLCatalog::GetLensTypes(
    QStringList &list, const QString &clType, const QString &clGeom, const QStringList &excluded)
{
    if (!m_model.LensTypes.isEmpty())
        fillTypeList(list, clType, QString(), clGeom, excluded, false);
    // The result is -1 whether or not the list was filled; the caller reads the list itself.
    return -1;
}

int TXMLCatalog::GetLensTypesOfVariation(QStringList &list, const QString &clType, const QString &variation,
    const QString &clGeom, const QStringList &excluded)
{
    if (!m_model.LensTypes.isEmpty())
        fillTypeList(list, clType, variation, clGeom, excluded, true);
    return -1;
}

int TXMLCatalog::GetMaterialsOfType(
    const QString &typeName, const QString &variation, QStringList &list) const
{
    return materialsOf(list, [&](const TContactLensType &lensType) {
        return Text::sameAscii(lensType.TypeName, typeName) && Text::sameAscii(lensType.Variation, variation);
    });
}

int TXMLCatalog::GetMaterialsOfArticle(const QString &name, QStringList &list) const
{
    return materialsOf(
        list, [&](const TContactLensType &lensType) { return Text::sameAscii(lensType.Name, name); });
}

int TXMLCatalog::materialsOf(
    QStringList &list, const std::function<bool(const TContactLensType &)> &matches) const
{
    // The check comes before list.clear(), so the passed list is kept when nothing is loaded.
    if (m_model.LensTypes.isEmpty())
        return -1;
    list.clear();
    for (const TContactLensType &lensType : m_model.LensTypes) {
        if (!matches(lensType))
            continue;
        for (const TMaterialType &material : lensType.Materials)
            list.append(material.Name);
    }
    // Materials are appended for every matching lens type, so a name shared by two types is
    // counted twice.
    return int(list.size());
}

QString TXMLCatalog::GetStandardColor(const QString &name, const QString &material) const
{
    QString color;
    for (const TContactLensType &lensType : m_model.LensTypes) {
        if (!Text::sameAscii(lensType.Name, name))
            continue;
        for (const TMaterialType &candidate : lensType.Materials) {
            if (!Text::sameAscii(candidate.Name, material) || candidate.Colors.isEmpty())
                continue;
            // A lone colour is taken even when it is not marked as standard.
            if (candidate.Colors.size() == 1) {
                color = candidate.Colors.first().Caption;
                break;
            }
            // The break ends only this loop, so a later matching lens type or material overwrites
            // color: the last match wins.
            for (const TMaterialColor &colour : candidate.Colors) {
                if (colour.IsStandard) {
                    color = colour.Caption;
                    break;
                }
            }
        }
    }
    return color;
}

int TXMLCatalog::GetColors(const QString &name, const QString &material, QStringList &list) const
{
    if (m_model.LensTypes.isEmpty())
        return -1;
    list.clear();
    for (const TContactLensType &lensType : m_model.LensTypes) {
        if (!Text::sameAscii(lensType.Name, name))
            continue;
        for (const TMaterialType &candidate : lensType.Materials) {
            if (!Text::sameAscii(candidate.Name, material))
                continue;
            for (const TMaterialColor &colour : candidate.Colors)
                list.append(colour.Caption);
        }
    }
    return int(list.size());
}

int TXMLCatalog::GetVariationFields(
    const QString &typeAndVariation, const QString &deliveryTypeId, TDataArray &fields) const
{
    if (m_model.LensTypes.isEmpty())
        return -1;
    fields.clear();
    const QString wanted = Text::upperAscii(typeAndVariation);
    for (const TContactLensType &lensType : m_model.LensTypes) {
        // The key joins type name and variation with "-", e.g. TypeName "Alpha" and Variation "T"
        // give "ALPHA-T".
        const QString key = lensType.Variation.isEmpty()
            ? Text::upperAscii(lensType.TypeName)
            : Text::upperAscii(lensType.TypeName + u'-' + lensType.Variation);
        if (key != wanted)
            continue;
        for (const TVariation &variation : lensType.Variations) {
            if (Text::sameAscii(variation.DeliveryTypeID, deliveryTypeId))
                fields.append(variation.Fields);
        }
        // The search stops at the first lens type whose key matches, even when none of its
        // variations had the delivery type.
        break;
    }
    return int(fields.size());
}

int TXMLCatalog::IndexOfArticle(const QString &name) const
{
    // The first match in catalog order is returned.
    for (qsizetype i = 0; i < m_model.LensTypes.size(); ++i) {
        if (Text::sameAscii(m_model.LensTypes[i].Name, name))
            return int(i);
    }
    return -1;
}

int TXMLCatalog::IndexOfType(const QString &typeName) const
{
    for (qsizetype i = 0; i < m_model.LensTypes.size(); ++i) {
        if (Text::sameAscii(m_model.LensTypes[i].TypeName, typeName))
            return int(i);
    }
    return -1;
}

bool TXMLCatalog::GetDataField(const QString &id, TDataFields &field) const
{
    // field is left unchanged when no id matches.
    for (const TDataFields &candidate : m_model.DataFields) {
        if (Text::sameAscii(candidate.Id, id)) {
            field = candidate;
            return true;
        }
    }
    return false;
}
