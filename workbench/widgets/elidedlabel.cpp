/*
 * Draws a label's text line by line. Each line is laid out with the label's tab stops and cut with
 * "…" when it is wider than the contents rect. The stored lines, split on newlines, drive the size
 * hints, the drawing, and whether the whole text becomes the tooltip. setText, setTabStops and
 * each resize recompute the tooltip, since each can change which lines fit. columnStops computes
 * stops that several labels can share.
 */
#include "widgets/elidedlabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
    , m_lines { QString() }
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setText(const QString &text)
{
    // QLabel keeps the whole text as well, and text() feeds the tooltip.
    m_lines = text.split(u'\n');
    QLabel::setText(text);
    updateGeometry();
    updateToolTip();
}

void ElidedLabel::setTabStops(const QList<int> &stops)
{
    m_tabStops = stops;
    updateGeometry();
    updateToolTip();
    update();
}

void ElidedLabel::layOut(QTextLayout &layout, const QString &line) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    QList<QTextOption::Tab> tabs;
    for (const int stop : m_tabStops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    option.setTabs(tabs);
    layout.setText(line);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    // A width far beyond any label keeps the line from wrapping, so naturalTextWidth gives the
    // full width of the text.
    textLine.setLineWidth(1e6);
    textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
}

int ElidedLabel::lineWidth(const QString &line) const
{
    QTextLayout layout;
    layOut(layout, line);
    return int(std::ceil(layout.lineAt(0).naturalTextWidth()));
}

int ElidedLabel::lineHeight() const
{
    return int(std::ceil(QFontMetricsF(font()).height()));
}

int ElidedLabel::lineStep() const
{
    const QFontMetricsF metrics(font());
    // Negative leading is ignored. A height of 15.2 with leading 1 gives a step of 17, the ceiling
    // of 16.2.
    return int(std::ceil(metrics.height() + std::max<qreal>(0, metrics.leading())));
}

int ElidedLabel::textHeight() const
{
    // Three lines with height 16 and step 17 take 2 × 17 + 16 = 50 pixels.
    return int(m_lines.size() - 1) * lineStep() + lineHeight();
}

bool ElidedLabel::isElided() const
{
    const int room = contentsRect().width();
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
        [this, room](const QString &line) { return lineWidth(line) > room; });
}

QSize ElidedLabel::sizeHint() const
{
    int width = 0;
    for (const QString &line : m_lines)
        width = std::max(width, lineWidth(line));
    const QMargins m = contentsMargins();
    return { width + m.left() + m.right(), textHeight() + m.top() + m.bottom() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    // As narrow as a few characters; the height of every line.
    const QMargins m = contentsMargins();
    return { fontMetrics().horizontalAdvance(QStringLiteral("Mm…")) + m.left() + m.right(),
        textHeight() + m.top() + m.bottom() };
}

QList<int> ElidedLabel::columnStops(const QStringList &texts, const QFont &font, int gap)
{
    const QFontMetricsF metrics(font);
    QList<int> widths; // of the fields that a tab follows, by column
    for (const QString &text : texts) {
        for (const QString &line : text.split(u'\n')) {
            const QStringList fields = line.split(u'\t');
            // Only fields followed by a tab count, so a line's last field never widens a column.
            if (widths.size() < fields.size() - 1)
                widths.resize(fields.size() - 1);
            for (qsizetype i = 0; i + 1 < fields.size(); ++i)
                widths[i] = std::max(widths.at(i), int(std::ceil(metrics.horizontalAdvance(fields.at(i)))));
        }
    }
    QList<int> stops;
    int at = 0;
    for (const int width : widths) {
        // Stops add up from the left: fields 40 and 60 wide with a gap of 10 give stops at 50 and
        // 120.
        at += width + gap;
        stops.append(at);
    }
    return stops;
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QRect block = QStyle::alignedRect(
        layoutDirection(), align & Qt::AlignVertical_Mask, QSize(area.width(), textHeight()), area);
    const QString ellipsis(u'…');
    const int ellipsisWidth = lineWidth(ellipsis);
    int top = block.top();
    for (const QString &line : m_lines) {
        QTextLayout layout;
        layOut(layout, line);
        if (std::ceil(layout.lineAt(0).naturalTextWidth()) > area.width()) {
            // Cut before the character that would reach into the room of the "…".
            const int cut
                = layout.lineAt(0).xToCursor(area.width() - ellipsisWidth, QTextLine::CursorOnCharacter);
            layOut(layout, line.left(cut) + ellipsis);
        }
        // The width is measured after any cut, so the horizontal alignment uses the text actually
        // drawn.
        const int width = int(std::ceil(layout.lineAt(0).naturalTextWidth()));
        const QRect shown = QStyle::alignedRect(layoutDirection(), align & Qt::AlignHorizontal_Mask,
            QSize(width, lineHeight()), QRect(area.left(), top, area.width(), lineHeight()));
        layout.draw(&painter, shown.topLeft());
        top += lineStep();
    }
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
}
