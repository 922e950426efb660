#include "printing/printlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
