/*
 * Checks the printed order form that layoutOrderForm builds. Positions must never split across
 * pages, the head's client, phone and fax numbers must each come out on one line of a rendered
 * PDF, and long sender data must wrap without reaching the maker's column. The tests read geometry
 * straight from the QTextDocument layout. They count every child frame of the root frame that is
 * not a QTextTable as one position and take the first table as the head. textSpan measures where a
 * head cell's inked lines run, so the gap between the two head columns can be checked in page
 * units.
 */
#include "../pdftext.h"
#include "printing/outputoptionsdialog.h"
#include "printing/printlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Builds the i-th test position, with notice and options varying with i so positions differ in
// height. For i = 3 the notice repeats 4 times (3 % 9 + 1), for i = 6 seven times and for i = 9
// once. Every even i also gets an options line.
PrintRow row(int i)
{
    PrintRow r;
    r.texts.header = QStringLiteral("Fluorat 30 BT  Variante: Standard");
    r.texts.params = { QStringLiteral("Material: Fluorat 30"), QStringLiteral("r0: 7.80  dg: 9.60"),
        QStringLiteral("Zyl: -1.25"), QStringLiteral("Auge: Links"), QString() };
    r.eyeSide = QStringLiteral("Links");
    r.referenceName = QStringLiteral("K-%1").arg(i);
    r.exchange = QStringLiteral("m.R.");
    // Some positions are taller than others.
    if (i % 3 == 0)
        r.notice = QStringLiteral("Bitte ´dringend´ liefern. ").repeated(i % 9 + 1);
    if (i % 2 == 0)
        r.options = QStringLiteral("MTR WEICH   /STK B X in 30°");
    return r;
}

TEST(OrderFormLayout, NoPositionIsSplitOverTwoPages)
{
    QList<PrintRow> rows;
    // Forty positions of mixed height must fill more than three pages, which the test asserts, so
    // several page breaks fall among them.
    for (int i = 1; i <= 40; ++i)
        rows.append(row(i));
    const std::unique_ptr<QTextDocument> form = layoutOrderForm(rows, PrintParties {}, QDate(2026, 12, 13));
    // Dividing a layout y by pageHeight and flooring it gives the page index in the one continuous
    // document layout.
    const qreal pageHeight = form->pageSize().height();
    ASSERT_GT(pageHeight, 0);
    EXPECT_GT(form->pageCount(), 3);

    int positions = 0;
    for (QTextFrame *frame : form->rootFrame()->childFrames()) {
        // The head is a table frame, so only the other child frames count as positions.
        if (qobject_cast<QTextTable *>(frame))
            continue;
        ++positions;
        const QRectF box = form->documentLayout()->frameBoundingRect(frame);
        SCOPED_TRACE(positions);
        // Top and bottom must fall on the same page index. Using bottom - 1 keeps a frame that
        // ends exactly on a boundary on its own page. With pageHeight 1000, a box from 950 to 1000
        // gives floor(0.95) = 0 and floor(0.999) = 0 and passes, while one running to 1010 gives 1
        // and fails.
        EXPECT_EQ(std::floor(box.top() / pageHeight), std::floor((box.bottom() - 1) / pageHeight));
    }
    // Every row must yield exactly one position frame.
    EXPECT_EQ(positions, rows.size());
    // The last position's label must be present, so the end of the list was not dropped.
    EXPECT_TRUE(form->toPlainText().contains(QStringLiteral("Pos. 40")));
}

// The numbers the maker calls back read whole, each on one line of the printed head, however
// long the line of the sender's numbers would be.
TEST(OrderFormLayout, SenderNumbersAreNotBrokenOverLines)
{
    PrintParties parties;
    parties.clientName = QStringLiteral("Augenoptik Großmann & Söhne");
    parties.clientId = QStringLiteral("K-4711-0815");
    parties.street = QStringLiteral("Weender Landstraße 112");
    parties.zipCity = QStringLiteral("37075 Göttingen");
    parties.phone = QStringLiteral("0551 1234-0");
    parties.fax = QStringLiteral("0551 1234-99");
    parties.makerName = QStringLiteral("Linsenwerk");
    parties.makerFax = QStringLiteral("07231 9876-55");
    parties.makerPhone = QStringLiteral("07231 9876-0");
    const std::unique_ptr<QTextDocument> form = layoutOrderForm({ row(1) }, parties, QDate(2026, 12, 13));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("Kopf.pdf"));
    // The head is checked on the text that outputDocument writes to the PDF, read back line by
    // line through pdfLines.
    ASSERT_TRUE(outputDocument(*form, OutputChoice::pdf(pdf)));
    const QStringList lines = pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty());
    for (const char *number : { "Kunden-Nr.: K-4711-0815", "Tel.: 0551 1234-0", "Fax: 0551 1234-99",
             "Fax: 07231 9876-55", "Tel.: 07231 9876-0" }) {
        SCOPED_TRACE(number);
        // filter matches substrings, so the count is 1 only when the whole number, caption
        // included, stands on one line and appears once. A number broken over two lines leaves no
        // line that contains it. The whole PDF text is printed on failure.
        EXPECT_EQ(lines.filter(QString::fromUtf8(number)).size(), 1) << lines.join(u'\n').toStdString();
    }
}

// Where a cell's text runs: the leftmost and rightmost ink of its lines.
std::pair<qreal, qreal> textSpan(const QTextDocument &form, const QTextTableCell &cell)
{
    // The start values lie beyond any page coordinate so the first inked line sets both. A cell
    // without text returns them unchanged, with left greater than right.
    qreal left = 1e9;
    qreal right = -1e9;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        const QTextLayout *layout = block.layout();
        // Line positions are relative to their block, so the block's top-left in document
        // coordinates is added.
        const QPointF origin = form.documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // An empty line has no ink and would otherwise pull left back to the block origin.
            if (line.textLength() == 0)
                continue;
            left = std::min(left, origin.x() + line.x());
            // naturalTextWidth is the width of the text itself rather than the line's available
            // width, so right marks where the ink ends.
            right = std::max(right, origin.x() + line.x() + line.naturalTextWidth());
        }
    }
    return { left, right };
}

// Long master data wrap within the sender's column: a clear gap stays before the maker's.
TEST(OrderFormLayout, LongMasterDataKeepTheHeadColumnsApart)
{
    struct Case
    {
        const char *name;
        const char *clientName;
        const char *street;
    };
    // One case can wrap at spaces; the other has words too long to break at a space.
    const Case cases[] = {
        { "words", "Augenoptik und Contactlinsen-Fachgeschäft Großmann-Müllerschön & Söhne am Marktplatz",
            "Weender Landstraße 112" },
        { "one long word", "Contactlinseninstitut-Großmann-Müllerschön-Weißenfels-Oberhausen",
            "Hinterm-Alten-Hafenspeicher-an-der-Weißen-Mühle 112" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintParties parties;
        parties.clientName = QString::fromUtf8(c.clientName);
        parties.street = QString::fromUtf8(c.street);
        parties.zipCity = QStringLiteral("37075 Göttingen");
        parties.clientId = QStringLiteral("K-4711");
        parties.makerName = QStringLiteral("Linsenwerk Süd GmbH & Co. KG");
        parties.makerStreet = QStringLiteral("Industriestraße 1");
        const std::unique_ptr<QTextDocument> form = layoutOrderForm({ row(1) }, parties, QDate(2026, 12, 13));
        QTextTable *head = nullptr;
        // The first table among the child frames is the head.
        for (QTextFrame *frame : form->rootFrame()->childFrames())
            if (!head)
                head = qobject_cast<QTextTable *>(frame);
        ASSERT_NE(head, nullptr);
        // Row 1 of the head holds the sender in column 0 and the maker in column 1.
        const auto [senderLeft, senderRight] = textSpan(*form, head->cellAt(1, 0));
        const auto [makerLeft, makerRight] = textSpan(*form, head->cellAt(1, 1));
        // The page width is taken as 210 mm, so perMm turns millimetres into layout units. With a
        // page 840 units wide, perMm is 4 and the required gap is at least 12.
        const qreal perMm = form->pageSize().width() / 210;
        EXPECT_GE(makerLeft - senderRight, 3 * perMm)
            << "the sender's text ends at " << senderRight << ", the maker's starts at " << makerLeft;
        // The maker's text must also end within the page width.
        EXPECT_LE(makerRight, form->pageSize().width());
    }
}

} // namespace
