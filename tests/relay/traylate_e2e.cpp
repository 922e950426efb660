// The relay's icon with a real tray host that comes up after the relay, as in a desktop
// log-in where autostart programs race the panel: a private Xvfb server and the tray of
// the "trayer" panel. Returns 77 (skipped) when either is missing.
#include "testrun.h"
#include "traycontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(TrayLate, IconAppearsWhenTheTrayHostStartsAfterTheRelay)
{
    QStringList log;
    TrayController tray;
    QObject::connect(&tray, &TrayController::logRequested,
        [&log](const QString &title, const QString &text) { log << title + QLatin1Char('>') + text; });
    tray.start();
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the private X server starts without a tray";
    EXPECT_FALSE(tray.iconShown());
    EXPECT_EQ(log, QStringList { "SYSTEM> no system tray: TESMIR runs without its icon" });

    QProcess host;
    host.start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
            QStringLiteral("96"), QStringLiteral("--height"), QStringLiteral("24") });
    ASSERT_TRUE(host.waitForStarted());
    // Generous: on a busy machine the tray host may take a while to come up.
    EXPECT_TRUE(waitFor([&tray] { return tray.iconShown(); }, 15 * TrayController::kTrayPollMs));
    EXPECT_EQ(log.value(1), QStringLiteral("SYSTEM> system tray found: icon shown"));
    // Docked: the tray gave the icon its place on the screen.
    EXPECT_TRUE(waitFor(
        [&tray] {
            const QRect place = tray.icon()->geometry();
            return place.isValid() && !place.isEmpty();
        },
        5000))
        << "geometry " << tray.icon()->geometry().width() << "x" << tray.icon()->geometry().height();
    host.terminate();
    host.waitForFinished(3000);
}

} // namespace

int main(int argc, char **argv)
{
    // scripts/x11-session.sh gives the test its private X server.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("no private X server (the test runs through scripts/x11-session.sh)\n");
        return 77;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        std::printf("trayer is not installed (scripts/setup.sh installs it)\n");
        return 77;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
