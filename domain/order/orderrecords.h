#pragma once

#include <QString>

#include <array>

// The records of one order document. They are plain values: the document
// keeps its own copies, so callers may reuse theirs after handing them over.

// The order head.
struct TOrderTag
{
    QString catalogID; // version of the catalog the order was made from
    QString catalogName;
    QString clientOrderID;
    QString supplierID;
    QString supplierName;
    QString generationDate;
    QString generationInfo; // generating program and its version

    bool operator==(const TOrderTag &) const = default;
};

// The optician as the maker's customer.
struct TClientTag
{
    QString clientID;
    QString clientName;
    QString responseMail;

    bool operator==(const TClientTag &) const = default;
};

// The client's address; the spelling of the type is the established one.
struct TAdressTag
{
    QString id;
    QString addressType;
    QString clientType;
    QString name;
    QString name2;
    QString street;
    QString zip;
    QString city;
    QString isoCountryCode;
    QString phone;
    QString fax;
    QString email;

    bool operator==(const TAdressTag &) const = default;
};

// One parameter value of a position. The last three fields belong to the
// import of foreign order files; the writer ignores them.
struct TConfigurationTag
{
    QString templateID;
    QString selectedValue;
    QString RefColumn1;
    QString RefColumn3;
    QString SourceName;

    // A slot is filled when it names a parameter.
    bool isFilled() const { return !templateID.isEmpty(); }
    bool operator==(const TConfigurationTag &) const = default;
};

// One order position with its fixed parameter slots. Slots are sparse and
// written in index order.
struct TOrderItemTag
{
    static constexpr int SlotCount = 100;

    bool Active = false; // set by the reader; the writer always writes active="1"
    QString articleID;
    QString articleName;
    QString adressID; // id of the delivery ADDRESS
    QString clientOrderItemID;
    QString referenceID;
    QString referenceName; // the commission: for whom the lens is
    QString deliveryDate;
    std::array<TConfigurationTag, SlotCount> Configuration;

    bool hasFilledSlot() const;
    bool operator==(const TOrderItemTag &) const = default;
};

inline bool TOrderItemTag::hasFilledSlot() const
{
    for (const TConfigurationTag &slot : Configuration) {
        if (slot.isFilled())
            return true;
    }
    return false;
}

// The two order formats the reader tells apart; the writer always writes ORDER.
enum class TXMLOrderType
{
    otProlens = 0,
    otSpectaris = 1
};
