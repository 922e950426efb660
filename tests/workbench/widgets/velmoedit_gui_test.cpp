/*
 * Tests the TVelmoEdit field family by sending focus and key events straight to the widgets. For a
 * float field, leaving it rounds the value to the step and writes the set digits. The tests also
 * check which keys each data kind keeps and what an unparsable or empty text stores. They check
 * when outOfRange, error, entered and exited fire and in what order, how settle and settleEntries
 * run an exit once for program-set text, and that popup or window focus changes are no exit.
 * TVELMOEditX also carries a label and steps an out-of-range integer back toward its range.
 */
#include "widgets/tvelmoedit.h"
#include "widgets/tvelmoeditx.h"
#include "widgets/tvelmospinbuttonx.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Sent directly, the event reaches the edit whether or not its window is active; the reason given
// decides whether the edit treats it as an entry or exit.
void sendFocus(QWidget *w, QEvent::Type type, Qt::FocusReason reason)
{
    QFocusEvent event(type, reason);
    QApplication::sendEvent(w, &event);
}

void enter(TVelmoEdit &edit)
{
    sendFocus(&edit, QEvent::FocusIn, Qt::TabFocusReason);
}
void leave(TVelmoEdit &edit, Qt::FocusReason reason = Qt::TabFocusReason)
{
    sendFocus(&edit, QEvent::FocusOut, reason);
}

// Types text key by key, as the user would.
void type(QWidget &w, const QString &text)
{
    for (QChar c : text) {
        // A letter's key code is its upper-case code point, so 'a' goes out as Qt::Key_A with text
        // "a"; digits and punctuation keep their own codes.
        int key = c.toUpper().unicode();
        if (c == QLatin1Char('\r'))
            key = Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &press);
    }
}

// Enters the field, sets the text and leaves it by a focus move.
QString exitWith(TVelmoEdit &edit, const QString &text)
{
    enter(edit);
    // The text set between the two events is what the exit works on, as if typed during the visit.
    edit.setText(text);
    leave(edit);
    return edit.text();
}

// step is the rounding step, digits the places written, withPlus asks for '+' before positive
// values; typed goes in, shown is the text after the exit, stored the value kept.
struct FloatCase
{
    double step;
    int digits;
    bool withPlus;
    const char *typed;
    const char *shown;
    double stored;
};

class VelmoFloatExit : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(VelmoFloatExit, RoundsToStepAndWritesDigits)
{
    const FloatCase c = GetParam();
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setDoFormatValue(true);
    edit.setRoundIt(c.step);
    edit.setDigits(c.digits);
    edit.setSigned(c.withPlus);
    EXPECT_EQ(exitWith(edit, QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown));
    EXPECT_DOUBLE_EQ(edit.storedFloat(), c.stored);
}

// Values round to the nearest step with halves going up: 7.125 / 0.25 = 28.5 steps gives 29, so
// 7.25; -0.125 is -0.5 steps and gives 0.00 without a sign; -0.3 is -1.2 steps and gives -0.25. A
// comma reads as a point, inner blanks are dropped, 1e1 reads as 10, and 0 gets no plus.
INSTANTIATE_TEST_SUITE_P(Table, VelmoFloatExit,
    ::testing::Values(FloatCase { 0.25, 2, false, "7,5", "7.50", 7.5 },
        FloatCase { 0.25, 2, false, "7.125", "7.25", 7.25 },
        FloatCase { 0.25, 2, false, "-0.125", "0.00", 0.0 },
        FloatCase { 0.25, 2, false, "-0.3", "-0.25", -0.25 }, FloatCase { 0.25, 2, true, "1", "+1.00", 1.0 },
        FloatCase { 0.25, 2, true, "0", "0.00", 0.0 }, FloatCase { 0.25, 2, true, "-1", "-1.00", -1.0 },
        FloatCase { 0.05, 2, false, "7.82", "7.80", 7.8 }, FloatCase { 0.05, 2, false, "7.83", "7.85", 7.85 },
        FloatCase { 0.05, 2, false, " 7 . 5 ", "7.50", 7.5 }, FloatCase { 1.0, 0, false, "7.6", "8", 8.0 },
        FloatCase { 0.5, 1, false, "1e1", "10.0", 10.0 }));

TEST(VelmoEdit, DefaultsAndRoundItZero)
{
    TVelmoEdit plain;
    TVELMOEditX labeled;
    EXPECT_EQ(plain.dataType(), TDataEditType::deText);
    EXPECT_EQ(labeled.dataType(), TDataEditType::deFloat);
    EXPECT_DOUBLE_EQ(plain.storedFloat(), -1.0);
    EXPECT_EQ(plain.storedInteger(), -1);
    EXPECT_DOUBLE_EQ(plain.maxValue(), 100.0);
    EXPECT_DOUBLE_EQ(plain.minValue(), -100.0);
    // A step of 0 becomes 1, while a negative step is kept as given.
    plain.setRoundIt(0);
    EXPECT_DOUBLE_EQ(plain.roundIt(), 1.0);
    plain.setRoundIt(-0.5);
    EXPECT_DOUBLE_EQ(plain.roundIt(), -0.5);
    // The length hint does not limit typing.
    plain.setMaxLengthHint(3);
    type(plain, QStringLiteral("123456"));
    EXPECT_EQ(plain.text(), QStringLiteral("123456"));
}

TEST(VelmoEdit, KeyFilterPerKind)
{
    // deText keeps every key; deFloat keeps digits, comma, point and both signs but drops letters
    // and Return; deInteger also drops comma and point.
    struct
    {
        TDataEditType kind;
        const char *typed;
        const char *kept;
    } cases[] = {
        { TDataEditType::deText, "a1,.x", "a1,.x" },
        { TDataEditType::deFloat, "a-1,5.x+\r", "-1,5.+" },
        { TDataEditType::deInteger, "a-1,5.x+\r", "-15+" },
    };
    for (const auto &c : cases) {
        TVelmoEdit edit;
        edit.setDataType(c.kind);
        type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    type(edit, QStringLiteral("12"));
    // Backspace still edits a float field although its text is no digit.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(&edit, &backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

TEST(VelmoEdit, UnparsableAndEmptyTextKeepTheEarlierValue)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setDoFormatValue(true);
    edit.setDoCheckRange(true);
    edit.setMaxValue(10);
    int outOfRange = 0;
    int errors = 0;
    QObject::connect(&edit, &TVelmoEdit::outOfRange, [&] { ++outOfRange; });
    QObject::connect(&edit, &TVelmoEdit::error, [&] { ++errors; });

    edit.setToFloat(50); // earlier value, out of range
    // The unparsable 1.2.3 stays as typed, the stored 50 is untouched and error() does not fire.
    EXPECT_EQ(exitWith(edit, QStringLiteral("1.2.3")), QStringLiteral("1.2.3"));
    EXPECT_EQ(outOfRange, 1) << "the check compares the value stored before";
    EXPECT_EQ(errors, 0);
    EXPECT_DOUBLE_EQ(edit.storedFloat(), 50.0);

    EXPECT_EQ(exitWith(edit, QString()), QString());
    EXPECT_EQ(outOfRange, 1) << "an empty text is neither rewritten nor checked";

    // A step count beyond 32 bits: the default value is stored, error() fires.
    edit.setRoundIt(1e-9);
    // 5 / 1e-9 is 5e9 steps, past the 32-bit range of about 2.1e9, so the default -1 is stored and
    // the text stays 5.
    EXPECT_EQ(exitWith(edit, QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(errors, 1);
    EXPECT_DOUBLE_EQ(edit.storedFloat(), -1.0);
    EXPECT_EQ(outOfRange, 1);
}

TEST(VelmoEdit, ToFloatAndToIntegerReadTheText)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setRoundIt(0.05);
    edit.setText(QStringLiteral(" 7 . 5 "));
    EXPECT_DOUBLE_EQ(edit.toFloat(), -1.0) << "blanks are not removed when reading";
    edit.setText(QStringLiteral("7,52"));
    // Reading rounds as well: 7,52 / 0.05 = 150.4 steps gives 7.5; with factor 2 the text 7.50 is
    // read as 3.75 and left unchanged.
    EXPECT_DOUBLE_EQ(edit.toFloat(), 7.5);
    edit.setFactor(2);
    edit.setText(QStringLiteral("7.50"));
    EXPECT_DOUBLE_EQ(edit.toFloat(), 3.75);
    EXPECT_EQ(edit.text(), QStringLiteral("7.50"));

    TVelmoEdit integer;
    integer.setDataType(TDataEditType::deInteger);
    // A failed integer read returns the default cut to -7; both 4x and an 11-digit number beyond
    // int fail, each firing error() once.
    integer.setDefaultValue(-7.9);
    int errors = 0;
    QObject::connect(&integer, &TVelmoEdit::error, [&] { ++errors; });
    integer.setText(QStringLiteral("-42"));
    EXPECT_EQ(integer.toInteger(), -42);
    integer.setText(QStringLiteral("4x"));
    EXPECT_EQ(integer.toInteger(), -7);
    EXPECT_EQ(errors, 1);
    integer.setText(QStringLiteral("99999999999"));
    EXPECT_EQ(integer.toInteger(), -7);
    EXPECT_EQ(errors, 2);
}

TEST(VelmoEdit, IntegerExitStoresWithoutRewriting)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deInteger);
    edit.setDoFormatValue(true);
    int errors = 0;
    QObject::connect(&edit, &TVelmoEdit::error, [&] { ++errors; });
    // The exit drops the blanks to store 12 but never rewrites an integer text, even with
    // formatting on; 1.5 stores -1 and fires error().
    EXPECT_EQ(exitWith(edit, QStringLiteral(" 1 2")), QStringLiteral(" 1 2"));
    EXPECT_EQ(edit.storedInteger(), 12);
    EXPECT_EQ(exitWith(edit, QStringLiteral("1.5")), QStringLiteral("1.5"));
    EXPECT_EQ(edit.storedInteger(), -1);
    EXPECT_EQ(errors, 1);
}

TEST(VelmoEdit, IntegerOutOfRangeStepsBackOnlyInTheLabeledEdit)
{
    auto run = [](TVelmoEdit &edit, bool connectHandler, int *fired) {
        edit.setDataType(TDataEditType::deInteger);
        edit.setDoFormatValue(true);
        edit.setDoCheckRange(true);
        edit.setMaxValue(10);
        edit.setMinValue(0);
        if (connectHandler)
            QObject::connect(&edit, &TVelmoEdit::outOfRange, [fired] { ++*fired; });
        return exitWith(edit, QStringLiteral("15"));
    };
    int fired = 0;
    TVELMOEditX labeled;
    // Only the labeled edit with a connected outOfRange handler steps its text from 15 back to 14,
    // while still storing 15.
    EXPECT_EQ(run(labeled, true, &fired), QStringLiteral("14"));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(labeled.storedInteger(), 15);

    TVELMOEditX unhandled;
    EXPECT_EQ(run(unhandled, false, &fired), QStringLiteral("15"));

    TVelmoEdit plain;
    // The plain edit keeps 15 in its text but still reports, so the shared counter reaches 2.
    EXPECT_EQ(run(plain, true, &fired), QStringLiteral("15"));
    EXPECT_EQ(fired, 2);

    TVELMOEditX below;
    below.setDataType(TDataEditType::deInteger);
    below.setDoFormatValue(true);
    below.setDoCheckRange(true);
    below.setMinValue(0);
    QObject::connect(&below, &TVelmoEdit::outOfRange, [] {});
    // Below the minimum the step goes up toward the range: -5 becomes -4.
    EXPECT_EQ(exitWith(below, QStringLiteral("-5")), QStringLiteral("-4"));
}

TEST(VelmoEdit, ExitOrderAndLook)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setDoFormatValue(true);
    edit.setDoCheckRange(true);
    edit.setDigits(2);
    edit.setMaxValue(10);
    edit.setActiveColor(Qt::darkBlue);
    edit.setActiveFontColor(Qt::white);
    const QColor inactive = edit.inActiveColor();
    QStringList events;
    QObject::connect(&edit, &TVelmoEdit::entered, [&] { events << QStringLiteral("enter"); });
    QObject::connect(&edit, &TVelmoEdit::outOfRange,
        [&](TVelmoEdit *e) { events << QStringLiteral("range ") + e->text(); });
    QObject::connect(
        &edit, &TVelmoEdit::exited, [&](TVelmoEdit *e) { events << QStringLiteral("exit ") + e->text(); });

    enter(edit);
    // Entering paints the active colors, and leaving restores the inactive base color read before.
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::darkBlue));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::white));
    edit.setText(QStringLiteral("12"));
    leave(edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), inactive);
    // On leaving, the text is formatted to 12.00 first, then the range is reported, then exited
    // fires; both handlers see the formatted text.
    EXPECT_EQ(events, (QStringList { "enter", "range 12.00", "exit 12.00" }));
}

// A value written by the program into a field nobody entered, or a field being left by a
// shortcut, is settled as an exit would: once, and its exit does not run a second time.
TEST(VelmoEdit, SettleRunsTheExitOnceForATextNoExitProcessed)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setDoFormatValue(true);
    edit.setDoCheckRange(true);
    edit.setDigits(2);
    edit.setRoundIt(0.3);
    edit.setMinValue(7.0);
    edit.setMaxValue(9.0);
    QStringList events;
    QObject::connect(&edit, &TVelmoEdit::outOfRange,
        [&](TVelmoEdit *e) { events << QStringLiteral("range ") + e->text(); });
    QObject::connect(
        &edit, &TVelmoEdit::exited, [&](TVelmoEdit *e) { events << QStringLiteral("exit ") + e->text(); });

    EXPECT_TRUE(edit.settle()) << "empty: nothing to settle";
    EXPECT_TRUE(events.isEmpty());
    // 8.30 / 0.3 = 27.67 steps rounds to 28, so 8.40.
    edit.setText(QStringLiteral("8.30")); // a calculation's result
    EXPECT_FALSE(edit.isSettled());
    EXPECT_TRUE(edit.settle());
    EXPECT_EQ(edit.text(), QStringLiteral("8.40"));
    EXPECT_DOUBLE_EQ(edit.storedFloat(), 8.4);
    // A second settle finds the text already settled and runs no exit.
    EXPECT_TRUE(edit.settle());
    EXPECT_EQ(events, QStringList { "exit 8.40" });

    // 9.5 / 0.3 = 31.67 steps gives 32, so 9.60, above the maximum 9: settle returns false, and
    // exited still follows the range report.
    edit.setText(QStringLiteral("9.5"));
    EXPECT_FALSE(edit.settle()) << "reported out of range";
    EXPECT_EQ(events, (QStringList { "exit 8.40", "range 9.60", "exit 9.60" }));

    // Settled while focused (a shortcut pressed a button): leaving unchanged runs nothing more,
    // leaving after typing runs the exit as always.
    events.clear();
    enter(edit);
    // 7.7 / 0.3 = 25.67 steps gives 26, so 7.80; the later leave adds no second exit.
    edit.setText(QStringLiteral("7.7"));
    EXPECT_TRUE(edit.settle());
    leave(edit);
    EXPECT_EQ(events, QStringList { "exit 7.80" });
    enter(edit);
    EXPECT_TRUE(edit.settle());
    // Typing after settling unsettles the field, so leaving runs the exit for 8.1, which is
    // exactly 27 steps.
    edit.setText(QStringLiteral("8.1"));
    leave(edit);
    EXPECT_EQ(events, (QStringList { "exit 7.80", "exit 8.10" }));
    enter(edit);
    leave(edit);
    EXPECT_EQ(events, (QStringList { "exit 7.80", "exit 8.10", "exit 8.10" }))
        << "an ordinary visit runs its exit";
}

// A page settles its fields before it hands them on: the focused field first, the others in
// tab order, again when one field's exit wrote another, hidden ones not; it stops at a
// field out of range.
TEST(VelmoEdit, SettleEntriesFocusedFirstThenTabOrderUntilAllStand)
{
    QWidget page;
    QStringList exits;
    const auto field = [&](const char *name) {
        auto *e = new TVelmoEdit(&page);
        e->setObjectName(QLatin1String(name));
        e->setDataType(TDataEditType::deFloat);
        e->setDoFormatValue(true);
        e->setDoCheckRange(true);
        e->setDigits(1);
        // With step 0.5, 1.2, 2.2, 4.2 and 3.2 round to 1.0, 2.0, 4.0 and 3.0.
        e->setRoundIt(0.5);
        e->setMaxValue(20);
        QObject::connect(e, &TVelmoEdit::outOfRange, [](TVelmoEdit *) {});
        QObject::connect(
            e, &TVelmoEdit::exited, [&exits](TVelmoEdit *x) { exits << x->objectName() + u' ' + x->text(); });
        return e;
    };
    TVelmoEdit *c = field("c");
    TVelmoEdit *a = field("a");
    TVelmoEdit *b = field("b");
    TVelmoEdit *hidden = field("hidden");
    hidden->hide();
    QWidget::setTabOrder(a, c); // tab order a, c, b
    // Leaving c recalculates a, as a refraction field's exit writes the lens panel.
    QObject::connect(c, &TVelmoEdit::exited, [a] { a->setText(QStringLiteral("3.2")); });
    page.show();
    QApplication::setActiveWindow(&page);
    b->setFocus();
    a->setText(QStringLiteral("1.2"));
    b->setText(QStringLiteral("2.2"));
    c->setText(QStringLiteral("4.2"));
    hidden->setText(QStringLiteral("5.2"));
    exits.clear(); // the first field's exit when b took the focus

    EXPECT_TRUE(settleEntries(&page));
    // b comes first because it has the focus, then a and c in tab order; c's exit writes 3.2 into
    // a, so a is settled a second time.
    EXPECT_EQ(exits, (QStringList { "b 2.0", "a 1.0", "c 4.0", "a 3.0" }));
    EXPECT_EQ(hidden->text(), QStringLiteral("5.2"));
    // Everything already stands, so no further exit runs.
    EXPECT_TRUE(settleEntries(&page));
    EXPECT_EQ(exits.size(), 4);

    b->setText(QStringLiteral("25"));
    c->setText(QStringLiteral("26"));
    // 25 and 26 exceed the maximum 20; settling stops at the first field out of range and reports
    // false.
    EXPECT_FALSE(settleEntries(&page));
    EXPECT_FALSE(c->isSettled()) << "the first field out of range stops the rest";
}

// A message box shown from the range handler takes the focus away with the
// window and hands it back: that is neither an exit nor a new entry.
TEST(VelmoEdit, WindowAndPopupFocusChangesAreNoFieldExit)
{
    TVelmoEdit edit;
    edit.setDataType(TDataEditType::deFloat);
    edit.setDoFormatValue(true);
    edit.setDoCheckRange(true);
    edit.setMaxValue(10);
    int entries = 0;
    int ranges = 0;
    int exits = 0;
    QObject::connect(&edit, &TVelmoEdit::entered, [&] { ++entries; });
    QObject::connect(&edit, &TVelmoEdit::exited, [&] { ++exits; });
    QObject::connect(&edit, &TVelmoEdit::outOfRange, [&](TVelmoEdit *e) {
        ++ranges;
        // What a modal message and the wizard's "back into the field" do.
        sendFocus(e, QEvent::FocusIn, Qt::OtherFocusReason);
        sendFocus(e, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        sendFocus(e, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    });
    enter(edit);
    edit.setText(QStringLiteral("50"));
    // Popup and window focus losses are no exit, so no range check runs either.
    leave(edit, Qt::PopupFocusReason);
    leave(edit, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(ranges, 0);
    // A tab move is a real exit: the range is checked once and the handler's own focus moves do
    // not repeat it.
    leave(edit);
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(entries, 2) << "the handler's refocus is one new visit";
}

TEST(VelmoEdit, LabeledEditCarriesItsLabelAndSpinButtonItsRange)
{
    QWidget host;
    auto *edit = new TVELMOEditX(&host);
    edit->editLabel()->setText(QStringLiteral("Radius"));
    edit->move(40, 60);
    host.show();
    EXPECT_TRUE(edit->editLabel()->isVisible());
    // The label is a sibling in the edit's parent, at the edit's x and above it; deleting the edit
    // removes the label too.
    EXPECT_EQ(edit->editLabel()->parentWidget(), &host);
    EXPECT_EQ(edit->editLabel()->x(), 40);
    EXPECT_LT(edit->editLabel()->y() + edit->editLabel()->height(), 60);
    edit->setDbId(QStringLiteral("RadiusBasecurve"));
    edit->setMidpoint(QStringLiteral("7.8"));
    EXPECT_EQ(edit->property("DbId").toString(), QStringLiteral("RadiusBasecurve"));
    delete edit;
    EXPECT_TRUE(host.findChildren<QLabel *>().isEmpty());

    TVELMOSpinButtonX spin;
    // The spin button has the same default range as the edit and a step of 1; each button click
    // fires its own signal once.
    EXPECT_DOUBLE_EQ(spin.maxValue(), 100.0);
    EXPECT_DOUBLE_EQ(spin.minValue(), -100.0);
    EXPECT_DOUBLE_EQ(spin.step(), 1.0);
    int ups = 0;
    int downs = 0;
    QObject::connect(&spin, &TVELMOSpinButtonX::upClicked, [&] { ++ups; });
    QObject::connect(&spin, &TVELMOSpinButtonX::downClicked, [&] { ++downs; });
    spin.upButton()->click();
    spin.downButton()->click();
    spin.downButton()->click();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
}

} // namespace
