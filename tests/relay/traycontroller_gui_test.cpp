#include "relayevents.h"
#include "traycontroller.h"

#include <QApplication>
#include <QMessageBox>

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
    int argc = 1;
    char name[] = "tray_test";
    char *argv[] = { name, nullptr };
    QApplication app(argc, argv);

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
