#pragma once

#include "catalog/catalogreader.h"
#include "catalog/catalogrecords.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The lens maker's catalog in memory: lens types with variations, fields,
// ranges, materials, colours and optional articles; the maker's address; the
// navigation tree; and the field definitions that label and place each
// parameter.
//
// Writing CatalogFile loads "Catalog.XML", writing DefinitionFile loads
// "datafields.xml", writing GenerateXML writes the model back as a catalog
// file. Loads never throw: failures are reported through ErrorMsg (OnError),
// progress through LoadMsg (OnLoad).
class TXMLCatalog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ErrorMsg READ errorMsg WRITE setErrorMsg)
    Q_PROPERTY(QString LoadMsg READ loadMsg WRITE setLoadMsg)
    Q_PROPERTY(QString CatalogFile READ catalogFile WRITE setCatalogFile)
    Q_PROPERTY(int LensCounter READ lensCounter)
    Q_PROPERTY(int Lines READ lines)
    Q_PROPERTY(QStringList UnvalidTypes READ unvalidTypes WRITE setUnvalidTypes)
    Q_PROPERTY(QStringList ValidFolders READ validFolders WRITE setValidFolders)
    Q_PROPERTY(QString CatalogName READ catalogName)
    Q_PROPERTY(QString Version READ version)
    Q_PROPERTY(QString DefinitionFile READ definitionFile WRITE setDefinitionFile)
    Q_PROPERTY(QString NavigationRoot READ navigationRoot WRITE setNavigationRoot)
    Q_PROPERTY(QChar Separator READ separator WRITE setSeparator)
    Q_PROPERTY(QString GenerateXML READ generateXML WRITE setGenerateXML)

public:
    explicit TXMLCatalog(QObject *parent = nullptr);
    ~TXMLCatalog() override;

    // The last error text. Every write emits OnError, also with the same text.
    QString errorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString &text);

    // The last progress text. Every write emits OnLoad.
    QString loadMsg() const { return m_loadMsg; }
    void setLoadMsg(const QString &text);

    // Loads the catalog file; the name is kept only when the file exists.
    QString catalogFile() const { return m_catalogFile; }
    void setCatalogFile(const QString &fileName);

    // Lens types created by the last catalog load.
    int lensCounter() const { return int(m_model.LensTypes.size()); }
    // Child nodes of the document node of the last loaded catalog.
    int lines() const { return m_lines; }

    // Fragments of article and group names that the reader and writer leave
    // out (compared without regard to case). The list is copied; setting it
    // again affects the next load.
    QStringList unvalidTypes() const { return m_unvalidTypes; }
    void setUnvalidTypes(const QStringList &fragments) { m_unvalidTypes = fragments; }

    // Labels of the first-level navigation folders that are taken over.
    QStringList validFolders() const { return m_validFolders; }
    void setValidFolders(const QStringList &labels) { m_validFolders = labels; }

    QString catalogName() const { return m_model.CatalogName; }
    QString version() const { return m_model.Version; }

    // Loads the field-definition file; the name is kept only when it exists.
    QString definitionFile() const { return m_definitionFile; }
    void setDefinitionFile(const QString &fileName);

    const TAddress &address() const { return m_model.Address; }

    // Label of the navigation folder that serves as root for the next load.
    QString navigationRoot() const { return m_navigationRoot; }
    void setNavigationRoot(const QString &label) { m_navigationRoot = label; }

    // '.' or ',' sets the process-wide decimal separator; anything else is
    // ignored. NUL until one was accepted.
    QChar separator() const { return m_separator; }
    void setSeparator(QChar separator);

    // Writing a non-empty file name writes the model there as a catalog file.
    QString generateXML() const { return m_generateXML; }
    void setGenerateXML(const QString &fileName);

    // The public lists of the model.
    const QList<TContactLensType> &lensTypes() const { return m_model.LensTypes; }
    const QList<TOptions> &options() const { return m_model.Options; }
    const TDataArray &dataFields() const { return m_model.DataFields; }
    const QList<TFieldList> &fieldLists() const { return m_model.FieldLists; }
    const TNavigation &navigation() const { return m_model.Navigation; }
    // Lens-type codes of the catalog's CLLensType template.
    const QStringList &lensTypeTable() const { return m_model.LensTypeTable; }
    const CatalogModel &model() const { return m_model; }

    // Short field name of a template id ("Diameter" -> "dg"); the id itself
    // when the template table has no such key (keys compared with case).
    static QString DatFieldOfTemplate(const QString &templateId);

    // Queries. They answer -1 (and leave the passed list alone) only when no
    // lens type is loaded. Case is ignored for the letters a to z.

    // Type names of the lens types that pass the filters (an empty filter lets
    // all pass), each once, in catalog order, minus names containing an
    // entry of excluded. Stores the trimmed type name back. Returns -1.
    int GetLensTypes(
        QStringList &list, const QString &clType, const QString &clGeom, const QStringList &excluded);
    int GetLensTypesOfVariation(QStringList &list, const QString &clType, const QString &variation,
        const QString &clGeom, const QStringList &excluded);
    // Materials of the lens types with that type name and variation; the count.
    int GetMaterialsOfType(const QString &typeName, const QString &variation, QStringList &list) const;
    // Materials of the lens types with that article name; the count.
    int GetMaterialsOfArticle(const QString &name, QStringList &list) const;
    // The only colour of the material, else its first standard colour, else empty.
    QString GetStandardColor(const QString &name, const QString &material) const;
    // Colour captions of the material of that article; the count.
    int GetColors(const QString &name, const QString &material, QStringList &list) const;
    // Replaces fields with the fields of the variation deliveryTypeId of the
    // article "TypeName-Variation" (or "TypeName" when it has no variation);
    // returns their number, 0 when no article or variation matches.
    int GetVariationFields(
        const QString &typeAndVariation, const QString &deliveryTypeId, TDataArray &fields) const;
    // Index into lensTypes() by Name / by TypeName; -1 when absent.
    int IndexOfArticle(const QString &name) const;
    int IndexOfType(const QString &typeName) const;
    // Copies the first data-field definition with that id into field.
    bool GetDataField(const QString &id, TDataFields &field) const;

signals:
    void OnError();
    void OnLoad();
    // Emitted inside every load whose file parsed.
    void AfterOpen();

private:
    // Checks that the file exists (reporting it when not), announces the
    // load and stores the name in the property; false when there is no file.
    bool startLoad(const QString &fileName, QString &property);
    CatalogReader::Reporter reporter();
    // The material names of the lens types that match, in catalog order.
    int materialsOf(QStringList &list, const std::function<bool(const TContactLensType &)> &matches) const;
    void fillTypeList(QStringList &list, const QString &clType, const QString &variation,
        const QString &clGeom, const QStringList &excluded, bool byVariation);

    CatalogModel m_model;
    QString m_errorMsg;
    QString m_loadMsg;
    QString m_catalogFile;
    QString m_definitionFile;
    QString m_generateXML;
    QString m_navigationRoot;
    QStringList m_unvalidTypes;
    QStringList m_validFolders;
    QChar m_separator = QChar(0);
    int m_lines = 0;
};
