#pragma once

// Real X input for the tests that run under a window manager (scripts/x11-session.sh):
// a scenario runs on a thread of its own and drives the program with xdotool, while the
// GUI thread serves its event loops, the modal dialogs' included. The scenario looks at
// the widgets only through gui(), which runs a function on the GUI thread and returns
// its result, so it can wait for what a dialog shows while that dialog's loop runs.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>

#include <gtest/gtest.h>

class XInput
{
public:
    // Runs scenario on its own thread; returns when it has ended.
    static void run(const std::function<void(XInput &)> &scenario)
    {
        XInput input;
        std::atomic<bool> done = false;
        std::thread driver([&] {
            scenario(input);
            done = true;
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection); // wakes the loop
        });
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        driver.join();
        QApplication::processEvents();
    }

    // Why real input cannot run here, or empty.
    static QString unavailable()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
            return QStringLiteral("needs an X display (scripts/x11-session.sh)");
        for (const char *program : { "xdotool", "xwininfo", "xprop" }) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/setup.sh installs it)")
                    .arg(QLatin1String(program));
        }
        return {};
    }

    // A rectangle as a failure message names it: "x,y widthxheight".
    static std::string describe(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    }

    // Runs f on the GUI thread and hands back its result.
    template <typename F> auto gui(F f) -> std::invoke_result_t<F>
    {
        using Result = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
        } else {
            Result result {};
            QMetaObject::invokeMethod(
                qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    // Polls condition on the GUI thread until it holds; the cap only ends a hung test.
    bool waitFor(const std::function<bool()> &condition)
    {
        return poll([this, &condition] { return gui(condition); });
    }

    // Polls condition on the scenario's thread (what the X server says) until it holds.
    static bool poll(const std::function<bool()> &condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > kCapMs)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // xdotool with these arguments; its standard output.
    QString xdotool(const QStringList &arguments) { return execute(QStringLiteral("xdotool"), arguments); }

    // Opens the focused box's list (Alt+Down), walks to row with the arrow keys and takes it
    // with Return, as a keyboard user picks an entry.
    void pickByKeyboard(QComboBox *box, int row)
    {
        key({ QStringLiteral("alt+Down") });
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        const int steps = row - gui([box] { return box->view()->currentIndex().row(); });
        key(QStringList(std::abs(steps), steps < 0 ? QStringLiteral("Up") : QStringLiteral("Down"))
            << QStringLiteral("Return"));
    }

    void key(const QStringList &keys) { xdotool(QStringList { QStringLiteral("key") } + keys); }
    // Text that starts like an option ("-1.50") is typed too.
    void type(const QString &text) { xdotool({ QStringLiteral("type"), QStringLiteral("--"), text }); }
    void click(QPoint global)
    {
        xdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("click"), QStringLiteral("1") });
    }

    // Where the X server has the window: its outer left and top corner on the screen.
    QPoint placeOnScreen(quintptr window) { return windowOnScreen(window).topLeft(); }

    // Where the X server has the window on the screen, without the window manager's frame.
    QRect windowOnScreen(quintptr window)
    {
        const QString info
            = execute(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window) });
        auto value = [&info](const QString &name) {
            const qsizetype at = info.indexOf(name);
            return at < 0 ? -1 : info.mid(at + name.size()).section(u'\n', 0, 0).trimmed().toInt();
        };
        return { value(QStringLiteral("Absolute upper-left X:")),
            value(QStringLiteral("Absolute upper-left Y:")), value(QStringLiteral("Width:")),
            value(QStringLiteral("Height:")) };
    }

    // The frame the window manager put around the window: left, right, top and bottom.
    QList<int> frameExtents(quintptr window)
    {
        // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1", or "... not found."
        const QString line = execute(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS") });
        QList<int> extents;
        if (line.contains(u'='))
            for (const QString &part : line.section(u'=', 1).split(u','))
                extents << part.trimmed().toInt();
        return extents;
    }

    // Asks the window manager to minimise the window, as its title bar's button does.
    void minimize(quintptr window) { xdotool({ QStringLiteral("windowminimize"), QString::number(window) }); }

    // Whether the window manager holds the window minimised (its ICCCM state "Iconic").
    bool iconic(quintptr window)
    {
        // "WM_STATE(WM_STATE):\n\t\twindow state: Iconic\n\t\ticon window: 0x0"
        return execute(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE") })
            .contains(QStringLiteral("window state: Iconic"));
    }

private:
    static constexpr int kCapMs = 20000;

    static QString execute(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        const bool finished = process.waitForFinished(kCapMs);
        EXPECT_TRUE(finished && process.exitCode() == 0)
            << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << ": "
            << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};
