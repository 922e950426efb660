/*
 * Tests how TXMLOrder writes an order file. The fixture fills the order, client and address
 * records and counts calls of the error callback. Each test adds positions, calls WriteOrderFile,
 * then checks the result code, Error(), the callback count and what the temporary folder holds.
 * Every write empties OrderItems(), whether it succeeds or not. The checks on folder, catalog,
 * client and address run in that order and stop at the first one that fails. A position with no
 * filled slot, or a target that cannot be saved, leaves any earlier file as it was.
 */
#include "order/txmlorder.h"
#include "ordergolden.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A missing or unreadable file gives an empty array, so a comparison with expected bytes fails
// instead of aborting the test.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper, so the calling test keeps
// running after a failed open.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An order writer with complete records that counts its error notifications.
struct OrderWriter : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Filled records pass the catalog, client and address checks;
        // ChecksComeInOrderAndLeaveNoFile shows blank values failing each of them.
        order.SetOrder(
            { u"4.2"_qs, u"Katalog"_qs, u"7"_qs, u"1"_qs, u"Maker"_qs, u"12.12.2026"_qs, u"ORBADIREKT"_qs });
        order.SetClient({ u"K-1001"_qs, u"Klarblick"_qs, u"info@klarblick.example"_qs });
        TAdressTag address;
        address.id = u"1"_qs;
        order.SetAddress(address);
        // The callback receives the writer itself, so comparing addresses catches a notification
        // coming from another TXMLOrder.
        order.SetOnError([this](TXMLOrder &sender) {
            EXPECT_EQ(&sender, &order);
            ++notifications;
        });
    }

    // Every file a test writes lies inside the temporary folder and goes away with the fixture.
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList files() const
    {
        // Lists files and folders but not . and .., so comparing with an empty list or with just
        // order.XML proves that no temporary or partial file was left behind.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    TXMLOrder order;
    // Raised only by the callback set in SetUp; tests expect 0 after a successful write and 1
    // after a failed one.
    int notifications = 0;
};

TEST_F(OrderWriter, WritesTheGoldenDocumentByteForByte)
{
    const GoldenOrder golden;
    // The golden records replace those set in SetUp, so the output depends only on GoldenOrder.
    order.SetOrder(golden.order);
    order.SetClient(golden.client);
    order.SetAddress(golden.address);
    for (TOrderItemTag item : golden.items) {
        // The reader's fields of a slot never reach the file.
        item.Configuration[0].RefColumn1 = u"ref1"_qs;
        item.Configuration[0].SourceName = u"source"_qs;
        // 0 is the answer for an accepted position.
        ASSERT_EQ(order.AddOrderItem(item), 0);
    }

    ASSERT_EQ(order.WriteOrderFile(path(u"order.XML"_qs)), TXMLOrder::Written);
    EXPECT_EQ(order.Error(), QString());
    EXPECT_EQ(notifications, 0);
    // A successful write drops the positions too, so the next write starts with none.
    EXPECT_TRUE(order.OrderItems().isEmpty());
    // Compared byte for byte, declaration and line ends included, with the fixture file under
    // ORBA_FIXTURES.
    EXPECT_EQ(readBytes(path(u"order.XML"_qs)), readBytes(ORBA_FIXTURES "/golden.XML"));
}

TEST_F(OrderWriter, ChecksComeInOrderAndLeaveNoFile)
{
    // Bit flags let one case blank several records at once; the blank set decides which check
    // fails first.
    enum Blank
    {
        None = 0,
        Catalog = 1,
        Client = 2,
        Address = 4
    };
    // A %1 in the error text stands for the temporary folder path.
    const struct
    {
        const char *fileName; // relative to the temporary folder unless it has no folder at all
        int blank;
        int result;
        QString error;
    } cases[] = {
        { "missing/order.XML", Catalog | Client | Address, -2,
            u"Rovariory [%1/missing] does not exist !..."_qs },
        { "order.XML", Catalog, -2, u"Rovariory [] does not exist !..."_qs },
        { "/order.XML", Catalog | Client | Address, -3, u"Variable \"Order\" not inizializized !..."_qs },
        { "/order.XML", Client | Address, -4, u"Variable \"Client\" not initializized !..."_qs },
        { "/order.XML", Address, -5, u"Variable \"Address\" not initializized !..."_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName);
        // A fresh writer for each case, without the fixture's records, so only the fields set
        // below decide the outcome.
        TXMLOrder subject;
        int calls = 0;
        subject.SetOnError([&calls](TXMLOrder &) { ++calls; });
        TOrderTag head;
        head.catalogID = (c.blank & Catalog) ? QString() : u"4.2"_qs;
        subject.SetOrder(head);
        TClientTag client;
        client.clientID = (c.blank & Client) ? QString() : u"K-1"_qs;
        subject.SetClient(client);
        TAdressTag address;
        address.id = (c.blank & Address) ? QString() : u"1"_qs;
        subject.SetAddress(address);
        // One valid position makes sure the failure comes from the checks, and lets the test see
        // that a failed write still empties OrderItems().
        subject.AddOrderItem(position(u"A"_qs, { { 0, feature(u"Sphere"_qs, u"1"_qs) } }));

        const QString name = QString::fromUtf8(c.fileName);
        const QString fileName
            = name.contains(u'/') ? dir.path() + u'/' + name.mid(name.startsWith(u'/')) : name;
        EXPECT_EQ(subject.WriteOrderFile(fileName), c.result);
        // Only the first row's text holds %1; arg() fills in the folder, so the expected text
        // names dir/missing.
        EXPECT_EQ(subject.Error(), c.error.contains(u"%1"_qs) ? c.error.arg(dir.path()) : c.error);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(subject.OrderItems().isEmpty());
        EXPECT_TRUE(files().isEmpty());
        // A rejected write must leave no order file in either the temporary folder or the working
        // directory.
        EXPECT_FALSE(QFile::exists(u"order.XML"_qs));
    }
}

TEST_F(OrderWriter, PositionWithoutFilledSlotWritesNothingAndKeepsTheOldFile)
{
    // Known content whose survival shows that a rejected write never touches the target.
    writeBytes(path(u"order.XML"_qs), "previous order\r\n");
    order.AddOrderItem(position(u"A"_qs, { { 0, feature(u"Sphere"_qs, u"1"_qs) } }));
    // B's only slot has a value but no name, so it counts as unfilled; the error reports it as
    // position [1], its zero-based index among A, B and C.
    order.AddOrderItem(position(u"B"_qs, { { 3, feature(QString(), u"value without name"_qs) } }));
    order.AddOrderItem(position(u"C"_qs, { { 0, feature(u"Sphere"_qs, u"2"_qs) } }));

    EXPECT_EQ(order.WriteOrderFile(path(u"order.XML"_qs)), TXMLOrder::EmptyPosition);
    EXPECT_EQ(order.Error(), u"Exception while creating XML-position [1] !..."_qs);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(order.OrderItems().isEmpty());
    EXPECT_EQ(readBytes(path(u"order.XML"_qs)), "previous order\r\n");
    // No temporary file is left beside the kept one.
    EXPECT_EQ(files(), QStringList { u"order.XML"_qs });
}

TEST_F(OrderWriter, FailedSaveAnswersMinusOneAndLeavesNoTemporaryFile)
{
    // A folder with the target's name makes the save fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"order.XML"_qs));
    order.AddOrderItem(position(u"A"_qs, { { 0, feature(u"Sphere"_qs, u"1"_qs) } }));
    EXPECT_EQ(order.WriteOrderFile(path(u"order.XML"_qs)), TXMLOrder::WriteFailed);
    EXPECT_EQ(order.Error(), u"Exception while creating XML-Scipt !..."_qs);
    EXPECT_EQ(notifications, 1);
    // Only that folder remains; the writer leaves no temporary file next to it.
    EXPECT_EQ(files(), QStringList { u"order.XML"_qs });
}

TEST_F(OrderWriter, EachWriteHoldsOnlyThePositionsAddedSinceTheLastOne)
{
    const QString fileName = path(u"order.XML"_qs);
    // An older file of 4096 bytes, larger than anything written here; the later start and end
    // checks show it is replaced, with no leftover bytes at its tail.
    writeBytes(fileName, QByteArray(4096, 'x'));
    order.AddOrderItem(position(u"FIRST"_qs, { { 0, feature(u"Sphere"_qs, u"1"_qs) } }));
    ASSERT_EQ(order.WriteOrderFile(fileName), 0);
    const QByteArray firstFile = readBytes(fileName);
    EXPECT_TRUE(firstFile.startsWith("<?xml version=\"1.0\"?>\r\n"));
    EXPECT_TRUE(firstFile.contains("articleID=\"FIRST\""));

    order.AddOrderItem(position(u"SECOND"_qs, { { 0, feature(u"Sphere"_qs, u"2"_qs) } }));
    ASSERT_EQ(order.WriteOrderFile(fileName), 0);
    const QByteArray secondFile = readBytes(fileName);
    // FIRST went into the earlier file but is gone now, because each write empties the positions.
    EXPECT_FALSE(secondFile.contains("FIRST"));
    EXPECT_TRUE(secondFile.contains("articleID=\"SECOND\""));

    // With no positions added, the write still succeeds and closes with an empty ORDERITEMS
    // element.
    ASSERT_EQ(order.WriteOrderFile(fileName), 0);
    EXPECT_TRUE(readBytes(fileName).endsWith("<ORDERITEMS/></ORDER>\r\n"));
    EXPECT_EQ(files(), QStringList { u"order.XML"_qs });
}

TEST_F(OrderWriter, CharactersXmlForbidsAreLeftOut)
{
    order.AddOrderItem(position(u"A"_qs,
        { { 0,
              feature(u"NOTICE"_qs,
                  QString::fromUtf16(u"a\u0001b\u001Fc\uFFFEd\uFFFF") + QChar(0xD800) + u"e\U0001F600"_qs) },
            { 1, feature(u"Sphere\u0008"_qs, u"1"_qs) } }));
    ASSERT_EQ(order.WriteOrderFile(path(u"order.XML"_qs)), 0);
    const QByteArray bytes = readBytes(path(u"order.XML"_qs));
    // Only the allowed characters remain, abcde and then the emoji, written as UTF-8.
    EXPECT_TRUE(bytes.contains(u"selectedValue=\"abcde\U0001F600\""_qs.toUtf8())) << bytes.constData();
    // The backspace in the template name is dropped as well.
    EXPECT_TRUE(bytes.contains("templateID=\"Sphere\""));
}

TEST_F(OrderWriter, ClearOrderItemEmptiesEveryFieldAndSlot)
{
    // Slot 99 fills five fields; the fifth is the SourceName read back at the end.
    TOrderItemTag item = position(u"A"_qs, { { 99, { u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs } } });
    item.Active = true;
    item.deliveryDate = u"1.1.2027"_qs;
    order.AddOrderItem(item);
    TXMLOrder::ClearOrderItem(item);
    EXPECT_EQ(item, TOrderItemTag());
    // The position stored earlier still holds slot 99 after the local item is cleared.
    EXPECT_EQ(order.OrderItems().at(0).Configuration[99].SourceName, u"e"_qs);
}

} // namespace
