// Texts cut by their boxes show whole in a tooltip: the tree's entries, the order list's
// cells, a caption clipped by its panel; a text that fits keeps the usual tooltip.
#include "app/navigationtree.h"
#include "databasefixture.h"
#include "pages/orderitemsmodel.h"
#include "pages/orderlistpage.h"
#include "services/workbenchservices.h"
#include "widgets/cuttexttip.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QTableView>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Asks the widget at `at` for its tooltip, as a resting mouse does; the text shown, if any.
QString tipAt(QWidget *widget, QPoint at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class CutTextTipTest : public DatabaseFixture
{
};

TEST_F(CutTextTipTest, CutTextsShowWholeInATooltip)
{
    const QString longCaption = QStringLiteral("Exzentrizität der Rückfläche (peripher)");
    const QString longEntry = QStringLiteral("Keratokonus K2-Rückfläche torisch, Sonderdesign");
    const QString fitter = QStringLiteral("Jonas Weber-Schmidtmann von Hohenlinden");
    insertPosition({ "TYP=Kappa", "SIDE=Rechts", QStringLiteral("FITTER=") + fitter });

    struct Case
    {
        const char *name;
        // Builds the box in `owner` and returns the widget asked and the place of the text.
        std::function<std::pair<QWidget *, QPoint>(std::unique_ptr<QWidget> &owner)> build;
        QString tip;
    };
    auto tree = [](const QString &entry) {
        return [entry](std::unique_ptr<QWidget> &owner) {
            auto *t = new NavigationTree;
            owner.reset(t);
            auto *top = new QTreeWidgetItem(t, { QStringLiteral("BESTELLUNG") });
            auto *item = new QTreeWidgetItem(top, { entry });
            t->expandAll();
            t->resize(160, 200);
            t->show();
            return std::pair<QWidget *, QPoint>(t->viewport(), t->visualItemRect(item).center());
        };
    };
    auto caption = [](const QString &text) {
        return [text](std::unique_ptr<QWidget> &owner) {
            // The catalog order page's parameter panel: 125 wide, the caption at 8, 3.
            auto *panel = new QFrame;
            owner.reset(panel);
            panel->resize(125, 50);
            auto *label = new QLabel(text, panel);
            label->move(8, 3);
            label->adjustSize();
            CutTextTip::install(label);
            panel->show();
            return std::pair<QWidget *, QPoint>(label, QPoint(10, label->height() / 2));
        };
    };
    auto orderList = [this](std::unique_ptr<QWidget> &owner) {
        auto *page = new OrderListPage(WorkbenchServices { .database = &db, .messages = &messages });
        owner.reset(page);
        page->attachDatabase();
        page->resize(900, 400);
        page->show();
        page->showOpenPositions();
        QTableView *grid = page->grid();
        const QModelIndex cell = grid->model()->index(0, page->model()->columnOf(QStringLiteral("FITTER")));
        return std::pair<QWidget *, QPoint>(grid->viewport(), grid->visualRect(cell).center());
    };
    const Case cases[] = {
        { "tree entry cut by the bar", tree(longEntry), longEntry },
        { "tree entry that fits", tree(QStringLiteral("INFO")), QString() },
        { "panel caption cut by its panel", caption(longCaption), longCaption },
        { "panel caption that fits", caption(QStringLiteral("Radius")), QString() },
        { "order list's fitter column", orderList, fitter },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> owner;
        const auto [widget, at] = c.build(owner);
        EXPECT_EQ(tipAt(widget, at), c.tip);
    }
    QToolTip::hideText();
}

} // namespace
