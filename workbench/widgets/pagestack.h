#pragma once

#include <QStackedWidget>

class QScrollArea;

// Pages of which one shows at a time, held in a scroll area that the owner lays out. Only
// the page shown counts for the size, and a page that needs more room than the area has
// scrolls inside it: no page makes its window grow, nor keeps it large once it is left.
class PageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PageStack(QWidget *parent = nullptr);

    // What the owner puts in its layout in the stack's place.
    QScrollArea *area() const { return m_area; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPage();

    QScrollArea *m_area;
};
