#pragma once

#include <QLabel>
#include <QString>

// A one-line label that shows as much of its text as its width holds, the rest as "…", and
// then the whole text as its tooltip. It asks for the width of the whole text, so a layout
// that has the room shows it uncut.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The text does not fit the label's width.
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();
};
