/*
 * Reads order XML through TXMLOrder, from fixtures and from bytes written to a temporary file, and
 * checks what lands in the head, client, address and positions. Setting a file name starts the
 * read. Errors arrive through the SetOnError callback, which the fixture collects so tests can
 * compare exact messages. Two shapes are covered: an ORDER root with attributes and CONFIGURATION
 * features, and a root whose POSITION marker is followed by value elements that become slots,
 * optionally renamed through a reference table.
 */
#include "../malformedxml.h"
#include "order/txmlorder.h"
#include "ordergolden.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ORBA_FIXTURES must expand to a string literal; the slash lets file names be appended directly.
const QString Fixtures = QStringLiteral(ORBA_FIXTURES "/");

// An expected slot from the root shape, which also records the source element name in SourceName.
TConfigurationTag imported(const QString &templateId, const QString &value, const QString &source)
{
    TConfigurationTag slot = feature(templateId, value);
    slot.SourceName = source;
    return slot;
}

// Keeps only the filled slots, in order, so comparisons ignore the empty slots between them.
QList<TConfigurationTag> filledSlots(const TOrderItemTag &item)
{
    QList<TConfigurationTag> filled;
    for (const TConfigurationTag &slot : item.Configuration) {
        if (slot.isFilled())
            filled.append(slot);
    }
    return filled;
}

struct OrderReader : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The callback reads Error() from the fixture's own order after each failure, so errors
        // holds every message in the order raised.
        order.SetOnError([this](TXMLOrder &) { errors.append(order.Error()); });
    }

    // Reads an order file made of bytes.
    void read(const QByteArray &bytes)
    {
        const QString path = dir.filePath(u"order.xml"_qs);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // Setting the name runs the read, so results can be checked as soon as read() returns.
        order.SetFileName(path);
    }

    QTemporaryDir dir;
    TXMLOrder order;
    QStringList errors;
};

TEST_F(OrderReader, ReadsTheGoldenDocumentBack)
{
    // The format set here is replaced by the one found in the document, which must be otSpectaris.
    order.SetXMLFormat(TXMLOrderType::otProlens);
    order.SetFileName(Fixtures + u"golden.XML"_qs);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const GoldenOrder golden;
    EXPECT_EQ(order.XMLFormat(), TXMLOrderType::otSpectaris);
    EXPECT_EQ(order.Order(), golden.order);
    EXPECT_EQ(order.Client(), golden.client);
    EXPECT_EQ(order.Address(), golden.address);
    ASSERT_EQ(order.OrderItems().size(), golden.items.size());
    for (qsizetype i = 0; i < golden.items.size(); ++i) {
        // The reader packs the filled from index 0 in file order.
        TOrderItemTag expected = golden.items[i];
        // Items from this shape come back Active, which the golden builder does not set.
        expected.Active = true;
        const QList<TConfigurationTag> filled = filledSlots(expected);
        // Clears every slot, then copies the filled ones to the front, so the golden's indices 5
        // and 97 become 0 and 1.
        expected.Configuration = {};
        std::copy(filled.begin(), filled.end(), expected.Configuration.begin());
        EXPECT_EQ(order.OrderItems()[i], expected) << "position " << i;
    }
}

TEST_F(OrderReader, ElementNamesIgnoreCaseButAttributeNamesDoNot)
{
    TOrderTag head;
    head.supplierName = u"kept"_qs;
    order.SetOrder(head);
    // Attribute names must match in case: catalogid and ARTICLENAME are ignored while catalogID is
    // taken, and the feature outside any order item is dropped.
    read("<order catalogid=\"wrong\" catalogID=\"4.2\"><feature templateID=\"orphan\"/>"
         "<client clientID=\"K-1\"/><orderitems><orderitem articleID=\"A\" ARTICLENAME=\"wrong\">"
         "<configuration><feature templateID=\"Sphere\" selectedValue=\"1\"/>"
         "<feature selectedValue=\"no name\"/><feature templateID=\"Axis\"/></configuration>"
         "</orderitem></orderitems></order>");
    EXPECT_EQ(order.Order().catalogID, u"4.2"_qs);
    // Head fields the document leaves out are not cleared, so supplierName keeps the value set
    // before the read.
    EXPECT_EQ(order.Order().supplierName, u"kept"_qs);
    EXPECT_EQ(order.Client().clientID, u"K-1"_qs);
    ASSERT_EQ(order.OrderItems().size(), 1);
    const TOrderItemTag &item = order.OrderItems()[0];
    EXPECT_EQ(item.articleName, QString());
    EXPECT_EQ(item.Configuration[0], feature(u"Sphere"_qs, u"1"_qs));
    // A feature missing templateID or selectedValue is still stored, with that field empty, and
    // keeps its place.
    EXPECT_EQ(item.Configuration[1], feature(QString(), u"no name"_qs));
    EXPECT_EQ(item.Configuration[2], feature(u"Axis"_qs, QString()));
}

TEST_F(OrderReader, PositionKeepsAtMostOneHundredFeatures)
{
    QByteArray bytes = "<ORDER><ORDERITEMS><ORDERITEM><CONFIGURATION>";
    for (int i = 0; i < 120; ++i)
        bytes += "<Feature templateID=\"f" + QByteArray::number(i) + "\" selectedValue=\"v\"/>";
    bytes += "</CONFIGURATION></ORDERITEM><ORDERITEM><CONFIGURATION><Feature templateID=\"next\"/>"
             "</CONFIGURATION></ORDERITEM></ORDERITEMS></ORDER>";
    // Slots 0 to 99 take f0 to f99; the other 20 features are dropped without spilling into the
    // next position.
    read(bytes);
    ASSERT_EQ(order.OrderItems().size(), 2);
    EXPECT_EQ(filledSlots(order.OrderItems()[0]).size(), 100);
    EXPECT_EQ(order.OrderItems()[0].Configuration[99].templateID, u"f99"_qs);
    EXPECT_EQ(order.OrderItems()[1].Configuration[0].templateID, u"next"_qs);
}

TEST_F(OrderReader, ReadsARootDocumentInWindows1252WithTheReferenceTable)
{
    // The table is loaded before SetFileName, which runs the read that maps element names through
    // it.
    order.SetReferenceTable(Fixtures + u"reference.txt"_qs);
    ASSERT_EQ(order.ReferenceTable(), Fixtures + u"reference.txt"_qs);
    order.SetFileName(Fixtures + u"root-order.xml"_qs);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The root shape reports otProlens, and its position comes back inactive, unlike the ORDER
    // shape.
    EXPECT_EQ(order.XMLFormat(), TXMLOrderType::otProlens);
    EXPECT_EQ(order.Order().clientOrderID, u"B-4711"_qs);
    EXPECT_EQ(order.Order().generationInfo, u"Werkstatt 2.1"_qs);
    EXPECT_EQ(order.Order().generationDate, u"12.12.2026"_qs);
    EXPECT_EQ(order.Client(),
        (TClientTag { u"K-1001"_qs, u"Augenoptik M\u00fcller"_qs, u"info@mueller.example"_qs }));
    ASSERT_EQ(order.OrderItems().size(), 1);
    const TOrderItemTag &item = order.OrderItems()[0];
    EXPECT_FALSE(item.Active);
    EXPECT_EQ(item.deliveryDate, u"15.01.2027"_qs);
    EXPECT_EQ(item.referenceName, u"Frau Wei\u00df"_qs);

    const QList<TConfigurationTag> expected = {
        // Markierung came before RL, so it saw the side still as RECHTS.
        imported(u"Markierung"_qs, QString(), u"Markierung"_qs),
        imported(u"RL"_qs, u"R"_qs, u"RL"_qs),
        imported(u"Artikel"_qs, u"FS-Spezial"_qs, u"Artikel"_qs),
        imported(u"RadiusBasecurve"_qs, u"7.80"_qs, u"R0"_qs),
        imported(u"1. Radius 180\u00b0"_qs, u"7.70"_qs, u"R02"_qs),
        imported(u"Color"_qs, u"blau"_qs, u"Farbe"_qs),
        imported(u"Fv"_qs, u"-2.50"_qs, u"Fv"_qs),
        imported(u"Fv1"_qs, u"-2.50"_qs, u"Fv1"_qs),
        imported(u"Fv2"_qs, u"-0.75"_qs, u"Fv2"_qs),
        imported(u"Rueckgabe"_qs, u"1"_qs, u"Rueckgabe"_qs),
        imported(u"Prioritaet"_qs, u"3"_qs, u"Prioritaet"_qs),
        imported(
            u"Bemerkungen1"_qs, u"Preis 12 \u20ac \u2013 bitte \u201eeilig\u201c"_qs, u"Bemerkungen1"_qs),
        imported(u"dptst"_qs, u"-0.75"_qs, u"ZYLS1"_qs),
    };
    // Names listed in the table take its template id, so R0 becomes RadiusBasecurve and Farbe
    // becomes Color; other names keep their element name, and the ZYLS1 slot comes last as dptst.
    EXPECT_EQ(filledSlots(item), expected);
}

TEST_F(OrderReader, RootValueConversions)
{
    const struct
    {
        const char *position;
        QList<TConfigurationTag> filled;
    } cases[] = {
        { "<RL>Links</RL><Markierung>punkt</Markierung>",
            { imported(u"RL"_qs, u"L"_qs, u"RL"_qs),
                imported(u"Markierung"_qs, u"punkt"_qs, u"Markierung"_qs) } },
        { "<RL>RECHTS</RL><Markierung>PuNkT</Markierung><Markierung>Strich</Markierung>",
            { imported(u"RL"_qs, u"R"_qs, u"RL"_qs), imported(u"Markierung"_qs, QString(), u"Markierung"_qs),
                imported(u"Markierung"_qs, u"Strich"_qs, u"Markierung"_qs) } },
        { "<Rueckgabe>ohne</Rueckgabe><Prioritaet>normal</Prioritaet>",
            { imported(u"Rueckgabe"_qs, u"0"_qs, u"Rueckgabe"_qs),
                imported(u"Prioritaet"_qs, u"normal"_qs, u"Prioritaet"_qs) } },
        { "<R0>7.8</R0><Fv1>-1.25</Fv1>",
            { imported(u"R0"_qs, u"7.8"_qs, u"R0"_qs), imported(u"Fv1"_qs, u"-1.25"_qs, u"Fv1"_qs),
                imported(u"dptfl"_qs, u"-1.25"_qs, u"FV"_qs) } },
        { "<ZYLS1>-0.5</ZYLS1><Fv2> -0.75</Fv2>",
            { imported(u"zyls1"_qs, u"-0.75"_qs, u"zyls1"_qs),
                imported(u"Fv2"_qs, u"-0.75"_qs, u"Fv2"_qs) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // Each case is one position read without a table. RL words become L or R, and punkt in
        // Markierung is cleared only on the right side, whatever its letter case. ohne becomes 0,
        // and Fv1 adds a dptfl slot with source FV. The zyls1 slot carries Fv2's trimmed -0.75,
        // not ZYLS1's -0.5.
        read(QByteArray("<ROOT><POSITION>") + c.position + "</POSITION></ROOT>");
        ASSERT_EQ(order.OrderItems().size(), 1);
        EXPECT_EQ(filledSlots(order.OrderItems()[0]), c.filled);
    }
}

TEST_F(OrderReader, RootPositionTakesOnlyValuesAfterPositionAndAtMostOneHundred)
{
    // Elements before the empty position marker are ignored. After it, Menge values that are "_",
    // empty or hold a child add no slot, and deliveryDate ends up empty. 100 Achse values fill the
    // position, and everything after them, Fv1 included, is dropped.
    QByteArray bytes
        = "<root><Termin>1.1.2027</Termin><R0>1</R0><position/><Termin>2.2.2027</Termin><Termin/>"
          "<Menge>_</Menge><Menge></Menge><Menge><x>1</x></Menge>";
    for (int i = 0; i < 105; ++i)
        bytes += "<Achse>" + QByteArray::number(i) + "</Achse>";
    bytes += "<Fv1>-1</Fv1></root>";
    read(bytes);
    ASSERT_EQ(order.OrderItems().size(), 1);
    const TOrderItemTag &item = order.OrderItems()[0];
    EXPECT_EQ(item.deliveryDate, QString());
    const QList<TConfigurationTag> filled = filledSlots(item);
    ASSERT_EQ(filled.size(), 100);
    EXPECT_EQ(filled.first(), imported(u"Achse"_qs, u"0"_qs, u"Achse"_qs));
    EXPECT_EQ(filled.last(), imported(u"Achse"_qs, u"99"_qs, u"Achse"_qs));
}

TEST_F(OrderReader, DecodesTheDeclaredEncoding)
{
    const struct
    {
        QByteArray declaration;
        QString expected;
    } cases[] = {
        { "<?xml version=\"1.0\"?>", u"\u00e4\u20ac"_qs },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", u"\u00e4\u20ac"_qs },
        { "<?xml version='1.0' encoding='ISO-8859-1'?>", u"\u00e4\u0080"_qs },
        { "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>", u"\u00e4\u20ac"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaration.constData());
        // The 8-bit declarations get two raw bytes, the others the same text as UTF-8. With no
        // declaration the text is read as UTF-8, and the expected second character differs between
        // ISO-8859-1 and Windows-1252.
        const bool eightBit = c.declaration.contains("8859") || c.declaration.contains("1252");
        const QByteArray value = eightBit ? QByteArray("\xe4\x80") : u"\u00e4\u20ac"_qs.toUtf8();
        read(c.declaration + "<ORDER><CLIENT clientName=\"" + value + "\"/></ORDER>");
        EXPECT_EQ(order.Client().clientName, c.expected);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OrderReader, FailuresAreReportedAndLeaveThePositions)
{
    read("<ORDER><ORDERITEM articleID=\"A\"/></ORDER>");
    ASSERT_EQ(order.OrderItems().size(), 1);

    // The missing file reports its own message with the path; read() then points at a new file,
    // whose unclosed ORDERITEM is a parse error.
    order.SetFileName(dir.filePath(u"missing.xml"_qs));
    read("<ORDER><ORDERITEM></ORDER>");
    EXPECT_EQ(errors,
        (QStringList { u"The XML-Order file [%1] does not exist !..."_qs.arg(dir.filePath(u"missing.xml"_qs)),
            u"Parsing error in XML script !..."_qs }));
    // Neither failure touches the position from the first read.
    EXPECT_EQ(order.OrderItems().size(), 1);

    // A document of another kind is passed over as a whole.
    read("<INVOICE><ORDER catalogID=\"x\"/><ORDERITEM/></INVOICE>");
    // Unlike a failure, a document with another root clears the earlier position without raising
    // an error, and its nested ORDER attribute is not taken.
    EXPECT_TRUE(order.OrderItems().isEmpty());
    EXPECT_EQ(order.Order().catalogID, QString());
    EXPECT_EQ(errors.size(), 2);
}

TEST(ReferenceTable, LinesSplitIntoFourFields)
{
    const struct
    {
        QString line;
        QStringList fields;
    } cases[] = {
        { u" a ; b ; c ; d ; e "_qs, { u"a"_qs, u"b"_qs, u"c"_qs, u"d ; e"_qs } },
        { u"a;b;c"_qs, { u"a"_qs, u"b"_qs, QString(), u"c"_qs } },
        { u"a;b"_qs, { u"a"_qs, QString(), QString(), u"b"_qs } },
        { u"\tplain "_qs, { QString(), QString(), QString(), u"plain"_qs } },
        { QString(), { QString(), QString(), QString(), QString() } },
    };
    for (const auto &c : cases) {
        QString fields[4];
        // Fields are trimmed. With fewer than four fields, the last one goes to the fourth slot,
        // and any separators beyond the third stay inside the fourth field.
        TXMLOrder::SplitReferenceLine(c.line, fields);
        EXPECT_EQ(QStringList(std::begin(fields), std::end(fields)), c.fields) << c.line.toStdString();
    }
}

TEST(ReferenceTable, LoadsWindows1252LinesWithoutCommentsAndHyphens)
{
    TXMLOrder order;
    order.SetReferenceTable(Fixtures + u"reference.txt"_qs);
    const auto entry = [](const QString &templateId, const QString &column1, const QString &column3,
                           const QString &source) {
        TConfigurationTag reference;
        reference.templateID = templateId;
        reference.RefColumn1 = column1;
        reference.RefColumn3 = column3;
        reference.SourceName = source;
        return reference;
    };
    EXPECT_EQ(order.References(),
        (QList<TConfigurationTag> {
            entry(u"RadiusBasecurve"_qs, u"R0"_qs, u"r0"_qs, u"R0"_qs),
            entry(u"1. Radius 180\u00b0"_qs, QString(), QString(), u"R02"_qs),
            entry(u"Color"_qs, u"Farbe"_qs, QString(), u"Farbe"_qs),
            entry(QString(), u"Material"_qs, QString(), u"MaterialName"_qs),
            entry(QString(), QString(), QString(), u"Typ"_qs),
        }));
    // The source name must match exactly: Farbe finds Color, while farbe and an unknown name come
    // back unchanged.
    EXPECT_EQ(order.TemplateOfReference(u"Farbe"_qs), u"Color"_qs);
    EXPECT_EQ(order.TemplateOfReference(u"farbe"_qs), u"farbe"_qs);
    EXPECT_EQ(order.TemplateOfReference(u"Bemerkungen2"_qs), u"Bemerkungen2"_qs);

    // A table that is not there clears the name but keeps the entries.
    order.SetReferenceTable(Fixtures + u"missing.txt"_qs);
    EXPECT_EQ(order.ReferenceTable(), QString());
    EXPECT_EQ(order.References().size(), 5);
    // A missing table is not reported through Error().
    EXPECT_EQ(order.Error(), QString());
}

TEST_F(OrderReader, NotWellFormedFilesReadNothing)
{
    const QByteArray root = "<ORDER clientOrderID=\"7\"><CLIENT clientID=\"K@ln\"/><ORDERITEMS>"
                            "<ORDERITEM articleID=\"1\"/></ORDERITEMS></ORDER>";
    // Every case fails, so the document read into stays as empty as it began.
    for (const MalformedXml &c : malformedAround(root)) {
        SCOPED_TRACE(c.name);
        // errors is cleared for each case, so each case must raise exactly one parse message.
        errors.clear();
        read(c.bytes);
        EXPECT_EQ(errors, QStringList { u"Parsing error in XML script !..."_qs });
        EXPECT_TRUE(order.OrderItems().isEmpty());
        EXPECT_TRUE(order.Order().clientOrderID.isEmpty());
        EXPECT_TRUE(order.Client().clientID.isEmpty());
    }
}

} // namespace
