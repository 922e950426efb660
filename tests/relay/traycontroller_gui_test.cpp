#include "relayevents.h"
#include "traycontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

QList<QMessageBox *> notices()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

} // namespace

// Offscreen there is no tray: the relay's face must still work, and a notice must never
// hold up the caller.
TEST(TrayController, NoticesAreNonModalAndBalloonsNeedNoTray)
{
    TrayController tray;
    tray.showBalloon("Mail successfully sent and available for pickup by ", "orders@maker.example",
        int(RelayEvents::Icon::Info), 9000);
    tray.showNotice("Connection failed by TESMIR Server!");
    tray.showNotice("Login failed!");

    const QList<QMessageBox *> boxes = notices();
    ASSERT_EQ(boxes.size(), 2);
    QStringList texts;
    for (QMessageBox *box : boxes) {
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        texts.append(box->text());
    }
    texts.sort();
    EXPECT_EQ(texts, QStringList({ "Connection failed by TESMIR Server!", "Login failed!" }));

    // Closing one frees it.
    boxes.first()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(notices().size(), 1);
}

// The desktop's tray comes up after the relay (log-in order): the relay first says in its
// log that it runs without an icon, then shows the icon once the tray is there.
TEST(TrayController, IconAppearsWithALateTrayAndTheLogSaysWhy)
{
    bool trayThere = false;
    QStringList log;
    TrayController tray(nullptr, [&trayThere] { return trayThere; });
    QObject::connect(&tray, &TrayController::logRequested,
        [&log](const QString &title, const QString &text) { log << title + QLatin1Char('>') + text; });
    EXPECT_FALSE(tray.iconShown());
    tray.start();
    EXPECT_EQ(log, QStringList { "SYSTEM> no system tray: TESMIR runs without its icon" });
    // A balloon without a tray is dropped quietly.
    tray.showBalloon("no DNS-Server found! Internetconnection impossible! ", "Call VELMO Support!",
        int(RelayEvents::Icon::Error), 9000);

    trayThere = true;
    QElapsedTimer waited;
    waited.start();
    // Generous: a busy machine may hold the poll's timer back for a while.
    while (!tray.iconShown() && waited.elapsed() < 15 * TrayController::kTrayPollMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(tray.iconShown()) << "found by the controller's own look-out";
    EXPECT_EQ(log,
        (QStringList { "SYSTEM> no system tray: TESMIR runs without its icon",
            "SYSTEM> system tray found: icon shown" }));
    EXPECT_EQ(tray.icon()->toolTip(), QStringLiteral("VELMO TESMIR 0.04.c"));
    ASSERT_NE(tray.icon()->contextMenu(), nullptr);
    EXPECT_EQ(tray.icon()->contextMenu()->actions().value(0)->text(), QStringLiteral("TESMIR beenden!"));

    // A tray there from the start: shown at once, nothing to log.
    QStringList quiet;
    TrayController ready(nullptr, [] { return true; });
    QObject::connect(&ready, &TrayController::logRequested,
        [&quiet](const QString &, const QString &text) { quiet << text; });
    ready.start();
    EXPECT_TRUE(ready.iconShown());
    EXPECT_TRUE(quiet.isEmpty());
}
