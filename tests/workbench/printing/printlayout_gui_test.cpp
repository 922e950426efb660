#include "../pdftext.h"
#include "printing/outputoptionsdialog.h"
#include "printing/printlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
    for (int i = 1; i <= 40; ++i)
        rows.append(row(i));
    const std::unique_ptr<QTextDocument> form = layoutOrderForm(rows, PrintParties {}, QDate(2026, 12, 13));
    const qreal pageHeight = form->pageSize().height();
    ASSERT_GT(pageHeight, 0);
    EXPECT_GT(form->pageCount(), 3);

    int positions = 0;
    for (QTextFrame *frame : form->rootFrame()->childFrames()) {
        if (qobject_cast<QTextTable *>(frame))
            continue;
        ++positions;
        const QRectF box = form->documentLayout()->frameBoundingRect(frame);
        SCOPED_TRACE(positions);
        EXPECT_EQ(std::floor(box.top() / pageHeight), std::floor((box.bottom() - 1) / pageHeight));
    }
    EXPECT_EQ(positions, rows.size());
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
    ASSERT_TRUE(outputDocument(*form, OutputChoice::pdf(pdf)));
    const QStringList lines = pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty());
    for (const char *number : { "Kunden-Nr.: K-4711-0815", "Tel.: 0551 1234-0", "Fax: 0551 1234-99",
             "Fax: 07231 9876-55", "Tel.: 07231 9876-0" }) {
        SCOPED_TRACE(number);
        EXPECT_EQ(lines.filter(QString::fromUtf8(number)).size(), 1) << lines.join(u'\n').toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
