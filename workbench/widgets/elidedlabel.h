#pragma once

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class QTextLayout;

// A label that shows as much of each of its lines as its width holds, the rest as "…", and
// then the whole text as its tooltip. The fields of a line (parts between tabs) start at the
// label's tab stops. It asks for the size of the whole text, so a layout that has the room
// shows it uncut.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // Where the fields after a line's first, second, ... tab start, in pixels from the text's
    // left edge; beyond the last stop a tab goes on in the font's default steps.
    void setTabStops(const QList<int> &stops);
    const QList<int> &tabStops() const { return m_tabStops; }
    // A line does not fit the label's width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Tab stops that set the fields of the texts' lines in columns, each column as wide as
    // its widest field in the font plus the gap, so that labels sharing them line up.
    static QList<int> columnStops(const QStringList &texts, const QFont &font, int gap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One line laid out with the tab stops, unbounded in width.
    void layOut(QTextLayout &layout, const QString &line) const;
    int lineWidth(const QString &line) const;
    // Line height and the step from one line to the next.
    int lineHeight() const;
    int lineStep() const;
    int textHeight() const;
    void updateToolTip();

    QStringList m_lines;
    QList<int> m_tabStops;
};
