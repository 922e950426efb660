// The order entry as a fitter meets it: the main window under a window manager (openbox
// on a private Xvfb, scripts/x11-session.sh), driven by real mouse and keys (xdotool).
// The pre-order dialog stands in a frame of the window manager where the accessibility
// layer says it stands, and takes clicks, typing and Enter; an option chosen by keyboard
// is added once.
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "lensorder/tfieldform.h"
#include "lensorder/toptionform.h"
#include "mainformfolders.h"
#include "order/torbadataobj.h"
#include "rigidfitting.h"
#include "services/pageindex.h"
#include "wizards/rgpsummarypage.h"
#include "xinput.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Counts what the windows of the program receive: key releases by key, how often each
// kind of dialog was shown, and the key presses that reached a list once a dialog had
// been shown (keys that leak back into the list the option was chosen from).
class Witness : public QObject
{
public:
    explicit Witness(QObject *list = nullptr)
        : m_list(list)
    {
        qApp->installEventFilter(this);
    }

    int pressed(int key) const { return m_pressed.value(key); }
    int shown(const char *className) const { return m_shown.value(QByteArray(className)); }
    int keysIntoListAfterDialog() const { return m_keysIntoList; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key event reaches its window once, then the widgets on the way to the focus. The
        // press, not the release: a key that closes its dialog is released over whatever
        // window the window manager focuses next, or over none while it has not yet.
        if (event->type() == QEvent::KeyPress && watched->isWindowType()
            && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            ++m_pressed[static_cast<QKeyEvent *>(event)->key()];
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            ++m_shown[QByteArray(watched->metaObject()->className())];
            m_dialogShown = m_dialogShown || qobject_cast<QDialog *>(watched);
        }
        if (event->type() == QEvent::KeyPress && m_list && watched == m_list && m_dialogShown)
            ++m_keysIntoList;
        return false;
    }

private:
    QPointer<QObject> m_list;
    QHash<int, int> m_pressed;
    QHash<QByteArray, int> m_shown;
    bool m_dialogShown = false;
    int m_keysIntoList = 0;
};

QRect accessibleRect(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->rect() : QRect();
}

std::string describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class OrderEntryWmTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        copyShippedData();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Weiß");
        client.clientId = QStringLiteral("K-1");
        saveClient(client);
        form = std::make_unique<TMainForm>(m_paths);
        form->show();
        form->activateWindow();
    }

    void TearDown() override
    {
        if (form)
            form->close();
    }

    // Runs the scenario with real input; a dialog it leaves open (one that came again, or
    // one a failure left) ends afterwards, the pre-order dialog through "Übernehmen".
    static void drive(const std::function<void(XInput &)> &scenario)
    {
        XInput::run([&scenario](XInput &x) {
            scenario(x);
            while (auto *open
                = x.gui([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); })) {
                x.gui([open] {
                    if (auto *preOrder = qobject_cast<TPreOrderForm *>(open))
                        preOrder->AddBtnClick();
                    else
                        open->reject();
                });
            }
        });
    }

    // The main window up and active, with the keyboard focus on widget.
    void focus(XInput &x, QWidget *widget)
    {
        ASSERT_TRUE(x.waitFor([this] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
        x.gui([this, widget] {
            form->activateWindow();
            widget->setFocus(Qt::OtherFocusReason);
        });
        ASSERT_TRUE(x.waitFor([widget] { return widget->hasFocus() && widget->isActiveWindow(); }))
            << "the main window did not take the focus";
    }

    // Shows a pre-order dialog of the main window modally, as the catalog order page does.
    TPreOrderForm *openPreOrder(XInput &x)
    {
        x.gui([this] {
            QTimer::singleShot(0, form.get(), [this] {
                TPreOrderForm dialog(form->services(), store, form.get());
                preOrder = &dialog;
                dialog.exec();
                preOrderResult = dialog.result();
                preOrderDetails = dialog.details();
            });
        });
        // Up in its frame, active, and its place known to the program.
        const bool shown = x.waitFor([this] {
            return preOrder && preOrder->isVisible() && preOrder->windowHandle()->isExposed()
                && preOrder->isActiveWindow();
        });
        EXPECT_TRUE(shown) << "the pre-order dialog did not come up active";
        return shown ? preOrder.data() : nullptr;
    }

    std::unique_ptr<TMainForm> form;
    TOrbaDataObj store;
    QPointer<TPreOrderForm> preOrder;
    int preOrderResult = -1;
    PreOrderDetails preOrderDetails;
};

// Twenty times in a row: the dialog opens in a frame with the focus on its first input,
// the accessibility layer reports it where the X server has it, and a click at the place
// reported for the commission field, then typing, lands there.
TEST_F(OrderEntryWmTest, PreOrderDialogStandsFramedWhereItIsReported)
{
    drive([this](XInput &x) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            TPreOrderForm *dialog = openPreOrder(x);
            if (!dialog)
                return;
            // The window manager's word: the frame it put around the window.
            const quintptr window = x.gui([dialog] { return quintptr(dialog->winId()); });
            QList<int> frame;
            const bool framed = x.waitFor([&] {
                frame = x.frameExtents(window);
                return frame.size() == 4 && frame.at(2) > 0;
            });
            EXPECT_TRUE(framed) << "frame (left, right, top, bottom): "
                                << testing::PrintToString(std::vector<int>(frame.begin(), frame.end()));
            EXPECT_EQ(x.gui([] {
                return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            }),
                QStringLiteral("EyeRight"));

            QRect reported;
            QRect onScreen;
            const bool placed = x.waitFor([&] {
                reported = accessibleRect(dialog);
                onScreen = QRect(x.placeOnScreen(window), dialog->size());
                return reported == onScreen;
            });
            EXPECT_TRUE(placed) << "reported " << describe(reported) << ", on the screen "
                                << describe(onScreen);

            const QString name = QStringLiteral("Kunde %1").arg(QChar(u'A' + round));
            const QPoint target
                = x.gui([dialog] { return accessibleRect(dialog->commissionBox()).center(); });
            x.click(target);
            x.type(name);
            EXPECT_TRUE(x.waitFor([dialog, &name] { return dialog->commissionBox()->currentText() == name; }))
                << "typed " << name.toStdString() << ", the field holds "
                << x.gui([dialog] { return dialog->commissionBox()->currentText(); }).toStdString();
            x.gui([dialog] { dialog->AddBtnClick(); });
            ASSERT_TRUE(x.waitFor([this] { return !preOrder; }));
            if (!framed || !placed)
                return; // one round shows the fault
        }
    });
}

// Escape and the window manager's close (Alt+F4) leave the dialog up; Enter on the
// focused "Übernehmen" takes the data and closes it.
TEST_F(OrderEntryWmTest, EnterOnUebernehmenTakesTheData)
{
    drive([this](XInput &x) {
        TPreOrderForm *dialog = openPreOrder(x);
        ASSERT_TRUE(dialog);
        x.click(x.gui([dialog] { return accessibleRect(dialog->commissionBox()).center(); }));
        x.type(QStringLiteral("Praxis Nord"));
        // Each key is followed by typing: once the typing arrived, the key was handled.
        for (const char *key : { "Escape", "alt+F4" }) {
            SCOPED_TRACE(key);
            x.key({ QLatin1String(key) });
            x.type(QStringLiteral("!"));
            // The dialog as the fixture holds it: a key that closed it fails here.
            ASSERT_TRUE(x.waitFor(
                [this] { return !preOrder || preOrder->commissionBox()->currentText().endsWith(u'!'); }));
            ASSERT_TRUE(x.gui([this] { return preOrder && preOrder->isVisible(); })) << "the key closed it";
            x.key({ QStringLiteral("BackSpace") });
        }
        auto *take = x.gui([this] {
            return preOrder ? preOrder->findChild<QAbstractButton *>(QStringLiteral("AddBtn")) : nullptr;
        });
        ASSERT_TRUE(take);
        x.gui([take] { take->setFocus(Qt::TabFocusReason); });
        ASSERT_TRUE(x.waitFor([take] { return take->hasFocus(); }));
        x.key({ QStringLiteral("Return") });
        EXPECT_TRUE(x.waitFor([this] { return !preOrder; }))
            << "Enter on \"Übernehmen\" left the dialog open";
    });
    EXPECT_EQ(preOrderResult, QDialog::Accepted);
    EXPECT_EQ(preOrderDetails.commission, QStringLiteral("Praxis Nord"));
}

// The two places that offer options: the catalog order page with Kerafit-RT, and page 4
// of the rigid-lens wizard after a Kerafit fitting.
class OptionPlaces : public OrderEntryWmTest
{
protected:
    struct Place
    {
        const char *name;
        QComboBox *options;
        std::function<int()> entries;
        int page;
    };

    QList<Place> places()
    {
        CatalogOrderPage *page = form->catalogOrderPage();
        form->showPage(PageIndex::CatalogOrder);
        page->chooseArticle(QStringLiteral("Kerafit-RT"));
        page->materialBox()->setCurrentText(QStringLiteral("Fluorat 30"));
        auto *chosen = page->findChild<QListWidget *>(QStringLiteral("OPT_LISTBOX"));
        QList<Place> places { { "catalog order page", page->findChild<QComboBox *>(QStringLiteral("OPT_Box")),
            [chosen] { return chosen->count(); }, PageIndex::CatalogOrder } };

        RGPWizard &wizard = *form->rigidLensWizard();
        // Missing values are no part of this: their dialog is answered without a value.
        wizard.setDialogRunner([](QDialog &dialog) {
            if (auto *missing = qobject_cast<TFieldForm *>(&dialog))
                missing->cancel();
            else
                dialog.exec();
        });
        form->showPage(PageIndex::RigidLensWizard);
        EXPECT_TRUE(fitRigidLens(wizard, kRtMeasuring, { "-0.50", "0" }, kKerafit));
        places.append({ "rigid-lens wizard page 4",
            wizard.findChild<QComboBox *>(QStringLiteral("RGPOptionList")),
            [&wizard] { return int(wizard.summaryPage().options().size()); }, PageIndex::RigidLensWizard });
        form->showPage(PageIndex::CatalogOrder);
        return places;
    }

    // The option of that name chosen from the list by keyboard: Alt+Down, Down to it, Enter.
    // Then, with its dialog up and active, answer.
    void chooseByKeyboard(
        const Place &place, const QString &option, const std::function<void(XInput &)> &answer)
    {
        form->showPage(place.page);
        ASSERT_TRUE(place.options->isVisible() && place.options->isEnabled());
        const int wanted = place.options->findText(option);
        ASSERT_GE(wanted, 0) << option.toStdString();
        auto walk = [&](XInput &x) {
            focus(x, place.options);
            x.key({ QStringLiteral("alt+Down") });
            ASSERT_TRUE(x.waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            const int steps
                = wanted - x.gui([&place] { return place.options->view()->currentIndex().row(); });
            x.key(QStringList(std::abs(steps), steps < 0 ? QStringLiteral("Up") : QStringLiteral("Down"))
                << QStringLiteral("Return"));
            ASSERT_TRUE(x.waitFor([] {
                auto *dialog = qobject_cast<TOptionForm *>(QApplication::activeModalWidget());
                return dialog && dialog->isActiveWindow() && dialog->focusWidget();
            }));
            EXPECT_EQ(x.gui([] {
                return QApplication::activeModalWidget()
                    ->findChild<QLabel *>(QStringLiteral("NameLabel"))
                    ->text();
            }),
                option);
            answer(x);
        };
        drive(walk);
    }

    // Presses the key and waits until a window of the program has handled it.
    static void press(XInput &x, const Witness &witness, const QString &key, int qtKey)
    {
        const int before = x.gui([&witness, qtKey] { return witness.pressed(qtKey); });
        x.key({ key });
        ASSERT_TRUE(x.waitFor([&witness, qtKey, before] { return witness.pressed(qtKey) > before; }))
            << key.toStdString();
        x.gui([] {}); // and what it posted
    }
};

// Enter on the option's list moves on to "Hinzufügen", Enter there adds: one entry, one
// dialog.
TEST_F(OptionPlaces, OptionChosenByKeyboardIsAddedOnce)
{
    for (const Place &place : places()) {
        SCOPED_TRACE(place.name);
        Witness witness(place.options->view());
        chooseByKeyboard(place, QStringLiteral("Übergangsgestaltung"), [&witness](XInput &x) {
            x.key({ QStringLiteral("Return") });
            ASSERT_TRUE(x.waitFor([] {
                return QApplication::focusWidget()
                    && QApplication::focusWidget()->objectName() == QLatin1String("SaveBtn");
            }));
            press(x, witness, QStringLiteral("Return"), Qt::Key_Return);
        });
        EXPECT_EQ(witness.shown("TOptionForm"), 1);
        EXPECT_EQ(place.entries(), 1);
        EXPECT_EQ(witness.keysIntoListAfterDialog(), 0)
            << "the Enter that chose the option reached the list again";
    }
}

// Escape in an input of the option dialog cancels it: in a list, and in a free input
// holding text.
TEST_F(OptionPlaces, EscapeInAnInputCancels)
{
    const QList<Place> offered = places();
    struct Case
    {
        const char *option;
        const char *typed;
    };
    for (const Case &c : { Case { "Übergangsgestaltung", "" }, Case { "Vorderoptikzone", "7.5" } }) {
        for (const Place &place : offered) {
            SCOPED_TRACE(std::string(place.name) + ", " + c.option);
            Witness witness;
            chooseByKeyboard(place, QString::fromUtf8(c.option), [&](XInput &x) {
                if (*c.typed)
                    x.type(QString::fromUtf8(c.typed));
                press(x, witness, QStringLiteral("Escape"), Qt::Key_Escape);
                EXPECT_FALSE(x.gui([] { return QApplication::activeModalWidget() != nullptr; }))
                    << "Escape left the dialog open";
            });
            EXPECT_EQ(witness.shown("TOptionForm"), 1);
            EXPECT_EQ(place.entries(), 0);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Without real input every case would skip and the run would count as passed.
    if (const QString reason = XInput::unavailable(); !reason.isEmpty()) {
        std::printf("SKIPPED: %s\n", qPrintable(reason));
        return 77;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
