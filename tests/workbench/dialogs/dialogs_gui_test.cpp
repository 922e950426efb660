/*
 * Exercises three workbench dialogs and the message service's real message boxes under a running
 * QApplication. The confirmation form, the remark form and the delivery-date form are driven
 * through their named child widgets. Modal message boxes are answered from a zero-delay timer,
 * which fires only once the box's own event loop runs. The delivery-date form takes a clock
 * function, so every date it derives follows from one fixed day.
 */
#include "dialogs/tbemform.h"
#include "dialogs/tconfirmform.h"
#include "dialogs/tltvform.h"
#include "recordingmessageservice.h"
#include "services/messageservice.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// With this day, 26 Feb 2026 in a year without 29 February, the picker starts at +4 days (2
// March), ends at +30 (28 March), and +3 is 1 March.
const QDate kToday(2026, 2, 26);

// Records a non-fatal failure naming the object when it is missing, and returns whatever findChild
// found.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST(DialogsTest, ConfirmationClosesWhenTicked)
{
    TConFirmForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Order-Confirm!"));
    // Leaving by the close box rejects the dialog, so it is neither confirmed nor accepted.
    form.close(); // the close box: not confirmed
    EXPECT_FALSE(form.confirmed());
    EXPECT_EQ(form.result(), QDialog::Rejected);

    TConFirmForm again;
    again.show();
    // A tick alone confirms the form and hides it.
    child<QCheckBox>(again, "ConfirmCheckbox")->click();
    EXPECT_TRUE(again.confirmed());
    EXPECT_FALSE(again.isVisible());
}

// The terms are read before they are ticked: the dialog grows with them from its 380 x 70.
TEST(DialogsTest, ConfirmationShowsTheTermsWhole)
{
    TConFirmForm form;
    form.show();
    // Lets the layout run after show, so the sizes checked below are the laid-out ones.
    QApplication::processEvents();
    auto *box = child<QCheckBox>(form, "ConfirmCheckbox");
    EXPECT_EQ(box->text(), QStringLiteral("Ich kenne und akzeptiere die Allgemeinen Geschäftsbedingungen."));
    EXPECT_GE(box->width(), box->sizeHint().width());
    // The checkbox's rectangle, mapped into form coordinates, lies wholly inside the form, so the
    // terms text is not cut off.
    EXPECT_TRUE(form.rect().contains(QRect(box->mapTo(&form, QPoint(0, 0)), box->size())));
    EXPECT_GE(form.width(), 380);
    EXPECT_GE(form.height(), 70);
}

// Commission and remark are typed at once, also when the last use ended on a button.
TEST(DialogsTest, TextDialogOpensWithTheFocusInTheEdit)
{
    TBemForm form;
    auto *edit = child<QLineEdit>(form, "BemEdit");
    // The empty name leaves the focus alone; the two buttons stand for a last use that left the
    // focus on them.
    for (const char *lastFocus : { "", "closebtn", "BemBtn" }) {
        SCOPED_TRACE(lastFocus);
        form.setBemerkung(QStringLiteral("Frau Ärger"));
        if (*lastFocus)
            child<QToolButton>(form, lastFocus)->setFocus();
        form.show();
        // The window must be active before QApplication::focusWidget can report the edit.
        form.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(form.focusWidget(), edit);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        form.close();
    }
}

// The real message box: Enter presses the default button; the box carries the icon asked for.
TEST(DialogsTest, EnterAnswersTheQuestionWithItsDefault)
{
    const struct
    {
        const char *name;
        MessageService::DefaultAnswer defaultAnswer;
        MessageService::Icon icon;
        bool answer;
        QMessageBox::Icon shown;
    } cases[] = {
        { "default yes", MessageService::DefaultAnswer::Yes, MessageService::Icon::Question, true,
            QMessageBox::Question },
        { "default no, information", MessageService::DefaultAnswer::No, MessageService::Icon::Information,
            false, QMessageBox::Information },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        // The timer fires inside the box's modal loop that askYesNo starts, so the active modal
        // widget is the box; the ASSERT only leaves this lambda.
        QTimer::singleShot(0, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->icon();
            // Return on the box presses its default button, so the answer follows the chosen
            // default: Yes gives true, No gives false.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &enter);
        });
        DialogMessageService dialogs;
        EXPECT_EQ(dialogs.askYesNo(QStringLiteral("Wollen Sie den Datensatz wirklich löschen?"), {},
                      c.defaultAnswer, c.icon),
            c.answer);
        EXPECT_EQ(shown, c.shown);
    }
}

// A plain message has no icon.
TEST(DialogsTest, PlainMessageBoxHasNoIcon)
{
    // Starts at an icon the box must not have, so a box never reached by the lambda fails the
    // check below.
    QMessageBox::Icon shown = QMessageBox::Critical;
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->icon();
        // Accepting ends the modal loop so show returns.
        box->accept();
    });
    DialogMessageService().show(
        MessageService::Icon::Plain, QStringLiteral("Der Wert befindet sich außerhalb des Lieferbereiches!"));
    EXPECT_EQ(shown, QMessageBox::NoIcon);
}

TEST(DialogsTest, DeliveryDateCalendarSpeaksGerman)
{
    // The clock's 28 November plus the picker's four days gives 2 December, whose month name is
    // checked in German.
    TLTVForm form(nullptr, [] { return QDate(2026, 11, 28); }); // the picker opens on 2 December
    form.show();
    QCalendarWidget *calendar = child<QDateEdit>(form, "LTVDatePicker")->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("Dezember"));
    // The German names come from the calendar itself; the application's default locale is not
    // changed.
    EXPECT_EQ(QLocale().name(), QLocale::system().name()) << "the program's locale stays";
}

TEST(DialogsTest, TextDialogTakesClearsOrCancels)
{
    TBemForm form;
    auto *edit = child<QLineEdit>(form, "BemEdit");
    auto *take = child<QToolButton>(form, "BemBtn");
    auto *clear = child<QToolButton>(form, "DelBtn");

    // With empty text neither taking nor clearing is possible; typing enables taking.
    form.setBemerkung(QString());
    form.show();
    EXPECT_FALSE(take->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    edit->setText(QStringLiteral("Frau \"Ö'Neill\""));
    EXPECT_TRUE(take->isEnabled());
    take->click();
    // Taking sets the overwrite flag and keeps the text with its quotes as typed.
    EXPECT_TRUE(form.Overwrite());
    EXPECT_EQ(form.Bemerkung(), QStringLiteral("Frau \"Ö'Neill\""));

    // The next use closed by the window's close box stores nothing.
    form.setBemerkung(QStringLiteral("alt"));
    form.show();
    EXPECT_EQ(edit->text(), QStringLiteral("alt"));
    form.close();
    EXPECT_FALSE(form.Overwrite());

    form.show();
    // Clearing counts as taking an empty text.
    clear->click();
    EXPECT_TRUE(form.Overwrite());
    EXPECT_EQ(form.Bemerkung(), QString());

    form.setBemerkung(QStringLiteral("bleibt"));
    form.show();
    edit->setText(QStringLiteral("geändert"));
    // The close button drops the edit, so the text set before showing stays.
    child<QToolButton>(form, "closebtn")->click();
    EXPECT_FALSE(form.Overwrite());
    EXPECT_EQ(form.Bemerkung(), QStringLiteral("bleibt"));
}

// Enter in the text presses "Übernehmen"; on an empty text there is nothing to take.
TEST(DialogsTest, EnterInTheTextTakesIt)
{
    const struct
    {
        const char *typed;
        bool taken;
    } cases[] = { { "Frau Meier", true }, { "", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TBemForm form;
        form.setBemerkung(QStringLiteral("alt"));
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        auto *edit = child<QLineEdit>(form, "BemEdit");
        edit->setText(QString::fromUtf8(c.typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Return in the edit takes a non-empty text and hides the form; on empty text the form
        // stays open and the old text remains.
        QApplication::sendEvent(edit, &enter);
        EXPECT_EQ(form.Overwrite(), c.taken);
        EXPECT_EQ(form.isVisible(), !c.taken);
        EXPECT_EQ(form.Bemerkung(), c.taken ? QString::fromUtf8(c.typed) : QStringLiteral("alt"));
    }
}

TEST(DialogsTest, DeliveryDateDialogByChoice)
{
    RecordingMessageService messages;
    struct Case
    {
        // An index into LTVBox; the form's Urgent, Normal and Chosen constants are used as such
        // indexes.
        int choice; // -1: none
        QDate picked;
        QString expected;
        bool closes;
    };
    // Urgent yields 01.03.2026, kToday+3; Chosen +10 yields 08.03.2026; Chosen +2 (28 February) is
    // before the first possible day, so the form warns, stays open and keeps the preset.
    const QList<Case> cases {
        { TLTVForm::Urgent, kToday.addDays(20), "01.03.2026", true }, // urgent ignores the picker
        { TLTVForm::Normal, {}, "", true }, { -1, {}, "", true }, // nothing chosen: normal delivery
        { TLTVForm::Chosen, kToday.addDays(3), "01.03.2026", true }, // the first possible day
        { TLTVForm::Chosen, kToday.addDays(10), "08.03.2026", true },
        { TLTVForm::Chosen, kToday.addDays(2), "24.12.2026", false }, // too early: stays open
    };
    for (const Case &c : cases) {
        TLTVForm form(nullptr, [] { return kToday; });
        // The preset date is shown in the label, while the picker still starts from the clock, not
        // from the preset.
        form.setLTV(QStringLiteral("24.12.2026"));
        form.show();
        EXPECT_EQ(child<QLabel>(form, "DateLabel")->text(), QStringLiteral("24.12.2026"));
        auto *picker = child<QDateEdit>(form, "LTVDatePicker");
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->date(), kToday.addDays(4));
        EXPECT_EQ(picker->maximumDate(), kToday.addDays(30));
        auto *box = child<QComboBox>(form, "LTVBox");
        EXPECT_EQ(box->currentIndex(), -1);
        if (c.choice >= 0) {
            box->setCurrentIndex(c.choice);
            // setCurrentIndex does not emit activated, so the signal is emitted here as a user's
            // pick would, which is what shows the picker for Chosen.
            emit box->activated(c.choice);
        }
        EXPECT_EQ(picker->isVisible(), c.choice == TLTVForm::Chosen);
        if (c.picked.isValid())
            picker->setDate(c.picked);
        child<QPushButton>(form, "ChangeBtn")->click();
        EXPECT_EQ(form.LTV(), c.expected) << c.choice;
        EXPECT_EQ(form.isVisible(), !c.closes) << c.choice;
    }
    // Only the too-early case warns, and the recording service collects that text while it lives.
    EXPECT_EQ(messages.texts(), QStringList { "Angegebener Liefertermin nicht möglich\n\rBitte ändern!..." });

    // Without a preset the label shows the placeholder; the close button discards the Urgent
    // choice and leaves no date.
    TLTVForm cancelled(nullptr, [] { return kToday; });
    cancelled.show();
    EXPECT_EQ(child<QLabel>(cancelled, "DateLabel")->text(), QStringLiteral("--.--.----"));
    child<QComboBox>(cancelled, "LTVBox")->setCurrentIndex(TLTVForm::Urgent);
    child<QPushButton>(cancelled, "CloseBtn")->click();
    EXPECT_EQ(cancelled.LTV(), QString());
}

} // namespace
