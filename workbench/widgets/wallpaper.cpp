/*
 * Paints either a stretched picture or a top-to-bottom gradient with centred text lines. Each
 * setter stores its value and schedules a repaint, and paintEvent reads them all afresh.
 */
#include "widgets/wallpaper.h"

#include <QLinearGradient>
#include <QPainter>

Wallpaper::Wallpaper(QWidget *parent)
    : QWidget(parent)
{ }

void Wallpaper::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void Wallpaper::setGradient(const QColor &top, const QColor &bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void Wallpaper::setLines(const QStringList &lines, const QColor &color)
{
    m_lines = lines;
    m_textColor = color;
    update();
}

void Wallpaper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // A picture hides the gradient and lines alike and is stretched to the whole widget,
        // ignoring its proportions.
        painter.drawPixmap(rect(), m_picture);
        return;
    }
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillRect(rect(), gradient);
    if (m_lines.isEmpty())
        return;

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_textColor);
    QFont big = font();
    big.setBold(true);
    // Sizes follow the height within bounds: at 240 pixels the first line is 30 px and the others
    // 10 px.
    big.setPixelSize(qBound(14, height() / 8, 48));
    QFont small = font();
    small.setPixelSize(qBound(10, height() / 24, 16));
    const int bigHeight = QFontMetrics(big).height();
    const int smallHeight = QFontMetrics(small).height();
    // Centres the whole block: the first line at the big height, each further line at the small
    // one.
    int y = (height() - bigHeight - smallHeight * (m_lines.size() - 1)) / 2;
    for (int i = 0; i < m_lines.size(); ++i) {
        painter.setFont(i == 0 ? big : small);
        const int lineHeight = i == 0 ? bigHeight : smallHeight;
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignCenter, m_lines.at(i));
        y += lineHeight;
    }
}
