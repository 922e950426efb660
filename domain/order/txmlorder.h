#pragma once

#include "order/orderrecords.h"

#include <QList>
#include <QString>

#include <functional>

namespace pugi {
class xml_document;
class xml_node;
}

// One order of the optician: head, client, address and positions. Writes the
// ORDER file that goes to the maker, and reads ORDER files and single-lens
// ROOT files (with an optional reference table) back into its records.
//
// The ORDER file is three lines ending in CR LF: the XML declaration without
// an encoding, the comment "<!-- Bestelldatei  -->" and the ORDER element with
// all its descendants on one line, UTF-8 encoded.
class TXMLOrder
{
public:
    using ErrorHandler = std::function<void(TXMLOrder &sender)>;

    // Result codes of WriteOrderFile().
    enum WriteResult
    {
        Written = 0,
        WriteFailed = -1,
        DirectoryMissing = -2,
        OrderMissing = -3,
        ClientMissing = -4,
        AddressMissing = -5,
        EmptyPosition = -6,
    };

    TXMLOrder() = default;

    const TOrderTag &Order() const { return m_order; }
    void SetOrder(const TOrderTag &order) { m_order = order; }
    const TClientTag &Client() const { return m_client; }
    void SetClient(const TClientTag &client) { m_client = client; }
    const TAdressTag &Address() const { return m_address; }
    void SetAddress(const TAdressTag &address) { m_address = address; }

    TXMLOrderType XMLFormat() const { return m_format; }
    void SetXMLFormat(TXMLOrderType format) { m_format = format; }

    // The text of the last failure. Assigning a non-empty text notifies OnError.
    const QString &Error() const { return m_error; }
    void SetError(const QString &error);
    void SetOnError(ErrorHandler handler) { m_onError = std::move(handler); }

    // Appends a copy of the position; 0 on success, -1 when it could not be copied.
    int AddOrderItem(const TOrderItemTag &position);
    // Resets the caller's record to an empty, inactive position.
    static void ClearOrderItem(TOrderItemTag &position);
    const QList<TOrderItemTag> &OrderItems() const { return m_items; }

    // Writes the positions added since the last call into fileName, replacing
    // an existing file only once the new one is complete. Returns a
    // WriteResult; on failure Error() says why and no file is left behind.
    // The list of positions is empty afterwards, whatever the outcome.
    int WriteOrderFile(const QString &fileName);

    // Reads an ORDER or ROOT order file into the records and positions.
    // Failures are reported through Error().
    void SetFileName(const QString &fileName);

    // Loads the reference table that maps ROOT value names to template ids.
    // ReferenceTable() names the last table loaded completely.
    void SetReferenceTable(const QString &fileName);
    const QString &ReferenceTable() const { return m_referenceTable; }
    const QList<TConfigurationTag> &References() const { return m_references; }
    // The template id of the first reference whose SourceName is name; name itself otherwise.
    QString TemplateOfReference(const QString &name) const;

    // Splits one reference-table line into its four trimmed fields: three up
    // to the next ";" (empty when none is left) and the rest.
    static void SplitReferenceLine(const QString &line, QString (&fields)[4]);

private:
    void resetReader();
    void WalkOrderNode(const pugi::xml_document &document);
    void ParseOrderElement(const pugi::xml_node &element);
    void parseRootElement(const pugi::xml_node &element);
    void parseOrderDocumentElement(const pugi::xml_node &element);
    void NormalizeImportedValues();
    void SetConfigValue(const QString &name, const QString &value);
    QString ValueOfSource(const QString &name) const;
    // Fills the next free slot of the single ROOT position; a value past the last slot is dropped.
    void appendRootSlot(const TConfigurationTag &slot);

    TOrderTag m_order;
    TClientTag m_client;
    TAdressTag m_address;
    QList<TOrderItemTag> m_items;
    QList<TConfigurationTag> m_references;
    TXMLOrderType m_format = TXMLOrderType::otSpectaris;
    QString m_error;
    QString m_referenceTable;
    ErrorHandler m_onError;

    // Reader state, reset at the start of every read.
    int m_elementCount = 0;
    int m_slotCount = 0; // slots filled in the current position
    bool m_isRoot = false;
    bool m_isOrder = false;
    bool m_positionSeen = false;
};
