/*
 * Checks WizardFrame's navigation with pages that log every call into one shared list. A move
 * first asks the page being left through leaveNext, leaveBack, leaveStart or finish, and only if
 * that page agrees does the frame enter the target page, passing the index it came from. Any page
 * can refuse through its stop flag. The Wizard helper builds three pages with different sets of
 * buttons, so the tests can check the header text and which buttons are shown for each page.
 */
#include "wizards/wizardframe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Button = WizardPage::Button;

// A page that records what the frame asked of it and refuses to be left on demand.
class RecordingPage : public WizardPage
{
public:
    // The calls list is held by reference and must outlive the page.
    RecordingPage(const QString &title, Buttons buttons, QStringList &calls)
        : WizardPage(title, title + u" subtitle"_qs, buttons)
        , m_calls(calls)
    { }
    void enterPage(int from) override { m_calls << title() + u" enter from "_qs + QString::number(from); }
    bool leaveNext() override { return record(u"next"_qs); }
    bool leaveBack() override { return record(u"back"_qs); }
    bool leaveStart() override { return record(u"start"_qs); }
    bool finish() override { return record(u"finish"_qs); }

    bool stop = false;

private:
    // Logs the request as "title what" and agrees unless stop is set.
    bool record(const QString &what)
    {
        m_calls << title() + u' ' + what;
        return !stop;
    }
    QStringList &m_calls;
};

struct Wizard
{
    Wizard()
    {
        // Page 0 offers only Next, page 1 Back and Next, and page 2 Start, Back and Finish.
        for (const auto &[title, buttons] : { std::pair { u"p0"_qs, WizardPage::Buttons(Button::Next) },
                 std::pair { u"p1"_qs, Button::Back | Button::Next },
                 std::pair { u"p2"_qs, Button::Start | Button::Back | Button::Finish } }) {
            auto *page = new RecordingPage(title, buttons, calls);
            pages << page;
            frame.addPage(page);
        }
        // Drops whatever was logged while the pages were added, so each test sees only its own
        // moves.
        calls.clear();
    }
    // Uses isHidden rather than isVisible, because the frame is never shown.
    bool shown(Button b) const { return !frame.button(b)->isHidden(); }

    // Declared before frame, so the pages' referenced list outlives the frame.
    QStringList calls;
    QList<RecordingPage *> pages;
    WizardFrame frame;
};

} // namespace

TEST(WizardFrame, MovesAskTheLeftPageAndTellTheEnteredOne)
{
    Wizard w;
    EXPECT_EQ(w.frame.currentIndex(), 0);
    w.frame.button(Button::Next)->click();
    w.frame.button(Button::Next)->click();
    EXPECT_EQ(w.frame.currentIndex(), 2);
    w.frame.button(Button::Back)->click();
    w.frame.next();
    // Start jumps from page 2 straight back to page 0.
    w.frame.button(Button::Start)->click();
    EXPECT_EQ(w.frame.currentIndex(), 0);
    EXPECT_EQ(w.calls,
        QStringList({ u"p0 next"_qs, u"p1 enter from 0"_qs, u"p1 next"_qs, u"p2 enter from 1"_qs,
            u"p2 back"_qs, u"p1 enter from 2"_qs, u"p1 next"_qs, u"p2 enter from 1"_qs, u"p2 start"_qs,
            u"p0 enter from 2"_qs }));
}

TEST(WizardFrame, APageThatRefusesKeepsTheWizardWhereItIs)
{
    Wizard w;
    w.frame.next();
    w.pages[1]->stop = true;
    // Page 1 refuses both moves, yet each one was still asked.
    w.frame.next();
    w.frame.back();
    EXPECT_EQ(w.frame.currentIndex(), 1);

    w.pages[1]->stop = false;
    w.frame.next();
    int finished = 0;
    QObject::connect(&w.frame, &WizardFrame::finished, [&] { ++finished; });
    w.pages[2]->stop = true;
    w.frame.finish();
    EXPECT_EQ(finished, 0);
    w.pages[2]->stop = false;
    w.frame.finish();
    EXPECT_EQ(finished, 1);
    // Finish emits finished once its page agrees and leaves the current page as it is.
    EXPECT_EQ(w.frame.currentIndex(), 2) << "finishing does not move";
}

TEST(WizardFrame, HeaderAndButtonsFollowTheCurrentPage)
{
    Wizard w;
    auto shownTexts = [&] {
        QStringList texts;
        // Only labels that are shown and not empty count, so the header of other pages is left
        // out.
        for (QLabel *label : w.frame.findChildren<QLabel *>())
            if (!label->isHidden() && !label->text().isEmpty())
                texts << label->text();
        return texts;
    };
    EXPECT_EQ(shownTexts(), QStringList({ u"p0"_qs, u"p0 subtitle"_qs }));
    EXPECT_TRUE(w.shown(Button::Next));
    EXPECT_FALSE(w.shown(Button::Back));
    EXPECT_FALSE(w.shown(Button::Finish));

    w.frame.showPage(2);
    EXPECT_EQ(shownTexts(), QStringList({ u"p2"_qs, u"p2 subtitle"_qs }));
    EXPECT_TRUE(w.shown(Button::Start));
    EXPECT_TRUE(w.shown(Button::Finish));
    EXPECT_FALSE(w.shown(Button::Next));
    EXPECT_FALSE(w.shown(Button::Cancel));

    w.frame.setButtonText(Button::Next, u"&Next>"_qs);
    EXPECT_EQ(w.frame.button(Button::Next)->text(), u"&Next>"_qs);
    w.frame.setInfoText(u"Service-Center: 1"_qs);
    EXPECT_TRUE(shownTexts().contains(u"Service-Center: 1"_qs));
}

TEST(WizardFrame, NextOnTheLastPageAndBackOnTheFirstDoNothing)
{
    Wizard w;
    w.frame.back();
    // On the first page Back does not even ask the page.
    EXPECT_TRUE(w.calls.isEmpty());
    w.frame.showPage(2);
    w.calls.clear();
    w.frame.next();
    EXPECT_TRUE(w.calls.isEmpty());
    EXPECT_EQ(w.frame.currentIndex(), 2);
}
