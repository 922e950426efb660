// The order list's "Online-Bestellung" in the main window: the click starts the online
// order, the window stays responsive and shows that it is sending, and a second click
// meanwhile starts nothing, nor does the window close before the outcome is known.
#include "loopbacksmtpserver.h"
#include "mainformfolders.h"
#include "pages/orderitemsmodel.h"
#include "pages/orderlistpage.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class OnlineOrderTest : public MainFormFolders
{
};

// The outcomes the window announces, and a wait of up to 30 s for the first.
class DispatchEndings
{
public:
    explicit DispatchEndings(TMainForm &form)
    {
        QObject::connect(&form, &TMainForm::dispatchEnded, &m_loop, [this](const DispatchOutcome &outcome) {
            last = outcome;
            ++count;
            m_loop.quit();
        });
    }

    void wait()
    {
        if (count > 0)
            return;
        QTimer::singleShot(30000, &m_loop, &QEventLoop::quit);
        m_loop.exec();
    }

    DispatchOutcome last;
    int count = 0;

private:
    QEventLoop m_loop;
};

TEST_F(OnlineOrderTest, TheButtonStartsOneOrderAndTheWindowShowsItIsSending)
{
    copyData(QStringLiteral("Catalog.XML"));
    LoopbackSmtpServer relay({ QStringLiteral("--hold-ms"), QStringLiteral("800") });
    ASSERT_NE(relay.port(), 0);
    TMainForm form(m_paths);
    DispatchSettings settings;
    settings.relayPort = relay.port();
    const std::shared_ptr<int> termsShown = readyOnlineOrder(form, settings);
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

    DispatchEndings endings(form);
    page->mailOrderButton()->click();
    ASSERT_TRUE(form.isDispatching());
    EXPECT_FALSE(page->mailOrderButton()->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(form.statusPanel()->text(), TMainForm::kSendingStatus);
    // A second start while the first is on its way does nothing.
    form.MailOrderBtnClick();
    EXPECT_EQ(*termsShown, 1);
    // Nor does the window close before the outcome is known.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    endings.wait();
    ASSERT_EQ(endings.count, 1);
    EXPECT_EQ(endings.last.result, DispatchOutcome::Sent) << endings.last.reason.toStdString();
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
    readyOnlineOrder(form);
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

    DispatchEndings endings(form);
    page->mailOrderButton()->click();
    endings.wait();
    ASSERT_EQ(endings.count, 1);
    EXPECT_EQ(endings.last.result, DispatchOutcome::NothingOpen) << endings.last.reason.toStdString();
    EXPECT_EQ(m_messages.texts(), QStringList { "Es wurden keine gültigen Bestellungen ausgewählt." });
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(page->statusBox()->currentText(), QStringLiteral("unerledigte Bestellungen"));
    form.close();
}

} // namespace
