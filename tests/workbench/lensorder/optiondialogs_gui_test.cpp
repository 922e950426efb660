// The option dialog and the missing-value dialog as the fitter drives them: the keyboard
// walks from the input to the button, and the button follows what the input was left with.
#include "lensorder/orderoptions.h"
#include "lensorder/tfieldform.h"
#include "lensorder/toptionform.h"
#include "recordingmessageservice.h"
#include "widgets/tvelmoedit.h"
#include "wizardcatalog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Key presses into the focused control, as the keyboard sends them.
void type(const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
}

void pressEnter()
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(QApplication::focusWidget(), &enter);
    settle();
}

const TOptions &shippedOption(const ShippedCatalog &shipped, const QString &id)
{
    for (const TOptions &option : shipped.catalog.options())
        if (option.Id == id)
            return option;
    ADD_FAILURE() << id.toStdString() << " is not shipped";
    static const TOptions none;
    return none;
}

TDataFields missingField(double minimum, double maximum, double step)
{
    TDataFields field;
    field.DatField = QStringLiteral("r0");
    field.MinValue = minimum;
    field.MaxValue = maximum;
    field.RoundTo = step;
    return field;
}

class OptionDialogsTest : public ::testing::Test
{
protected:
    ShippedCatalog shipped;
    RecordingMessageService messages;
};

// "Asphärische Rückfläche" has no input at all: nothing is missing, so it can be added.
TEST_F(OptionDialogsTest, AnOptionWithoutInputsCanBeAdded)
{
    const TOptions &aspheric = shippedOption(shipped, QStringLiteral("IA_EPS"));
    ASSERT_TRUE(aspheric.Fields.isEmpty());
    TOptionForm form;
    form.setOption(aspheric, 0);
    form.show();
    auto *save = form.findChild<QPushButton *>(QStringLiteral("SaveBtn"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    EXPECT_TRUE(form.doInsert());
    EXPECT_EQ(optionString(form.chosenOption()), QStringLiteral("IA_EPS|"));
}

// Enter moves on from the input as Tab does, onto the button that leaving the input
// enabled; Enter there presses it. The missing-value dialog enables "Speichern" only on
// leaving the field, an empty input counting as -1.
TEST_F(OptionDialogsTest, EnterWalksFromTheInputToTheButton)
{
    struct Case
    {
        const char *name;
        std::function<QDialog *()> open;
        const char *input;
        QString typed;
        QString left; // the input's text once left
        QString outcome; // what the dialog hands over after the second Enter
    };
    const auto option = [this](const char *id, double diameter) {
        return [this, id, diameter]() -> QDialog * {
            auto *form = new TOptionForm;
            form->setOption(shippedOption(shipped, QString::fromLatin1(id)), diameter);
            return form;
        };
    };
    const auto missing = [this](TDataFields field) {
        return [this, field]() -> QDialog * {
            auto *form = new TFieldForm(messages);
            form->setupInputField(field);
            return form;
        };
    };
    const auto outcome = [](QDialog &dialog) {
        if (auto *form = qobject_cast<TOptionForm *>(&dialog))
            return form->doInsert() ? optionString(form->chosenOption()) : QStringLiteral("not added");
        auto *form = qobject_cast<TFieldForm *>(&dialog);
        return form->doSave() ? form->value() : QStringLiteral("no value");
    };
    const Case cases[] = {
        { "option, number", option("IA_VOZ", 9.6), "OptEdit1", QStringLiteral("7,5"), QStringLiteral("7.5"),
            QStringLiteral("IA_VOZ|dv0=7.5#") },
        { "option, text", option("IA_SGR", 0), "OptEdit1", QStringLiteral("ABC"), QStringLiteral("ABC"),
            QStringLiteral("IA_SGR|sgr=ABC#") },
        { "missing value", missing(missingField(7.0, 9.0, 0.01)), "InputField", QStringLiteral("7,83"),
            QStringLiteral("7.83"), QStringLiteral("7.83") },
        { "missing value left empty", missing(missingField(-2.0, 9.0, 0.05)), "InputField", QString(),
            QString(), QStringLiteral("no value") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.open());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        auto *input = dialog->findChild<TVelmoEdit *>(QString::fromLatin1(c.input));
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("SaveBtn"));
        input->setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), input);

        type(c.typed);
        if (qobject_cast<TFieldForm *>(dialog.get())) {
            EXPECT_FALSE(save->isEnabled()) << "not while typing";
        }
        pressEnter();
        ASSERT_TRUE(dialog->isVisible()) << "Enter in the input closes nothing";
        EXPECT_EQ(input->text(), c.left);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), save);

        pressEnter();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(outcome(*dialog), c.outcome);
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'|').toStdString();
}

// A value out of range is refused on leaving; the emptied input of a range without -1
// leaves "Speichern" disabled, so Enter walks on to "Abbrechen".
TEST_F(OptionDialogsTest, MissingValueOutOfRangeKeepsSpeichernDisabled)
{
    TFieldForm form(messages);
    form.setupInputField(missingField(7.0, 9.0, 0.05));
    form.show();
    QApplication::setActiveWindow(&form);
    auto *input = form.findChild<TVelmoEdit *>(QStringLiteral("InputField"));
    input->setFocus(Qt::OtherFocusReason);
    settle();
    type(QStringLiteral("10"));
    pressEnter();
    EXPECT_EQ(messages.texts(), QStringList { "Out of range" });
    EXPECT_EQ(input->text(), QString());
    EXPECT_FALSE(form.findChild<QPushButton *>(QStringLiteral("SaveBtn"))->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QPushButton *>(QStringLiteral("CloseBtn")));
}

} // namespace
