// The main window on a 1024x768 screen under a window manager (openbox on a private Xvfb,
// scripts/x11-session.sh), driven by real keys (xdotool): whatever a page shows, the window
// with its frame stays on the screen and keeps its size; a page that needs more room than
// the window has gets it inside the window.
#include "mainformfolders.h"
#include "services/pageindex.h"
#include "widgets/tvelmoedit.h"
#include "wizards/softinputpage.h"
#include "wizards/softlenswizard.h"
#include "xinput.h"

#include <QComboBox>
#include <QScreen>
#include <QWindow>

#include <memory>

namespace {

class ScreenFitWmTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        if (const QString reason = XInput::unavailable(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        MainFormFolders::SetUp();
        prepareWorkingStart();
    }

    // The window with the window manager's frame, once the X server has the size the
    // program last asked for.
    static QRect settledFrame(XInput &x, TMainForm &form)
    {
        const quintptr window = x.gui([&form] { return quintptr(form.winId()); });
        QRect frame;
        const bool settled = x.waitFor([&] {
            const QList<int> extents = x.frameExtents(window);
            const QRect inner = x.windowOnScreen(window);
            if (extents.size() != 4 || inner.size() != form.size())
                return false;
            frame = inner.adjusted(-extents.at(0), -extents.at(2), extents.at(1), extents.at(3));
            return true;
        });
        EXPECT_TRUE(settled) << "the X server never had the window's size";
        return frame;
    }
};

// With a spectacle cylinder of -1.50, a toric type chosen from the list by keyboard shows
// the cylinder, axis and inclination inputs: the window with its frame stays within the
// screen's available area and keeps the size it had.
TEST_F(ScreenFitWmTest, ToricSoftLensTypesKeepTheWindowOnTheScreen)
{
    for (const char *type : { "AQUAMED-TO", "SILOXA-TX", "AQUAMED VARIO MULT-TO" }) {
        SCOPED_TRACE(type);
        TMainForm form(m_paths);
        form.show();
        form.activateWindow();
        XInput::run([&](XInput &x) {
            ASSERT_TRUE(
                x.waitFor([&form] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
            const QRect available = x.gui([&form] { return form.screen()->availableGeometry(); });
            const QRect before = settledFrame(x, form);
            ASSERT_TRUE(available.contains(before))
                << "opened at " << XInput::describe(before) << " on " << XInput::describe(available);

            SoftInputPage *input = x.gui([&form] {
                form.showPage(PageIndex::SoftLensWizard);
                form.softLensWizard()->next();
                SoftInputPage *page = form.softLensWizard()->inputPage();
                const std::pair<const char *, const char *> refraction[]
                    = { { "WLHHRflEdit", "7.80" }, { "WLHHRstEdit", "7.70" }, { "WLIrisEdit", "12.5" },
                          { "WLBRSphEdit", "-2.00" }, { "WLBRVisusEdit", "1.0" }, { "WLBRHSAEdit", "12" } };
                for (const auto &[name, text] : refraction)
                    page->edit(name)->setText(QLatin1String(text));
                form.activateWindow();
                page->edit("WLBRCylEdit")->setFocus(Qt::OtherFocusReason);
                return page;
            });
            ASSERT_TRUE(x.waitFor([input] { return input->edit("WLBRCylEdit")->hasFocus(); }));
            // The cylinder typed and left opens the axis; the axis typed and left.
            x.type(QStringLiteral("-1.50"));
            x.key({ QStringLiteral("Tab") });
            ASSERT_TRUE(x.waitFor([input] { return input->edit("WLBRAxisEdit")->hasFocus(); }));
            x.type(QStringLiteral("90"));
            x.key({ QStringLiteral("Tab") });

            // The type picked from the open list: Alt+Down, the arrow keys to it, Enter.
            QComboBox *types = input->typeList();
            x.gui([types] { types->setFocus(Qt::OtherFocusReason); });
            ASSERT_TRUE(x.waitFor([types] { return types->hasFocus(); }));
            const int row = x.gui([types, type] { return types->findText(QLatin1String(type)); });
            ASSERT_GE(row, 0) << "the type is not offered";
            x.pickByKeyboard(types, row);
            ASSERT_TRUE(x.waitFor([input, types, type] {
                return types->currentText() == QLatin1String(type) && input->edit("WlAxisEdit")->isVisible()
                    && input->edit("WlCylEdit")->isVisible();
            })) << "the toric inputs did not show: "
                << x.gui([this] { return m_messages.texts().join(u'|'); }).toStdString();

            const QRect after = settledFrame(x, form);
            EXPECT_TRUE(available.contains(after))
                << "the window with its frame stands at " << XInput::describe(after) << " on "
                << XInput::describe(available);
            EXPECT_TRUE(after.size() == before.size())
                << "from " << XInput::describe(before) << " to " << XInput::describe(after);
        });
        form.close();
    }
}

} // namespace
