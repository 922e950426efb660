#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The records of the catalog model. They are plain values: copying one copies
// its strings and lists (Qt's implicit sharing keeps that cheap).

// One colour of a material.
struct TMaterialColor
{
    QString Name; // as written in the catalog, without the standard marker
    QString Caption; // the text shown; the reader stores the same text as Name
    bool IsStandard = false;

    bool operator==(const TMaterialColor &) const = default;
};

// One material of a lens type with its colours in the order first met.
struct TMaterialType
{
    QString Name;
    QList<TMaterialColor> Colors;

    bool operator==(const TMaterialType &) const = default;
};

// One value of a list parameter: the text offered and the value stored.
struct TDatListItem
{
    QString Name;
    QString Value;

    bool operator==(const TDatListItem &) const = default;
};

// One parameter: a field of a lens variation, of an option, of a field list,
// or a data-field definition.
struct TDataFields
{
    QString Id; // template id (catalog) or id attribute (definition file)
    QString Caption;
    QString DatField; // short field name (r0, dg, ...)
    QString Kind; // "EDIT" or "LIST" for catalog fields, empty otherwise
    QString Descr;
    int X = 0;
    int Y = 0;
    int Col = 0;
    int Row = 0;
    int Width = 0;
    QString FieldType; // the definition file's type text; "LIST" marks a list
    double Default = 0;
    double MinValue = 0;
    double MaxValue = 0;
    int Digits = 0;
    double RoundTo = 0; // the step of the value
    bool Prefix = false; // positive values are shown with a leading '+'
    QList<TDatListItem> ListItems;

    bool operator==(const TDataFields &) const = default;
};

using TDataArray = QList<TDataFields>;

// One delivery variation of a lens type: the parameters delivered under one
// delivery type.
struct TVariation
{
    QString DeliveryTypeID;
    TDataArray Fields;

    bool operator==(const TVariation &) const = default;
};

// One fixed parameter value that an option sets.
struct TDATFields
{
    QString Field;
    QString Value;

    bool operator==(const TDATFields &) const = default;
};

// One option of the definition file, identified by its option code.
struct TOptions
{
    QString Id;
    QString Name;
    QString Descr;
    TDataArray Fields;
    QList<TDATFields> Params;

    bool operator==(const TOptions &) const = default;
};

// One contact-lens article of the catalog.
struct TContactLensType
{
    QString Name; // design name, "-" and lens-type code, e.g. "Kerafit-RT"
    QString Id;
    QString TypeName; // Name without its lens-type code
    QString Variation; // the lens-type code, upper case; empty when none
    QString CLType; // "HARD" or "SOFT"
    QString CLGeom; // upper-case geometries, each followed by ';'
    QString Descr;
    QList<TVariation> Variations;
    bool WithReturn = false;
    bool WithoutReturn = false;
    QList<TMaterialType> Materials;
    QStringList OptionalArticles; // option codes of the definition file

    bool operator==(const TContactLensType &) const = default;
};

// The maker's address and registration data.
struct TAddress
{
    QString Name;
    QString Street;
    QString Zip;
    QString City;
    QString IsoCountryCode;
    QString Phone;
    QString Fax;
    QString Email;
    QString VatID;
    QString TaxNo;
    QString Registration;
    QString Ceo;

    bool operator==(const TAddress &) const = default;
};

// The parameter values of the definition file for one type, subtype and variant.
struct TFieldList
{
    QString Typ;
    QString UTyp;
    QString Variante;
    TDataArray Values;

    bool operator==(const TFieldList &) const = default;
};

// The catalog's navigation tree: root label, folders, groups, article entries.
struct TNavigationItemDescr
{
    QString ArticleID;
    QString ArticleName;

    bool operator==(const TNavigationItemDescr &) const = default;
};

struct TNavigationItems
{
    QString Label;
    QList<TNavigationItemDescr> Items;

    bool operator==(const TNavigationItems &) const = default;
};

struct TNavigationFolders
{
    QString Label;
    QList<TNavigationItems> Items;

    bool operator==(const TNavigationFolders &) const = default;
};

struct TNavigation
{
    QString Label;
    QList<TNavigationFolders> Folders;

    bool operator==(const TNavigation &) const = default;
};

// Everything a catalog load and a definition load fill, in one value.
struct CatalogModel
{
    QString CatalogName;
    QString Version;
    TAddress Address;
    QList<TContactLensType> LensTypes;
    QList<TOptions> Options;
    TDataArray DataFields;
    QList<TFieldList> FieldLists;
    TNavigation Navigation;
    QStringList LensTypeTable; // lens-type codes of the CLLensType template

    bool operator==(const CatalogModel &) const = default;
};

// Every record holds only Qt containers and plain values, so a list may move
// its records by copying their bytes: growing and squeezing a list then
// reallocates instead of moving record by record.
Q_DECLARE_TYPEINFO(TMaterialColor, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TMaterialType, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TDatListItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TDataFields, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TVariation, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TDATFields, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TOptions, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TContactLensType, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TFieldList, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TNavigationItemDescr, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TNavigationItems, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TNavigationFolders, Q_RELOCATABLE_TYPE);
