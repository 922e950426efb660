// The order list's "Online-Bestellung" in the main window: the click starts the online
// order, the window stays responsive and shows that it is sending, and a second click
// meanwhile starts nothing, nor does the window close before the outcome is known.
#include "dialogs/tconfirmform.h"
#include "loopbacksmtpserver.h"
#include "mainformfolders.h"
#include "pages/orderitemsmodel.h"
#include "pages/orderlistpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class OnlineOrderTest : public MainFormFolders
{
};

TEST_F(OnlineOrderTest, TheButtonStartsOneOrderAndTheWindowShowsItIsSending)
{
    copyData(QStringLiteral("Catalog.XML"));
    LoopbackSmtpServer relay({ QStringLiteral("--hold-ms"), QStringLiteral("800") });
    ASSERT_NE(relay.port(), 0);
    TMainForm form(m_paths);
    DispatchSettings settings;
    settings.relayProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    settings.relayPort = relay.port();
    form.setDispatchSettings(settings);
    int termsShown = 0;
    form.setDialogRunner([&termsShown](QDialog &dialog) {
        if (auto *terms = qobject_cast<TConFirmForm *>(&dialog)) {
            ++termsShown;
            terms->ConfirmCheckbox()->setChecked(true);
        }
        return 0;
    });
    ClientData client;
    client.clientName = QStringLiteral("Augenoptik Sonnenschein");
    client.clientId = QStringLiteral("K-4711");
    client.responseMail = QStringLiteral("fitter@practice.example");
    ASSERT_TRUE(form.database().masterData().saveClient(client));
    for (const char *radius : { "7.80", "7.70" }) {
        ASSERT_TRUE(form.database().positions().insertOrderItem(
            OrderPosition({ QStringLiteral("Typ=Fluorat"), QStringLiteral("UTyp=ST"),
                QStringLiteral("RadiusBasecurve=") + QLatin1String(radius) }),
            QStringLiteral("tester"), client.clientId));
    }
    form.show();
    form.showPage(PageIndex::OrderList);
    OrderListPage *page = form.orderListPage();
    page->showOpenPositions();
    ASSERT_EQ(page->model()->rowCount(), 2);

    DispatchOutcome ended;
    int endings = 0;
    QEventLoop loop;
    QObject::connect(&form, &TMainForm::dispatchEnded, [&](const DispatchOutcome &outcome) {
        ended = outcome;
        ++endings;
        loop.quit();
    });
    page->mailOrderButton()->click();
    ASSERT_TRUE(form.isDispatching());
    EXPECT_FALSE(page->mailOrderButton()->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(form.statusPanel()->text(), TMainForm::kSendingStatus);
    // A second start while the first is on its way does nothing.
    form.MailOrderBtnClick();
    EXPECT_EQ(termsShown, 1);
    // Nor does the window close before the outcome is known.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(endings, 1);
    EXPECT_EQ(ended.result, DispatchOutcome::Sent) << ended.reason.toStdString();
    EXPECT_FALSE(form.isDispatching());
    EXPECT_TRUE(page->mailOrderButton()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(form.statusPanel()->text(), TMainForm::kSendingStatus);
    EXPECT_EQ(relay.received().size(), 2); // the order and its confirmation, once
    // The list shows the done positions now.
    EXPECT_EQ(page->statusBox()->currentIndex(), 1);
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    form.close();
}

// An order that stops short leaves the grid on the open positions, and the status box says
// so, whatever it read before.
TEST_F(OnlineOrderTest, AnOrderThatStopsListsTheOpenPositionsAndTheBoxSaysSo)
{
    TMainForm form(m_paths);
    DispatchSettings settings;
    settings.relayProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    form.setDispatchSettings(settings);
    form.setDialogRunner([](QDialog &dialog) {
        if (auto *terms = qobject_cast<TConFirmForm *>(&dialog))
            terms->ConfirmCheckbox()->setChecked(true);
        return 0;
    });
    ClientData client;
    client.clientName = QStringLiteral("Augenoptik Sonnenschein");
    client.clientId = QStringLiteral("K-4711");
    ASSERT_TRUE(form.database().masterData().saveClient(client));
    qint64 sent = -1;
    ASSERT_TRUE(form.database().positions().insertOrderItem(
        OrderPosition({ QStringLiteral("Typ=Fluorat") }), QStringLiteral("tester"), client.clientId, &sent));
    ASSERT_TRUE(
        form.database().positions().markOrdersSent({ QString::number(sent) }, QStringLiteral("EMail")));
    form.show();
    form.showPage(PageIndex::OrderList);
    OrderListPage *page = form.orderListPage();
    page->statusBox()->setCurrentIndex(1);
    emit page->statusBox()->activated(1);
    ASSERT_EQ(page->model()->rowCount(), 1);

    DispatchOutcome ended;
    int endings = 0;
    QEventLoop loop;
    QObject::connect(&form, &TMainForm::dispatchEnded, [&](const DispatchOutcome &outcome) {
        ended = outcome;
        ++endings;
        loop.quit();
    });
    page->mailOrderButton()->click();
    if (endings == 0) {
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(endings, 1);
    EXPECT_EQ(ended.result, DispatchOutcome::NothingOpen) << ended.reason.toStdString();
    EXPECT_EQ(m_messages.texts(), QStringList { "Es wurden keine gültigen Bestellungen ausgewählt." });
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(page->statusBox()->currentText(), QStringLiteral("unerledigte Bestellungen"));
    form.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
