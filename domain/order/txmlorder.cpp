/*
 * Builds and parses order files for TXMLOrder. Writing turns the order head, client, address and
 * queued positions into one ORDER line. The Field tables pair each attribute name with a record
 * member, so one table drives both appendAttributes and readAttributes. Reading loads the file
 * with pugixml and walks its elements depth first. Depending on whether the document element is
 * ROOT or ORDER, it fills either the slots of a single position from named elements or several
 * positions from attributes. A ROOT read ends with NormalizeImportedValues, and its template ids
 * come from the reference table, so SetReferenceTable runs before SetFileName when value names are
 * to be mapped.
 */
#include "order/txmlorder.h"

#include "catalog/catalogxml.h"
#include "catalog/windows1252.h"
#include "numbers.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace {

// The attribute names of each element, taking the record's fields by position.
template <typename Record> struct Field
{
    const char *name;
    // Every exported field is a QString member, so one pointer type serves writing and reading
    // alike.
    QString Record::*member;
};

// Attributes are written in table order, so reordering entries changes the written file.
constexpr Field<TOrderTag> OrderFields[] = {
    { "catalogID", &TOrderTag::catalogID },
    { "catalogName", &TOrderTag::catalogName },
    { "clientOrderID", &TOrderTag::clientOrderID },
    { "supplierID", &TOrderTag::supplierID },
    { "supplierName", &TOrderTag::supplierName },
    { "generationDate", &TOrderTag::generationDate },
    { "generationInfo", &TOrderTag::generationInfo },
};

constexpr Field<TClientTag> ClientFields[] = {
    { "clientID", &TClientTag::clientID },
    { "clientName", &TClientTag::clientName },
    { "responseMail", &TClientTag::responseMail },
};

// Every ADDRESS element read overwrites the attributes it carries in m_address, so with several
// the last one wins attribute by attribute.
constexpr Field<TAdressTag> AddressFields[] = {
    { "id", &TAdressTag::id },
    { "addressType", &TAdressTag::addressType },
    { "clientType", &TAdressTag::clientType },
    { "name", &TAdressTag::name },
    { "name2", &TAdressTag::name2 },
    { "street", &TAdressTag::street },
    { "zip", &TAdressTag::zip },
    { "city", &TAdressTag::city },
    { "isoCountryCode", &TAdressTag::isoCountryCode },
    { "phone", &TAdressTag::phone },
    { "fax", &TAdressTag::fax },
    { "email", &TAdressTag::email },
};

// ORDERITEM also carries "active", which is always written as "1" and never read.
constexpr Field<TOrderItemTag> ItemFields[] = {
    { "articleID", &TOrderItemTag::articleID },
    { "articleName", &TOrderItemTag::articleName },
    { "adressID", &TOrderItemTag::adressID },
    { "clientOrderItemID", &TOrderItemTag::clientOrderItemID },
    { "referenceID", &TOrderItemTag::referenceID },
    { "referenceName", &TOrderItemTag::referenceName },
    { "deliveryDate", &TOrderItemTag::deliveryDate },
};

constexpr char FileHead[] = "<?xml version=\"1.0\"?>\r\n<!-- Bestelldatei  -->\r\n";

// ---- writing ----

// Appends value as attribute text: the markup characters escaped, TAB, LF and
// CR as character references so that the element stays on one line and the
// value survives a round trip, and characters XML 1.0 forbids left out.
void appendEscaped(QString &out, const QString &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A valid surrogate pair is copied unchanged; a lone surrogate falls through to the
        // default branch and is dropped.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
            continue;
        }
        // Example: the value a<b"c is written as a&lt;b&quot;c.
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        // Literal TAB, LF and CR would become spaces under XML attribute value normalisation, so
        // they are written as references.
        case u'\t':
            out += u"&#9;";
            break;
        case u'\n':
            out += u"&#10;";
            break;
        case u'\r':
            out += u"&#13;";
            break;
        default:
            // Other C0 controls, unpaired surrogates, U+FFFE and U+FFFF are dropped silently: the
            // value gets shorter and the write does not fail.
            if (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE)
                out += c;
        }
    }
}

void appendAttribute(QString &out, const char *name, const QString &value)
{
    out += u' ';
    // The name is taken as Latin-1, so the tables hold plain ASCII names.
    out += QLatin1StringView(name);
    out += u"=\"";
    appendEscaped(out, value);
    out += u'"';
}

template <typename Record, std::size_t N>
void appendAttributes(QString &out, const Field<Record> (&fields)[N], const Record &record)
{
    // Empty values are written too, so every attribute of the table appears even when it is blank.
    for (const Field<Record> &field : fields)
        appendAttribute(out, field.name, record.*field.member);
}

// Line 3 of the order file: the ORDER element with all its descendants, without
// any whitespace between the elements. Empty elements are closed in place.
QString orderElement(const TOrderTag &order, const TClientTag &client, const TAdressTag &address,
    const QList<TOrderItemTag> &items)
{
    QString line;
    line += u"<ORDER";
    appendAttributes(line, OrderFields, order);
    line += u"><CLIENT";
    appendAttributes(line, ClientFields, client);
    line += u"><ADDRESSES><ADDRESS";
    appendAttributes(line, AddressFields, address);
    // ADDRESS is always closed in place because the address has no children.
    line += u"/></ADDRESSES></CLIENT>";
    // With no positions the file still holds an ORDERITEMS element, closed in place.
    if (items.isEmpty()) {
        line += u"<ORDERITEMS/></ORDER>";
        return line;
    }
    line += u"<ORDERITEMS>";
    for (const TOrderItemTag &item : items) {
        line += u"<ORDERITEM";
        // active comes before the table fields and is always 1, whatever item.Active holds.
        appendAttribute(line, "active", u"1"_qs);
        appendAttributes(line, ItemFields, item);
        // The quantity is fixed at 1 for every position.
        line += u"><CONFIGURATION quantity=\"1\">";
        for (const TConfigurationTag &slot : item.Configuration) {
            // Unfilled slots leave no Feature, so slot indexes are not kept: filled slots 0 and 3
            // come out as the first and second Feature and read back as slots 0 and 1.
            if (!slot.isFilled())
                continue;
            line += u"<Feature";
            appendAttribute(line, "templateID", slot.templateID);
            appendAttribute(line, "selectedValue", slot.selectedValue);
            line += u"/>";
        }
        line += u"</CONFIGURATION></ORDERITEM>";
    }
    line += u"</ORDERITEMS></ORDER>";
    return line;
}

// ---- reading ----

template <typename Record, std::size_t N>
void readAttributes(const pugi::xml_node &element, const Field<Record> (&fields)[N], Record &record)
{
    for (const Field<Record> &field : fields) {
        // Only attributes that are present overwrite a member; absent ones keep what the record
        // already held.
        if (const pugi::xml_attribute attribute = element.attribute(field.name))
            record.*field.member = CatalogXml::text(attribute.value());
    }
}

// The element's text; empty when it holds anything besides text.
QString elementText(const pugi::xml_node &element)
{
    QString text;
    // Text and CDATA children are joined; any other child, such as a nested element, makes the
    // whole result empty, e.g. <Termin>a<b/>c</Termin> gives empty.
    for (const pugi::xml_node &child : element.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            return QString();
        text += CatalogXml::text(child.value());
    }
    return text;
}

// The value elements of the ROOT format's position, in table order.
const QStringList &rootValueNames()
{
    // Built once on first use and split at single spaces, so entries such as n.E. stay whole and
    // keep the table order that rootValueName scans.
    static const QStringList names
        = QStringLiteral("BestellPosition LinsenPosition Artikel Menge Termin Referenz Material Typ Farbe "
                         "DatumZeit Markierung RL Bemerkungen1 Bemerkungen2 Bemerkungen3 Bemerkungen4 "
                         "Bemerkungen5 R0 R0x R02 R03 n.E. n.E.1 EXZ180 EXZ270 xWert Xx X2 X3 "
                         "DurchmesserTotal DOZ RadiusAnpasslinse Fv Fv1 Fv2 Add.SphScheitelabstand sphs1 "
                         "AddZylScheitelabstand zyls1 Achse AddNaehe SegmentDurchmesser SegmentHoehe "
                         "Prismain270 Markierungsachse Mittendicke DickeUebergang DurchmOptischeZoneVFDOV "
                         "Gravurtext Prioritaet Rueckgabe Stutzkante Ventilationsbohrung Erstellt "
                         "Erfassungsdatum Bearbeiter AG Aenderungsdatum")
              .split(u' ');
    return names;
}

// The value name that name stands for, without regard to case; empty when none.
QString rootValueName(const QString &name)
{
    for (const QString &valueName : rootValueNames()) {
        // The first match wins and the table's spelling is returned, so the exact comparisons in
        // parseRootElement hold however the file writes the case.
        if (Text::sameAscii(name, valueName))
            return valueName;
    }
    return QString();
}

// Splits text into lines at CR LF, LF or CR; a final line break opens no line.
QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    // Example: a CR LF b CR c LF gives a, b, c; a LF LF b gives a, an empty line, b.
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.append(data.sliced(start, i - start));
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size())
        lines.append(data.sliced(start));
    return lines;
}

} // namespace

void TXMLOrder::SetError(const QString &error)
{
    // The text is stored before notifying, so the handler sees it through Error(); an empty text
    // clears it without notifying anyone.
    m_error = error;
    if (!error.isEmpty() && m_onError)
        m_onError(*this);
}

int TXMLOrder::AddOrderItem(const TOrderItemTag &position)
{
    // Only allocation failure is caught; any other exception from copying the record passes to the
    // caller.
    try {
        m_items.append(position);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

void TXMLOrder::ClearOrderItem(TOrderItemTag &position)
{
    position = TOrderItemTag();
}

int TXMLOrder::WriteOrderFile(const QString &fileName)
{
    // Every call writes exactly the positions added since the previous one.
    const QList<TOrderItemTag> items = std::exchange(m_items, {});
    // Cleared without notifying, so a successful write leaves Error() empty.
    m_error.clear();

    const qsizetype slash = fileName.lastIndexOf(u'/');
    // The directory is the text before the last slash: /x.xml gives /, while a bare name with no
    // slash gives empty and is rejected. Only / counts as a separator.
    const QString directory = slash < 0 ? QString() : slash == 0 ? u"/"_qs : fileName.left(slash);
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) {
        SetError(Numbers::format(u"Rovariory [%s] does not exist !..."_qs, { directory }));
        return DirectoryMissing;
    }
    // A record counts as set once its key field is non-empty; the checks run in this order, so the
    // first missing record decides the code.
    if (m_order.catalogID.isEmpty()) {
        SetError(u"Variable \"Order\" not inizializized !..."_qs);
        return OrderMissing;
    }
    if (m_client.clientID.isEmpty()) {
        SetError(u"Variable \"Client\" not initializized !..."_qs);
        return ClientMissing;
    }
    if (m_address.id.isEmpty()) {
        SetError(u"Variable \"Address\" not initializized !..."_qs);
        return AddressMissing;
    }

    for (qsizetype index = 0; index < items.size(); ++index) {
        // One position without a filled slot stops the whole write; the index in the message
        // counts from 0.
        if (!items[index].hasFilledSlot()) {
            SetError(Numbers::format(u"Exception while creating XML-position [%d] !..."_qs, { int(index) }));
            return EmptyPosition;
        }
    }

    // The new file replaces an existing one only once it is complete.
    QSaveFile file(fileName);
    const QByteArray bytes
        = QByteArray(FileHead) + orderElement(m_order, m_client, m_address, items).toUtf8() + "\r\n";
    // A short write or a failed commit leaves any existing target untouched; QSaveFile drops its
    // temporary file when it is destroyed without a commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        SetError(u"Exception while creating XML-Scipt !..."_qs);
        return WriteFailed;
    }
    return Written;
}

// ---- reading ----

void TXMLOrder::resetReader()
{
    // Runs before each walk so that the first element handed in is taken as the document element
    // again.
    m_elementCount = 0;
    m_slotCount = 0;
    m_isRoot = false;
    m_isOrder = false;
    m_positionSeen = false;
}

void TXMLOrder::SetFileName(const QString &fileName)
{
    // A missing file is reported before anything is cleared, so the records of the previous read
    // stay.
    if (!QFileInfo(fileName).isFile()) {
        SetError(Numbers::format(u"The XML-Order file [%s] does not exist !..."_qs, { fileName }));
        return;
    }
    pugi::xml_document document;
    if (!CatalogXml::load(fileName, document)) {
        SetError(u"Parsing error in XML script !..."_qs);
        return;
    }
    // Only the walk state and the positions are reset; order, client and address keep earlier
    // values wherever the new file sets nothing.
    resetReader();
    m_items.clear();
    WalkOrderNode(document);
    // Runs after the walk because some conversions look at other slots of the finished position.
    NormalizeImportedValues();
}

// Depth first in document order. A document element other than ROOT or ORDER
// ends the walk at once: such a document is passed over as a whole.
void TXMLOrder::WalkOrderNode(const pugi::xml_document &document)
{
    CatalogXml::walk(
        document,
        [this](const pugi::xml_node &element) {
            ParseOrderElement(element);
            return m_isRoot || m_isOrder;
        },
        [] {});
}

void TXMLOrder::ParseOrderElement(const pugi::xml_node &element)
{
    // The count is 1 only for the first element handed in; m_isRoot and m_isOrder are fixed from
    // it for the rest of the walk.
    if (++m_elementCount == 1) {
        m_isRoot = CatalogXml::isNamed(element.name(), "ROOT");
        m_isOrder = CatalogXml::isNamed(element.name(), "ORDER");
    }
    if (m_isRoot)
        parseRootElement(element);
    else if (m_isOrder)
        parseOrderDocumentElement(element);
}

void TXMLOrder::parseRootElement(const pugi::xml_node &element)
{
    // Set on each handled element, so a document that is passed over leaves the format as it was.
    m_format = TXMLOrderType::otProlens;
    // Value elements count only from POSITION onward in document order; elements before it fill
    // only the head fields below.
    if (CatalogXml::isNamed(element.name(), "POSITION"))
        m_positionSeen = true;
    // A ROOT file yields one position, created on the first element and filled by every later one.
    if (m_items.isEmpty())
        m_items.append(TOrderItemTag());
    TOrderItemTag &position = m_items.first();

    const QString name = CatalogXml::text(element.name());
    // Head elements are matched with exact case, unlike the value names below.
    if (name == u"Bestellnummer")
        m_order.clientOrderID = elementText(element);
    else if (name == u"Kundennummer")
        m_client.clientID = elementText(element);
    else if (name == u"Besteller")
        m_client.clientName = elementText(element);
    else if (name == u"SachbearbeiterEmail")
        m_client.responseMail = elementText(element);

    if (!m_positionSeen)
        return;
    const QString valueName = rootValueName(name);
    if (valueName.isEmpty())
        return;
    // Termin, Referenz, Erstellt and Erfassungsdatum go to record fields; any other value name
    // becomes a slot unless its text is empty or a single underscore.
    const QString text = elementText(element);
    if (valueName == u"Termin")
        position.deliveryDate = text;
    else if (valueName == u"Referenz")
        position.referenceName = text;
    else if (valueName == u"Erstellt")
        m_order.generationInfo = text;
    else if (valueName == u"Erfassungsdatum")
        m_order.generationDate = text;
    else if (!text.isEmpty() && text != u"_")
        appendRootSlot({ TemplateOfReference(valueName), Text::trim(text), {}, {}, valueName });
}

void TXMLOrder::appendRootSlot(const TConfigurationTag &slot)
{
    // m_slotCount counts filled slots, so slots follow document order from 0; values past
    // SlotCount are dropped without an error.
    if (m_slotCount < TOrderItemTag::SlotCount)
        m_items.first().Configuration[m_slotCount++] = slot;
}

void TXMLOrder::parseOrderDocumentElement(const pugi::xml_node &element)
{
    m_format = TXMLOrderType::otSpectaris;
    if (CatalogXml::isNamed(element.name(), "ORDER")) {
        // These are the writer's tables, so a file written by WriteOrderFile reads back into the
        // same members.
        readAttributes(element, OrderFields, m_order);
    } else if (CatalogXml::isNamed(element.name(), "CLIENT")) {
        readAttributes(element, ClientFields, m_client);
    } else if (CatalogXml::isNamed(element.name(), "ADDRESS")) {
        readAttributes(element, AddressFields, m_address);
    } else if (CatalogXml::isNamed(element.name(), "ORDERITEM")) {
        // Each ORDERITEM starts an active position and restarts slot numbering, so every FEATURE
        // belongs to the nearest ORDERITEM before it.
        TOrderItemTag item;
        item.Active = true;
        readAttributes(element, ItemFields, item);
        m_items.append(item);
        m_slotCount = 0;
    } else if (CatalogXml::isNamed(element.name(), "FEATURE")) {
        // Features beyond the last slot, or before any position, are passed over.
        if (m_items.isEmpty() || m_slotCount >= TOrderItemTag::SlotCount)
            return;
        // A FEATURE without templateID or selectedValue still takes up a slot.
        TConfigurationTag &slot = m_items.last().Configuration[m_slotCount++];
        if (const pugi::xml_attribute id = element.attribute("templateID"))
            slot.templateID = CatalogXml::text(id.value());
        if (const pugi::xml_attribute value = element.attribute("selectedValue"))
            slot.selectedValue = CatalogXml::text(value.value());
    }
}

// Turns the German values of a ROOT position into the ORDER vocabulary.
void TXMLOrder::NormalizeImportedValues()
{
    // Only ROOT reads are normalised, and only their first position.
    if (m_format != TXMLOrderType::otProlens || m_items.isEmpty())
        return;
    QString fv1;
    QString fv2;
    // Slots are visited in order, so a later slot sees conversions already made to earlier ones.
    for (TConfigurationTag &slot : m_items.first().Configuration) {
        if (!slot.isFilled())
            continue;
        QString &value = slot.selectedValue;
        const QString &source = slot.SourceName;
        // Example: RL read as rechts becomes R; any value other than RECHTS or LINKS stays as
        // read.
        if (source == u"RL") {
            if (Text::sameAscii(value, u"RECHTS"))
                value = u"R"_qs;
            else if (Text::sameAscii(value, u"LINKS"))
                value = u"L"_qs;
        } else if (source == u"Markierung") {
            // The side as it stands now: converted only when RL came first.
            const QString side = ValueOfSource(u"RL"_qs);
            // Example: RL=RECHTS placed after Markierung=X clears X; RL=RECHTS before
            // Markierung=punkt clears it too; RL=LINKS keeps the mark either way.
            if (side == u"RECHTS" || (side == u"R" && Text::sameAscii(value, u"PUNKT")))
                value.clear();
        } else if (source == u"Rueckgabe") {
            // MIT in any case gives 1, any other text gives 0.
            value = Text::sameAscii(value, u"MIT") ? u"1"_qs : u"0"_qs;
        } else if (source == u"Prioritaet") {
            if (Text::sameAscii(value, u"EXPRESS"))
                value = u"3"_qs;
        } else if (source == u"Fv1") {
            // Only remembered here; the copy is made after the loop, so the target slot gets the
            // value wherever it lies.
            fv1 = value;
        } else if (source == u"Fv2") {
            fv2 = value;
        }
    }
    // Example: Fv1=+1.5 goes into every slot named Fv, or else into a new slot with template dptfl
    // and SourceName FV.
    if (!fv1.isEmpty())
        SetConfigValue(u"Fv"_qs, fv1);
    if (!fv2.isEmpty())
        SetConfigValue(u"zyls1"_qs, fv2);
}

// The upper-case value of the last slot of the ROOT position made from name.
QString TXMLOrder::ValueOfSource(const QString &name) const
{
    QString value;
    // Scans every slot, filled or not, and keeps the last match; empty when none matches. The only
    // caller here has already checked that a position exists.
    for (const TConfigurationTag &slot : m_items.first().Configuration) {
        if (Text::sameAscii(slot.SourceName, name))
            value = Text::upperAscii(slot.selectedValue);
    }
    return value;
}

void TXMLOrder::SetConfigValue(const QString &name, const QString &value)
{
    const QString trimmed = Text::trim(value);
    bool found = false;
    for (TConfigurationTag &slot : m_items.first().Configuration) {
        // Every matching slot gets the trimmed value, not just the first.
        if (Text::sameAscii(slot.SourceName, name)) {
            slot.selectedValue = trimmed;
            found = true;
        }
    }
    if (found)
        return;
    // Fv maps to dptfl and any other name to dptst; the new slot's SourceName is upper-cased, so
    // later lookups ignore case, as ValueOfSource does.
    const QString templateId = Text::sameAscii(name, u"Fv") ? u"dptfl"_qs : u"dptst"_qs;
    appendRootSlot({ templateId, trimmed, {}, {}, Text::upperAscii(name) });
}

// ---- reference table ----

void TXMLOrder::SplitReferenceLine(const QString &line, QString (&fields)[4])
{
    QStringView rest(line);
    // Example: ' a ; b;c;d;e ' gives a, b, c and d;e, while a;b gives a, empty, empty, b, because
    // a missing separator leaves rest for the last field.
    for (int i = 0; i < 3; ++i) {
        const qsizetype separator = rest.indexOf(u';');
        if (separator < 0) {
            fields[i].clear();
            continue;
        }
        fields[i] = Text::trim(rest.left(separator));
        rest = rest.sliced(separator + 1);
    }
    fields[3] = Text::trim(rest);
}

void TXMLOrder::SetReferenceTable(const QString &fileName)
{
    // ReferenceTable() is cleared first, but the loaded references are cleared only once the file
    // is known to exist, so a missing file keeps them.
    m_referenceTable.clear();
    if (!QFileInfo(fileName).isFile())
        return;
    m_references.clear();
    QFile file(fileName);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (file.error() != QFileDevice::NoError) {
        SetError(Numbers::format(u"Exception while reading reference table in line [%d] !..."_qs, { 0 }));
        return;
    }
    for (const QByteArrayView bytes : splitLines(data)) {
        // Each line is decoded as Windows-1252 on its own.
        const QString line = Windows1252::decode(bytes);
        // A # anywhere skips the whole line, not just the text after it.
        if (line.contains(u'#'))
            continue;
        QString fields[4];
        SplitReferenceLine(line, fields);
        if (fields[1] == u"-")
            continue;
        // Field 1 becomes templateID and field 3 SourceName, the pair TemplateOfReference uses;
        // fields 0 and 2 fill the third and fourth members.
        m_references.append({ fields[1], QString(), fields[0], fields[2], fields[3] });
    }
    // Set only after every line has been processed.
    m_referenceTable = fileName;
}

QString TXMLOrder::TemplateOfReference(const QString &name) const
{
    for (const TConfigurationTag &reference : m_references) {
        // Case-sensitive, unlike rootValueName, so column 3 of the table has to use the spelling
        // of rootValueNames.
        if (reference.SourceName == name)
            return reference.templateID;
    }
    return name;
}
