// The relay's icon with a real tray host that comes up after the relay, as in a desktop
// log-in where autostart programs race the panel: a private Xvfb server and the tray of
// the "trayer" panel. Returns 77 (skipped) when either program is missing.
#include "traycontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Starts Xvfb on a free display; its process id, or -1.
pid_t startXvfb(std::string *display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
            static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The number and its line end come in two writes: read up to the line end, or Xvfb
    // finds the pipe closed and ends.
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        return -1;
    }
    *display = ":" + number;
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    for (const char *program : { "Xvfb", "trayer" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            std::printf("%s is not installed (scripts/setup.sh installs it)\n", program);
            return 77;
        }
    }
    std::string display;
    const pid_t xvfb = startXvfb(&display);
    if (xvfb < 0) {
        std::printf("Xvfb did not start\n");
        return 77;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return result;
}
