#pragma once

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

// A picture filling the widget. Without a picture it paints a vertical
// gradient with centred title lines, which is what the banner, the start page
// and the splash show.
class Wallpaper : public QWidget
{
    Q_OBJECT

public:
    explicit Wallpaper(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    void setGradient(const QColor &top, const QColor &bottom);
    // First line large, the others smaller below it.
    void setLines(const QStringList &lines, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QColor m_top = QColor(0x00, 0x3c, 0x77);
    QColor m_bottom = QColor(0x00, 0x3c, 0x77);
    QStringList m_lines;
    QColor m_textColor = Qt::white;
};
