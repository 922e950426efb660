// The order entry as a fitter meets it: the main window under a window manager (openbox
// on a private Xvfb, scripts/x11-session.sh), driven by real mouse and keys (xdotool).
// The pre-order dialog stands in a frame of the window manager where the accessibility
// layer says it stands, takes clicks, typing and Enter, and stays up when minimised; an
// option chosen by keyboard is added once. A keyboard user leaves the order grid, opens
// the tree's nodes and moves on from check boxes; questions that delete answer Enter with
// No, and a refused type is said once.
#include "app/navigationtree.h"
#include "app/pagenavigator.h"
#include "catalogorder/catalogorderpage.h"
#include "catalogorder/tpreorderform.h"
#include "lensorder/tfieldform.h"
#include "lensorder/toptionform.h"
#include "mainformfolders.h"
#include "order/orderposition.h"
#include "order/torbadataobj.h"
#include "pages/orderlistpage.h"
#include "rigidfitting.h"
#include "services/messageservice.h"
#include "services/pageindex.h"
#include "wizards/rgpsummarypage.h"
#include "wizards/softinputpage.h"
#include "wizards/softlenswizard.h"
#include "xinput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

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
    int minimised() const { return m_minimised; }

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
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isMinimized())
            ++m_minimised;
        return false;
    }

private:
    QPointer<QObject> m_list;
    QHash<int, int> m_pressed;
    QHash<QByteArray, int> m_shown;
    bool m_dialogShown = false;
    int m_keysIntoList = 0;
    int m_minimised = 0;
};

QRect accessibleRect(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->rect() : QRect();
}

class OrderEntryWmTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        if (const QString reason = XInput::unavailable(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        MainFormFolders::SetUp();
        prepareWorkingStart();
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

    // Page 4 of the rigid-lens wizard after the usual Kerafit fitting; missing values are
    // no part of this: their dialog is answered without a value.
    RGPWizard &fitRigidLensToSummary()
    {
        RGPWizard &wizard = *form->rigidLensWizard();
        wizard.setDialogRunner([](QDialog &dialog) {
            if (auto *missing = qobject_cast<TFieldForm *>(&dialog))
                missing->cancel();
            else
                dialog.exec();
        });
        form->showPage(PageIndex::RigidLensWizard);
        EXPECT_TRUE(fitRigidLens(wizard, kRtMeasuring, { "-0.50", "0" }, kKerafit));
        return wizard;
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
            EXPECT_TRUE(placed) << "reported " << XInput::describe(reported) << ", on the screen "
                                << XInput::describe(onScreen);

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

        RGPWizard &wizard = fitRigidLensToSummary();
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
            x.pickByKeyboard(place.options, wanted);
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

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->objectName()
                 : QStringLiteral("nothing");
}

// With open positions the order list gives its grid the focus: Tab, Shift+Tab and Ctrl+Tab
// leave the grid for a control outside it, the arrow keys move between its cells.
TEST_F(OrderEntryWmTest, TabLeavesTheOrderGrid)
{
    for (const char *type : { "Kappa", "Siloxa" })
        ASSERT_TRUE(form->InsertOrderItem(OrderPosition({ QStringLiteral("TYP=") + QLatin1String(type) })));
    QTableView *grid = form->orderListPage()->grid();
    form->showPage(PageIndex::OrderList);
    drive([this, grid](XInput &x) {
        for (const char *key : { "Tab", "shift+Tab", "ctrl+Tab", "ctrl+shift+Tab" }) {
            SCOPED_TRACE(key);
            focus(x, grid);
            x.key({ QLatin1String(key) });
            EXPECT_TRUE(x.waitFor([grid] {
                QWidget *focus = QApplication::focusWidget();
                return focus && focus != grid && !grid->isAncestorOf(focus)
                    && focus->window() == grid->window();
            })) << "the focus stayed on "
                << x.gui([] { return focusName(); }).toStdString();
        }
        focus(x, grid);
        const QModelIndex start = x.gui([grid] { return grid->currentIndex(); });
        x.key({ QStringLiteral("Down"), QStringLiteral("Right") });
        EXPECT_TRUE(x.waitFor([grid, start] {
            return grid->hasFocus() && grid->currentIndex().row() == start.row() + 1
                && grid->currentIndex().column() != start.column();
        }));
    });
}

// Return, Enter and Space on a node that opens a wizard or a catalog article do what a click
// on it does: the same steps of the click, the same page.
TEST_F(OrderEntryWmTest, KeysOnATreeNodeOpenWhatAClickOpens)
{
    NavigationTree *tree = form->Main_TreeView();
    QTreeWidgetItem *article = tree->allNodes().at(1); // the catalog part below "BESTELLUNG"
    while (article->childCount() > 0)
        article = article->child(0);
    QList<QTreeWidgetItem *> nodes { article };
    for (const char *text : { "FORMSTABILE CL BERECHNEN", "WEICHE CL BERECHNEN" }) {
        const QList<QTreeWidgetItem *> found = tree->findItems(QLatin1String(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        nodes << found.first();
    }
    QStringList steps;
    PageNavigator &navigator = form->navigator();
    QObject::connect(&navigator, &PageNavigator::pageRequested,
        [&steps](int page) { steps << QStringLiteral("page %1").arg(page); });
    QObject::connect(&navigator, &PageNavigator::articleChosen,
        [&steps](const QString &name) { steps << QStringLiteral("article ") + name; });
    QObject::connect(&navigator, &PageNavigator::softLensWizardResetRequested,
        [&steps] { steps << QStringLiteral("soft"); });
    QObject::connect(&navigator, &PageNavigator::rigidLensWizardResetRequested,
        [&steps] { steps << QStringLiteral("rigid"); });

    drive([&](XInput &x) {
        for (QTreeWidgetItem *node : nodes) {
            // Opens the node from the start page, by a click (no key) or by the key: the page
            // shown and the click's steps, which end with the rigid wizard's reset.
            auto open = [&](const QString &key) {
                x.gui([&] {
                    form->showPage(PageIndex::Start);
                    tree->scrollToItem(node);
                    steps.clear();
                });
                focus(x, tree);
                x.gui([&] { tree->setCurrentItem(node); });
                if (key.isEmpty())
                    x.click(x.gui(
                        [&] { return tree->viewport()->mapToGlobal(tree->visualItemRect(node).center()); }));
                else
                    x.key({ key });
                const bool ended = x.waitFor([&] { return steps.contains(QStringLiteral("rigid")); });
                return std::make_pair(x.gui([&] { return form->Right_PageControl()->currentIndex(); }),
                    ended ? x.gui([&] { return steps; }) : QStringList());
            };
            const auto clicked = open({});
            SCOPED_TRACE(node->text(0).toStdString());
            ASSERT_FALSE(clicked.second.isEmpty()) << "the click did nothing";
            for (const char *key : { "Return", "KP_Enter", "space" }) {
                SCOPED_TRACE(key);
                EXPECT_EQ(open(QLatin1String(key)), clicked);
            }
        }
    });
}

// Enter on the check box "Linse ohne Rückgabe" (the pre-order dialog, page 4 of the
// rigid-lens wizard) and on a radio button moves on as Tab does, and ticks nothing.
TEST_F(OrderEntryWmTest, EnterOnACheckBoxMovesOn)
{
    auto expectEnterMovesAsTab = [](XInput &x, QAbstractButton *input) {
        SCOPED_TRACE(input->objectName().toStdString());
        auto leave = [&x, input](const char *key) -> QWidget * {
            x.gui([input] { input->setFocus(Qt::TabFocusReason); });
            if (!x.waitFor([input] { return input->hasFocus() && input->isActiveWindow(); }))
                return nullptr;
            const bool checked = x.gui([input] { return input->isChecked(); });
            x.key({ QLatin1String(key) });
            const bool left = x.waitFor([input] { return !input->hasFocus(); });
            EXPECT_TRUE(left) << key << " kept the focus";
            EXPECT_EQ(x.gui([input] { return input->isChecked(); }), checked) << key;
            return left ? x.gui([] { return QApplication::focusWidget(); }) : nullptr;
        };
        QWidget *byTab = leave("Tab");
        ASSERT_TRUE(byTab);
        EXPECT_EQ(leave("Return"), byTab) << "Tab reaches " << byTab->objectName().toStdString();
    };

    drive([&](XInput &x) {
        TPreOrderForm *dialog = openPreOrder(x);
        ASSERT_TRUE(dialog);
        for (const char *name : { "ExchangeBox", "EyeRight" })
            expectEnterMovesAsTab(x, dialog->findChild<QAbstractButton *>(QLatin1String(name)));
        x.gui([dialog] { dialog->AddBtnClick(); });
        ASSERT_TRUE(x.waitFor([this] { return !preOrder; }));
    });
    RGPWizard &wizard = fitRigidLensToSummary();
    drive([&](XInput &x) {
        ASSERT_TRUE(x.waitFor([this] { return form->isActiveWindow(); }));
        expectEnterMovesAsTab(x, wizard.findChild<QAbstractButton *>(QStringLiteral("RGPRgaBtn")));
    });
}

// A minimise the window manager offers for the pre-order dialog anyway is undone: neither
// the dialog nor the main window behind it stays minimised, and the dialog takes the input.
TEST_F(OrderEntryWmTest, MinimisedPreOrderDialogComesBack)
{
    Witness witness;
    drive([&](XInput &x) {
        TPreOrderForm *dialog = openPreOrder(x);
        ASSERT_TRUE(dialog);
        const quintptr window = x.gui([this] { return quintptr(form->winId()); });
        const quintptr own = x.gui([dialog] { return quintptr(dialog->winId()); });
        x.minimize(own);
        ASSERT_TRUE(x.waitFor([&witness] { return witness.minimised() > 0; }))
            << "the window manager minimised nothing";
        EXPECT_TRUE(XInput::poll([&] { return !x.iconic(window) && !x.iconic(own); }))
            << "minimised: the main window " << x.iconic(window) << ", the dialog " << x.iconic(own);
        ASSERT_TRUE(x.waitFor([dialog] { return dialog->isActiveWindow(); }));
        x.click(x.gui([dialog] { return accessibleRect(dialog->commissionBox()).center(); }));
        x.type(QStringLiteral("Praxis Nord"));
        EXPECT_TRUE(x.waitFor([dialog] { return dialog->commissionBox()->currentText() == "Praxis Nord"; }));
    });
}

// The window's messages as the fitter meets them: real modal boxes on the screen. While a
// test sets the scene they are recorded, so a message there fails it instead of waiting.
class MessageBoxes : public OrderEntryWmTest
{
protected:
    class Switch : public MessageService
    {
    public:
        void show(Icon icon, const QString &text, const QString &caption = {}) override
        {
            to->show(icon, text, caption);
        }
        bool askYesNo(const QString &text, const QString &caption = {},
            DefaultAnswer defaultAnswer = DefaultAnswer::Yes, Icon icon = Icon::Question) override
        {
            return to->askYesNo(text, caption, defaultAnswer, icon);
        }
        MessageService *to = nullptr;
    };

    // Outlives every window that holds it.
    static Switch &messages()
    {
        static Switch instance;
        return instance;
    }

    void SetUp() override
    {
        messages().to = &m_messages;
        MessageService::setInstance(&messages());
        OrderEntryWmTest::SetUp();
    }

    // From here on the messages are modal boxes; none was said until now.
    void realBoxes()
    {
        EXPECT_EQ(m_messages.texts(), QStringList());
        static DialogMessageService dialogs;
        messages().to = &dialogs;
    }

    // The soft-lens wizard's input page with the refraction of the worked example, each
    // field left as the fitter leaves it.
    SoftInputPage *softRefraction()
    {
        form->showPage(PageIndex::SoftLensWizard);
        form->softLensWizard()->showPage(SoftLensWizard::InputPage);
        SoftInputPage *input = form->softLensWizard()->inputPage();
        const std::pair<const char *, const char *> values[]
            = { { "WLHHRflEdit", "7.8" }, { "WLHHRstEdit", "7.6" }, { "WLIrisEdit", "11.8" },
                  { "WLBRSphEdit", "-3" }, { "WLBRCylEdit", "-1" }, { "WLBRAxisEdit", "10" },
                  { "WLBRVisusEdit", "1" }, { "WLBRHSAEdit", "12" } };
        for (const auto &[name, value] : values)
            enterValue(input->edit(name), QLatin1String(value));
        return input;
    }

    // The modal box up and active, saying text.
    static bool boxSays(XInput &x, const QString &text)
    {
        QString said;
        const bool up = x.waitFor([&said] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            said = box && box->isActiveWindow() ? box->text() : QString();
            return !said.isEmpty();
        });
        EXPECT_TRUE(up) << "no box came up";
        EXPECT_EQ(said, text);
        return up;
    }

    static QPoint centreOf(QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }
};

// Enter on a question whose Yes deletes what was typed answers No, and the inputs stay:
// "< Zurück" from the soft-lens summary, "Neu Rechnen" on page 4 of the rigid-lens wizard,
// the Delete key in the order list.
TEST_F(MessageBoxes, EnterOnAQuestionThatDeletesKeepsTheInputs)
{
    struct Case
    {
        const char *name;
        std::function<void(XInput &)> ask; // brings the question up by real input
        QString question;
        std::function<bool()> kept;
    };
    SoftInputPage *input = softRefraction();
    choose(input->typeList(), QStringLiteral("AQUAMED-TO"));
    input->materialBox()->setCurrentIndex(0);
    SoftLensWizard *soft = form->softLensWizard();
    soft->next();
    ASSERT_EQ(soft->currentIndex(), SoftLensWizard::SummaryPage);
    RGPWizard &rigid = fitRigidLensToSummary();
    ASSERT_TRUE(form->InsertOrderItem(OrderPosition({ QStringLiteral("TYP=Kappa") })));
    realBoxes();

    const Case cases[] = {
        { "soft-lens summary, back",
            [&](XInput &x) {
                x.gui([this] { form->showPage(PageIndex::SoftLensWizard); });
                x.click(x.gui([soft] { return centreOf(soft->button(WizardFrame::Button::Back)); }));
            },
            QStringLiteral("Sollen die eingegebenen Linsen-Daten gelöscht werden ?"),
            [input] { return input->edit("WLHHRflEdit")->text() == QLatin1String("7.80"); } },
        { "rigid-lens page 4, Neu Rechnen",
            [&](XInput &x) {
                x.gui([this] { form->showPage(PageIndex::RigidLensWizard); });
                x.click(x.gui([&rigid] { return centreOf(rigid.button(WizardFrame::Button::Start)); }));
            },
            QStringLiteral("Die berechneten Daten werden ohne Speicherung zurückgesetzt!...\n\rFortfahren?"),
            [&rigid] {
                return rigid.findChild<QLineEdit *>(QStringLiteral("RgpMlR0FlEdit"))->text()
                    == QLatin1String("7.80");
            } },
        { "order list, Delete",
            [this](XInput &x) {
                x.gui([this] { form->showPage(PageIndex::OrderList); });
                focus(x, form->orderListPage()->grid());
                x.key({ QStringLiteral("Delete") });
            },
            QStringLiteral("Wollen Sie den Datensatz wirklich löschen?"),
            [this] { return form->orderListPage()->currentId() >= 0; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drive([&c](XInput &x) {
            ASSERT_TRUE(x.waitFor([] { return QApplication::activeWindow() != nullptr; }));
            c.ask(x);
            if (!boxSays(x, c.question))
                return;
            x.key({ QStringLiteral("Return") });
            ASSERT_TRUE(x.waitFor([] { return !QApplication::activeModalWidget(); }));
        });
        EXPECT_TRUE(c.kept());
    }
}

// A type refused for its diameter is said once, chosen from the open list by keyboard
// (Alt+Down, Down, Enter) or by a click: the box comes once, the Enter that chose the type
// does not reach the list again once the box is closed, and the list holds no type and
// keeps the focus.
TEST_F(MessageBoxes, RefusedSoftLensTypeIsSaidOnceByKeyboardAndByMouse)
{
    QComboBox *list = softRefraction()->typeList();
    const int row = list->findText(QStringLiteral("SILOXA"));
    ASSERT_GT(row, 0);
    realBoxes();
    QStringList chosen;
    QObject::connect(
        list, &QComboBox::activated, [&chosen, list](int index) { chosen << list->itemText(index); });
    const std::pair<const char *, std::function<void(XInput &)>> ways[] = {
        { "keyboard",
            [list, row](XInput &x) {
                const int steps = row - x.gui([list] { return list->view()->currentIndex().row(); });
                x.key(QStringList(steps, QStringLiteral("Down")) << QStringLiteral("Return"));
            } },
        { "mouse",
            [list, row](XInput &x) {
                x.click(x.gui([list, row] {
                    QAbstractItemView *view = list->view();
                    return view->viewport()->mapToGlobal(
                        view->visualRect(view->model()->index(row, 0)).center());
                }));
            } },
    };
    for (const auto &[way, pick] : ways) {
        SCOPED_TRACE(way);
        chosen.clear();
        Witness witness(list->view());
        drive([&](XInput &x) {
            focus(x, list);
            x.key({ QStringLiteral("alt+Down") });
            ASSERT_TRUE(x.waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            pick(x);
            if (!boxSays(x,
                    QStringLiteral(
                        "Es wurde eine Gesamtdurchmesser mit [13.6] berechnet, der unterhalb des "
                        "Lieferbereichs [14.0] liegt\n\rLinse nicht herstellbar! Bitte Rücksprache "
                        "mit Service-Center")))
                return;
            press(x, witness, QStringLiteral("Return"), Qt::Key_Return);
            // A key after it: by the time it arrives, what the pick left to do is done.
            press(x, witness, QStringLiteral("shift"), Qt::Key_Shift);
        });
        EXPECT_EQ(witness.shown("QMessageBox"), 1);
        EXPECT_EQ(witness.keysIntoListAfterDialog(), 0)
            << "the key that chose the type reached the list again";
        EXPECT_EQ(chosen, QStringList { "SILOXA" });
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(QApplication::focusWidget(), list) << focusName().toStdString();
    }
}

} // namespace
