// The label of cut texts: lines of fields between tabs in columns at its tab stops, each line
// cut on its own, the whole text as tooltip once a line is cut.
#include "widgets/elidedlabel.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The leftmost column in [from, to) of the rows [top, bottom) that is not the background.
int firstInk(const QImage &image, int from, int to, int top, int bottom)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int x = from; x < to; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (image.pixel(x, y) != background)
                return x;
        }
    }
    return -1;
}

TEST(ElidedLabel, FieldsStartAtTheTabStops)
{
    ElidedLabel label;
    label.setText(QStringLiteral("A\tD\nWirkung\tD"));
    const int stop = label.fontMetrics().horizontalAdvance(QStringLiteral("Wirkung")) + 40;
    label.setTabStops({ stop });
    label.resize(label.sizeHint() + QSize(20, 0));
    ASSERT_EQ(label.sizeHint().width(),
        int(std::ceil(stop + QFontMetricsF(label.font()).horizontalAdvance(QStringLiteral("D")))));
    ASSERT_EQ(label.minimumSizeHint().height(), label.sizeHint().height()); // both lines whole
    const QImage image = label.grab().toImage();
    const int half = label.height() / 2;
    for (const auto &[name, top, bottom] :
        { std::tuple("first line", 0, half), std::tuple("second line", half, label.height()) }) {
        SCOPED_TRACE(name);
        // Nothing between the caption and the stop, where a raw tab would show as a blank or box.
        const int ink = firstInk(image, label.fontMetrics().horizontalAdvance(QStringLiteral("Wirkung")) + 2,
            image.width(), top, bottom);
        EXPECT_GE(ink, stop - 1);
        EXPECT_LE(ink, stop + 3);
    }
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(ElidedLabel, ACutLineShowsTheWholeTextAsTooltip)
{
    ElidedLabel label;
    const QString text = QStringLiteral("Rückfläche\tr0: 7.80 mm\tr01: 7.40 mm\n\tdg: 9.60 mm");
    label.setText(text);
    label.setTabStops(ElidedLabel::columnStops({ text }, label.font(), 10));
    label.resize(label.sizeHint());
    label.show();
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.resize(label.sizeHint().width() - 5, label.sizeHint().height());
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.toolTip().toStdString(), text.toStdString());
}

TEST(ElidedLabel, ColumnsAsWideAsTheirWidestField)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    auto width = [&metrics](const char *text) {
        return int(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(text))));
    };
    const QList<int> stops
        = ElidedLabel::columnStops({ QStringLiteral("Rückfläche\tr0: 7.80 mm\tAchse: 180°\nX\tdg: 9.60 mm"),
                                       QStringLiteral("Wirkung\tSph: -10.25 dpt") },
            font, 8);
    const int first = std::max(width("Rückfläche"), width("Wirkung")) + 8;
    // A line's last field needs no stop after it.
    EXPECT_EQ(stops, QList<int>({ first, first + width("r0: 7.80 mm") + 8 }));
}

} // namespace
