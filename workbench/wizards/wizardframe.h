#pragma once

#include "wizards/wizardpage.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class PageStack;

// The frame both fitting wizards share: a header with the current page's title and
// subtitle, the pages stacked below it, an information line and the button bar.
// Next and Back move one page, Start returns to the first page; every move asks the
// page that is left first and tells the page that is entered. Next and Finish hand on
// what the page's fields settle to (settleEntries()), whether a click, Enter or the
// button's Alt key pressed them. Tab runs through the page's fields before the buttons.
class WizardFrame : public QWidget
{
    Q_OBJECT
public:
    using Button = WizardPage::Button;

    explicit WizardFrame(QWidget *parent = nullptr);

    // Takes ownership of page; returns its index.
    int addPage(WizardPage *page);
    int pageCount() const;
    WizardPage *page(int index) const;
    int currentIndex() const { return m_current; }
    WizardPage *currentPage() const { return page(m_current); }

    // Shows page index and tells it where it came from, without asking the page shown
    // before (resets and programmatic moves).
    void showPage(int index);

    void setButtonText(Button button, const QString &text);
    QPushButton *button(Button button) const { return m_buttons.value(button); }
    void setInfoText(const QString &text);
    QString infoText() const;

    // The buttons' actions, as a click runs them.
    void next();
    void back();
    void start();
    void finish();

signals:
    void currentChanged(int index);
    void finished();
    void cancelRequested();
    void helpRequested();

private:
    void updateChrome();
    // Tab runs through the page's fields in their order, then the buttons.
    void orderTabs(WizardPage *page);
    // The page's first field takes the focus, unless entering the page placed it there.
    void focusFirstField(WizardPage *page);

    QLabel *m_title;
    QLabel *m_subtitle;
    PageStack *m_stack;
    QLabel *m_info;
    QHash<Button, QPushButton *> m_buttons;
    QList<QPushButton *> m_bar; // the buttons from left to right
    int m_current = -1;
};
