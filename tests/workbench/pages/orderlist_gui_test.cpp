#include "databasefixture.h"
#include "dialogs/tbemform.h"
#include "dialogs/tdetailform.h"
#include "dialogs/tltvform.h"
#include "logfile.h"
#include "pages/orderitemsmodel.h"
#include "pages/orderlistpage.h"
#include "secondworkbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A fixed day makes the delivery dates exact: Urgent stores 15.12.2026, three days later, and a
// chosen date two days ahead is refused.
const QDate kToday(2026, 12, 12);

class OrderListTest : public DatabaseFixture
{
protected:
    // The positions and the fitter are stored before attachDatabase, so the first listing and the
    // fitter pick list already contain them.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        a = insertPosition({ "TYP=Kappa", "SIDE=Rechts", "REFERENCENAME=Frau Ärger", "NOTICE=eilt" });
        b = insertPosition({ "TYP=Siloxa", "SIDE=Links" });
        c = insertPosition({ "TYP=Aquamed", "SIDE=Links", "FITTER=Müller" });
        ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Müller")));
        page.setToday([] { return kToday; });
        // Showing the dialog first lets isVisible tell whether the script's button closed it. A
        // dialog the script left open is rejected, so the page's call returns instead of waiting
        // for a user.
        page.setDialogRunner([this](QDialog &d) {
            d.show();
            script(d);
            if (d.isVisible())
                d.reject();
            return d.result();
        });
        page.attachDatabase();
        page.resize(900, 400);
        page.show();
    }

    OrderItemsModel &model() { return *page.model(); }
    QString text(qint64 id, const char *column)
    {
        return db.positions().orderItemText(id, QString::fromLatin1(column));
    }
    // Finds a dialog widget by object name. A renamed widget gives null, and the test crashes on
    // it instead of silently passing.
    template <typename T> T *child(QDialog &d, const char *name)
    {
        return d.findChild<T *>(QString::fromLatin1(name));
    }
    // Runs the remark dialog: types `typed` (unless null) and clicks the named button.
    std::function<void(QDialog &)> bem(const char *button, const QString &typed = QString())
    {
        // A null `typed` leaves the edit as the dialog filled it, while an empty but non-null
        // string would clear it. The button names used are BemBtn (save), closebtn (discard) and
        // DelBtn (delete).
        return [this, button, typed](QDialog &d) {
            if (!typed.isNull())
                child<QLineEdit>(d, "BemEdit")->setText(typed);
            child<QToolButton>(d, button)->click();
        };
    }
    std::function<void(QDialog &)> ltv(int choice, QDate date = {})
    {
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // test emits it by hand for the form to react as to a pick. change() then confirms, as the
        // dialog's own button would.
        return [this, choice, date](QDialog &d) {
            auto *box = child<QComboBox>(d, "LTVBox");
            box->setCurrentIndex(choice);
            emit box->activated(choice);
            if (date.isValid())
                child<QDateEdit>(d, "LTVDatePicker")->setDate(date);
            static_cast<TLTVForm &>(d).change();
        };
    }

    // Ids of the three positions from SetUp, in insertion order.
    qint64 a = 0, b = 0, c = 0;
    // By default no widget is touched, so each dialog is cancelled.
    std::function<void(QDialog &)> script = [](QDialog &) {};
    // Built only with the database, so this page has no log. RefusedGridEditsAreTakenBack builds
    // its own page with one.
    OrderListPage page { WorkbenchServices { .database = &db } };
};

// Ids in the model's row order, which is the order the grid lists them.
QList<qint64> listedIds(OrderItemsModel &m)
{
    QList<qint64> ids;
    for (int r = 0; r < m.rowCount(); ++r)
        ids << m.idAt(r);
    return ids;
}

// Columns are read in visual order and hidden ones are skipped, so the titles are what the user
// sees.
TEST_F(OrderListTest, ListsOpenOrDonePositionsInTheGridColumns)
{
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, b, c }));
    QHeaderView *header = page.grid()->horizontalHeader();
    QStringList titles;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!page.grid()->isColumnHidden(logical))
            titles << model().headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles,
        (QStringList { "Aktiv", "No", "Kommission", "Auge", "CL-Typ", "U-Typ", "Bestellmedium",
            "Bestelldatum", "Anpasser", "Bemerkung" }));
    // The "No" column counts rows, not ids: the third row shows 3, and after filtering, b alone
    // shows 1.
    EXPECT_EQ(model().index(2, model().numberColumn()).data().toInt(), 3);
    EXPECT_EQ(
        model().index(0, model().columnOf("referenceName")).data().toString(), QStringLiteral("Frau Ärger"));
    // The first text has a double and a trailing space, and differs from the item text chosen
    // later. It stays only until a choice is made.
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("unerledigte  Bestellungen "));

    // Sending b by EMail makes it done, so choice 1 lists b alone, and choice 0 lists a and c.
    ASSERT_TRUE(db.positions().markOrdersSent({ QString::number(b) }, QStringLiteral("EMail")));
    emit page.statusBox()->activated(1);
    EXPECT_EQ(listedIds(model()), QList<qint64> { b });
    EXPECT_EQ(model().index(0, model().columnOf("Bestellmedium")).data().toString(), QStringLiteral("EMail"));
    EXPECT_EQ(model().index(0, model().numberColumn()).data().toInt(), 1);
    emit page.statusBox()->activated(0);
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, c }));

    // Showing the page again lists the open positions, and the box says so.
    emit page.statusBox()->activated(1);
    // Hiding and showing counts as a new visit, so the list falls back to the open positions even
    // after the done ones were chosen.
    page.hide();
    page.show();
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, c }));
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("unerledigte Bestellungen"));
}

// The status box names what the grid lists, whoever switches the list; its first text,
// which reads as open, stays until a choice is made.
TEST_F(OrderListTest, StatusBoxAndGridAgree)
{
    ASSERT_TRUE(db.positions().markOrdersSent({ QString::number(b) }, QStringLiteral("EMail")));
    page.showOpenPositions();
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("unerledigte  Bestellungen "));
    page.showPositions(true);
    EXPECT_EQ(listedIds(model()), QList<qint64> { b });
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("erledigte Bestellungen"));
    page.showOpenPositions();
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, c }));
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("unerledigte Bestellungen"));
}

// The window coming back from minimised is no visit of the page: the done positions stay.
TEST_F(OrderListTest, RestoringTheWindowKeepsTheList)
{
    ASSERT_TRUE(db.positions().markOrdersSent({ QString::number(b) }, QStringLiteral("EMail")));
    page.statusBox()->setCurrentIndex(1);
    emit page.statusBox()->activated(1);
    ASSERT_EQ(listedIds(model()), QList<qint64> { b });
    // Events are processed after each state change, so any show handling the page has would run
    // before the check.
    page.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    page.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(listedIds(model()), QList<qint64> { b });
    EXPECT_EQ(page.statusBox()->currentText(), QStringLiteral("erledigte Bestellungen"));
}

// A click on a position's "Aktiv" box makes that position current, so the keyboard goes
// on from there: Space then ticks the same box again, not the first position's.
TEST_F(OrderListTest, ACheckBoxClickMakesItsRowCurrent)
{
    // d is added after the page listed a, b and c, so showOpenPositions must reload for d to get a
    // row.
    const qint64 d = insertPosition({ "TYP=Kappa", "SIDE=Rechts" });
    page.showOpenPositions();
    QApplication::processEvents();
    QTableView *grid = page.grid();
    ASSERT_EQ(page.currentId(), a);
    const QModelIndex box = model().index(model().rowOfId(d), model().columnOf("Aktiv"));

    // Where the grid's delegate draws the check box of that cell.
    struct CheckBoxDelegate : QStyledItemDelegate
    {
        // A local subclass only to reach the protected initStyleOption, so the indicator rectangle
        // is computed the same way the grid's delegate places it.
        QRect checkBox(QTableView *view, const QModelIndex &index) const
        {
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.rect = view->visualRect(index);
            initStyleOption(&option, index);
            return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        }
    };
    const QPoint at = CheckBoxDelegate().checkBox(grid, box).center();
    // Press and release go to the viewport, where the view handles mouse input, as one real click.
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent click(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &click);
    }
    // The click unticks d, stored as "0", and makes d current. The Space key then ticks d back to
    // "1", while a's tick stays untouched.
    EXPECT_EQ(text(d, "Aktiv"), QStringLiteral("0"));
    EXPECT_EQ(page.currentId(), d);

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(grid, &space);
    EXPECT_EQ(text(d, "Aktiv"), QStringLiteral("1"));
    EXPECT_EQ(text(a, "Aktiv"), QStringLiteral("1"));
}

// The current cell of the focused grid gets a focus frame, except an "Aktiv" cell: there it
// would frame the empty space beside the check box, an empty box that stays after a tick.
TEST_F(OrderListTest, NoFocusFrameBesideTheCheckBox)
{
    // Counts the focus frames the grid's cells draw and notes the last one's place.
    struct FocusFrames : QProxyStyle
    {
        // Counts focus frames during painting and keeps the last one's rectangle. The members are
        // mutable because drawPrimitive is const.
        void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
            const QWidget *widget) const override
        {
            if (element == PE_FrameFocusRect) {
                ++count;
                last = option->rect;
            }
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
        mutable int count = 0;
        mutable QRect last;
    };
    // setStyle does not take ownership. `restore` is declared after `owner`, so it is destroyed
    // first and the grid drops the style before the style is deleted.
    FocusFrames *frames = new FocusFrames;
    QTableView *grid = page.grid();
    grid->setStyle(frames);
    const std::unique_ptr<FocusFrames> owner(frames);
    // The grid lets go of the style before it goes.
    const std::unique_ptr<QTableView, void (*)(QTableView *)> restore(
        grid, [](QTableView *view) { view->setStyle(nullptr); });
    // A focus frame is drawn only for the focused view of the active window, hence the active
    // window, the focus and the check.
    QApplication::setActiveWindow(&page);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());

    for (const char *column : { "referenceName", "Aktiv" }) {
        SCOPED_TRACE(column);
        const QModelIndex cell = model().index(model().rowOfId(b), model().columnOf(QLatin1String(column)));
        grid->setCurrentIndex(cell);
        frames->count = 0;
        // Rendering the viewport makes its cells paint, and with them any focus frame. The cell
        // counts as framed only if the last frame lies inside its rectangle.
        grid->viewport()->grab();
        const bool framed = frames->count > 0 && grid->visualRect(cell).contains(frames->last);
        EXPECT_EQ(framed, qstrcmp(column, "Aktiv") != 0);
    }
}

// The columns fit the pane the main window gives the page at its default size, and keep
// their designed widths where there is room.
TEST_F(OrderListTest, ColumnsFitTheGrid)
{
    // 774 is the narrow default pane and 1200 a wide one. At both, the columns fill the viewport
    // exactly with no scroll bar, and the remark column keeps room for its title plus a 16-pixel
    // margin. Commission keeps its designed 120 only at 1200.
    QTableView *grid = page.grid();
    QHeaderView *header = grid->horizontalHeader();
    const int commission = model().columnOf("referenceName");
    const int remark = model().columnOf("NOTICE");
    const int remarkTitle = header->fontMetrics().horizontalAdvance(QStringLiteral("Bemerkung")) + 16;
    for (const int width : { 774, 1200 }) {
        SCOPED_TRACE(width);
        page.resize(width, 400);
        QApplication::processEvents();
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        EXPECT_EQ(header->length(), grid->viewport()->width());
        EXPECT_GE(header->sectionSize(remark), remarkTitle);
        if (width == 1200)
            EXPECT_EQ(header->sectionSize(commission), 120);
        else
            EXPECT_LT(header->sectionSize(commission), 120);
    }
}

TEST_F(OrderListTest, EditsCellsInPlace)
{
    const int aktiv = model().columnOf("Aktiv");
    // Aktiv is a check state: row 0, position a, starts checked, and unchecking stores "0". On
    // failure, the message carries the model's last error and any shown messages.
    EXPECT_EQ(model().index(0, aktiv).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_TRUE(model().setData(model().index(0, aktiv), Qt::Unchecked, Qt::CheckStateRole))
        << model().lastError().text().toStdString() << messages.texts().join("/").toStdString();
    EXPECT_EQ(text(a, "Aktiv"), QStringLiteral("0"));

    // The side cell is editable, the type cell refuses a write, and the order medium cell is not
    // editable at all.
    ASSERT_TRUE(model().setData(model().index(1, model().columnOf("SIDE")), QStringLiteral("Rechts")));
    EXPECT_EQ(text(b, "SIDE"), QStringLiteral("Rechts"));
    EXPECT_FALSE(model().setData(model().index(1, model().columnOf("Typ")), QStringLiteral("x")));
    EXPECT_FALSE(model().flags(model().index(1, model().columnOf("Bestellmedium"))) & Qt::ItemIsEditable);

    // The fitter cell opens its pick list editor at once: the fitters, then an empty entry.
    const QModelIndex fitter = model().index(1, model().columnOf("FITTER"));
    page.grid()->setCurrentIndex(fitter);
    page.grid()->edit(fitter);
    // The fitter editor is the pick list found in the viewport: the one stored fitter, then an
    // empty entry, so it has two items.
    auto *combo = page.grid()->viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Müller"));
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(text(b, "FITTER"), QStringLiteral("Müller"));
}

// However narrow the column, the pick list shows its entries whole.
TEST_F(OrderListTest, PickListsDropDownAsWideAsTheirLongestEntry)
{
    // The long name is added after SetUp, so the pick list is refreshed to include it.
    const QString longName = QStringLiteral("Dr. Maximiliane von Hohenzollern-Sigmaringen");
    ASSERT_TRUE(db.masterData().addFitter(longName));
    page.refreshFitterPickList();
    const struct
    {
        const char *name;
        const char *column;
        QString longest;
    } cases[] = { { "eye side", "SIDE", QStringLiteral("Rechts") }, { "fitter", "FITTER", longName } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QModelIndex cell = model().index(0, model().columnOf(QString::fromLatin1(row.column)));
        // A 30-pixel column is far narrower than either longest entry, so only a popup wider than
        // its column can pass.
        page.grid()->setColumnWidth(cell.column(), 30);
        page.grid()->setCurrentIndex(cell);
        page.grid()->edit(cell);
        auto *combo = page.grid()->viewport()->findChild<QComboBox *>();
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        ASSERT_TRUE(popup->isVisible());
        EXPECT_GE(
            combo->view()->viewport()->width(), combo->view()->fontMetrics().horizontalAdvance(row.longest));
        combo->hidePopup();
        // The editor is deleted by hand, so that findChild in the next case cannot return this
        // combo box again.
        page.grid()->closePersistentEditor(cell);
        page.grid()->setFocus();
        QApplication::processEvents();
        delete combo;
    }
}

TEST_F(OrderListTest, LongCommissionAndRemarkShowWholeAsTooltip)
{
    // 50 readable characters plus 300 x: longer than the columns show, so the tooltip must carry
    // the whole text.
    const QString longText
        = QStringLiteral("Kundin wünscht Lieferung in die Filiale am Markt, ") + QString(300, u'x');
    ASSERT_TRUE(db.positions().setOrderItemText(b, QStringLiteral("referenceName"), longText));
    ASSERT_TRUE(db.positions().setOrderItemText(b, QStringLiteral("NOTICE"), longText));
    ASSERT_TRUE(model().select());
    const int row = model().rowOfId(b);
    const struct
    {
        const char *column;
        QVariant tooltip;
    } cases[] = { { "referenceName", longText }, { "NOTICE", longText }, { "Typ", QVariant() } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(model().index(row, model().columnOf(QString::fromLatin1(c.column))).data(Qt::ToolTipRole),
            c.tooltip);
    }
    // Position c has no remark, so its remark cell has no tooltip at all.
    EXPECT_FALSE(
        model().index(model().rowOfId(c), model().columnOf("NOTICE")).data(Qt::ToolTipRole).isValid())
        << "an empty remark has no tooltip";
}

TEST_F(OrderListTest, CommissionAndRemarkGoThroughTheTextDialog)
{
    // Quotes, an apostrophe, umlauts and 600 characters check that the commission is stored and
    // shown back unchanged, with no quoting trouble or cut.
    const QString typed = QStringLiteral("Herr O'Brien \"Kunde\" Größe ") + QString(600, QChar(u'x'));
    ASSERT_TRUE(page.selectId(b));
    script = bem("BemBtn", typed);
    page.editCommission();
    EXPECT_EQ(text(b, "referenceName"), typed);
    EXPECT_EQ(model().index(model().rowOfId(b), model().columnOf("referenceName")).data().toString(), typed);
    EXPECT_EQ(page.currentId(), b);

    // closebtn discards the typed text, and DelBtn stores an empty commission.
    script = bem("closebtn", QStringLiteral("verworfen"));
    page.editCommission();
    EXPECT_EQ(text(b, "referenceName"), typed);

    script = bem("DelBtn");
    page.editCommission();
    EXPECT_EQ(text(b, "referenceName"), QString());

    ASSERT_TRUE(page.selectId(a));
    // The remark dialog opens with the stored remark and a label naming the remark text, and saves
    // like the commission dialog.
    script = [this](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "BemEdit")->text(), QStringLiteral("eilt"));
        EXPECT_TRUE(child<QLabel>(d, "Label1")->text().contains(QLatin1String("Bemerkungstext")));
        bem("BemBtn", QStringLiteral("bis Freitag"))(d);
    };
    page.editRemark();
    EXPECT_EQ(text(a, "NOTICE"), QStringLiteral("bis Freitag"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Returns an empty string if the log cannot be opened, so a failed read shows as a missing reason.
QString readLog(const LogFile &log)
{
    QFile f(log.path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A grid edit the database refuses is taken back in the grid, told in German and logged
// with the database's reason: a read-only file, or a position a second workbench deleted.
TEST_F(OrderListTest, RefusedGridEditsAreTakenBack)
{
    // A separate page with a log file in the fixture's folder, since the fixture's page has none.
    // A second workbench process opens the same database file and deletes rows behind the page's
    // back.
    LogFile log(dir.filePath(QStringLiteral("ORBA.TXT")));
    OrderListPage logged { WorkbenchServices { .database = &db, .log = &log } };
    logged.attachDatabase();
    logged.show();
    OrderItemsModel &m = *logged.model();
    SecondWorkbench second;
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(second.ask({ QStringLiteral("open"), db.filePath() }), "ok");

    const struct
    {
        const char *name;
        bool readOnly; // else the position is deleted meanwhile
        const char *column;
        QVariant value;
        int role;
        const char *reason;
    } cases[] = {
        { "tick, read-only", true, "Aktiv", int(Qt::Unchecked), Qt::CheckStateRole, "readonly" },
        { "remark, read-only", true, "NOTICE", QStringLiteral("neu"), Qt::EditRole, "readonly" },
        { "tick, position gone", false, "Aktiv", int(Qt::Unchecked), Qt::CheckStateRole, "not found" },
        { "side, position gone", false, "SIDE", QStringLiteral("Links"), Qt::EditRole, "not found" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh position, because the "gone" cases delete theirs.
        const qint64 id = insertPosition({ "TYP=Kappa", "SIDE=Rechts", "NOTICE=eilt" });
        ASSERT_TRUE(m.select());
        const int row = m.rowOfId(id);
        ASSERT_GE(row, 0);
        const QModelIndex cell = m.index(row, m.columnOf(QString::fromLatin1(c.column)));
        const QVariant before = cell.data(c.role);
        const QString stored = text(id, c.column);
        messages.messages.clear();

        // query_only makes this connection refuse writes. It is switched off again right after the
        // edit, so later cases and the check of the stored value work.
        QSqlQuery pragma(db.connection());
        if (c.readOnly) {
            ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA query_only = ON")));
        } else {
            ASSERT_EQ(second.ask({ QStringLiteral("delete"), QString::number(id) }), "ok");
        }
        EXPECT_FALSE(m.setData(cell, c.value, c.role));
        if (c.readOnly) {
            ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA query_only = OFF")));
        }

        // Each refusal gives exactly one German error box. The log names the database's reason,
        // "readonly" or "not found".
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].icon, MessageService::Icon::Error);
        EXPECT_EQ(messages.texts()[0], QStringLiteral("Die Änderung konnte nicht gespeichert werden."));
        const QString logText = readLog(log);
        EXPECT_TRUE(logText.contains(QLatin1String(c.reason))) << logText.toStdString();
        // A read-only refusal leaves the stored value and reverts the grid cell, while a deleted
        // position drops out of the grid.
        if (c.readOnly) {
            EXPECT_EQ(text(id, c.column), stored);
            EXPECT_EQ(m.index(m.rowOfId(id), cell.column()).data(c.role), before)
                << "the grid shows the stored value";
        } else {
            EXPECT_EQ(m.rowOfId(id), -1) << "the gone position leaves the grid";
        }
    }
}

// Commission, remark and delivery date of a position deleted meanwhile: an error, never
// "geändert".
TEST_F(OrderListTest, TextActionsOnAGonePositionFail)
{
    // The deletion happens inside the dialog script, after the page opened its dialog for an
    // existing position, so only the write after the dialog meets the missing row.
    SecondWorkbench second;
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(second.ask({ QStringLiteral("open"), db.filePath() }), "ok");
    const struct
    {
        const char *name;
        void (OrderListPage::*action)();
        std::function<void(QDialog &)> answer;
    } cases[] = {
        { "commission", &OrderListPage::editCommission, bem("BemBtn", QStringLiteral("Frau Neu")) },
        { "remark", &OrderListPage::editRemark, bem("DelBtn") },
        { "delivery date", &OrderListPage::changeDeliveryDate, ltv(TLTVForm::Urgent) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = insertPosition({ "TYP=Kappa", "NOTICE=eilt" });
        ASSERT_TRUE(model().select());
        ASSERT_TRUE(page.selectId(id));
        messages.messages.clear();
        // Captured by reference, which is valid because the page calls the script during
        // `(page.*c.action)()`, within this loop turn.
        script = [&](QDialog &d) {
            // while the dialog is open
            ASSERT_EQ(second.ask({ QStringLiteral("delete"), QString::number(id) }), "ok");
            c.answer(d);
        };
        (page.*c.action)();
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].icon, MessageService::Icon::Error);
        EXPECT_EQ(messages.texts()[0], QStringLiteral("Die Änderung konnte nicht gespeichert werden."));
        EXPECT_EQ(model().rowOfId(id), -1);
    }
}

// An urgent date is stored as dd.MM.yyyy and reported with it in the message.
TEST_F(OrderListTest, DeliveryDateIsStoredAndReported)
{
    ASSERT_TRUE(page.selectId(c));
    script = ltv(TLTVForm::Urgent);
    page.changeDeliveryDate();
    EXPECT_EQ(text(c, "deliveryDate"), QStringLiteral("15.12.2026"));
    EXPECT_EQ(messages.texts(), QStringList { "Liefertermin wurde auf [15.12.2026] geändert!..." });

    // Too early a date: error, the dialog stays open; then cancelled: nothing changes.
    messages.messages.clear();
    // A date two days ahead is refused with an error while the dialog stays open; closing it then
    // changes nothing.
    script = [this](QDialog &d) {
        ltv(TLTVForm::Chosen, kToday.addDays(2))(d);
        EXPECT_TRUE(d.isVisible());
        child<QPushButton>(d, "CloseBtn")->click();
    };
    page.changeDeliveryDate();
    EXPECT_EQ(messages.texts(), QStringList { "Angegebener Liefertermin nicht möglich\n\rBitte ändern!..." });
    EXPECT_EQ(text(c, "deliveryDate"), QStringLiteral("15.12.2026"));

    messages.messages.clear();
    // Normal delivery stores an empty date and reports "NORMALE LIEFERUNG".
    script = ltv(TLTVForm::Normal);
    page.changeDeliveryDate();
    EXPECT_EQ(text(c, "deliveryDate"), QString());
    EXPECT_EQ(messages.texts(), QStringList { "Liefertermin wurde auf [NORMALE LIEFERUNG] geändert!..." });

    // A date that cannot be stored is not reported as changed.
    messages.messages.clear();
    // The trigger aborts every update of deliveryDate, so the page gets a failed write. It must
    // show an error rather than the "geändert" message.
    ASSERT_TRUE(QSqlQuery(db.connection())
                    .exec(QStringLiteral("CREATE TRIGGER NoDates BEFORE UPDATE OF deliveryDate ON OrderItems "
                                         "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")));
    script = ltv(TLTVForm::Urgent);
    page.changeDeliveryDate();
    EXPECT_EQ(text(c, "deliveryDate"), QString());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].icon, MessageService::Icon::Error);
    EXPECT_FALSE(messages.texts()[0].contains(QLatin1String("geändert!...")));
}

TEST_F(OrderListTest, DeletesAndAsksForDetails)
{
    ASSERT_TRUE(page.selectId(b));
    // The preset answer "no" keeps b. The question defaults to No, so Enter cannot delete, and it
    // uses the Information icon.
    messages.answers = { false };
    page.deletePosition();
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, b, c }));
    EXPECT_EQ(messages.texts(), QStringList { "Wollen Sie den Datensatz wirklich löschen?" });
    EXPECT_EQ(messages.messages[0].defaultAnswer, MessageService::DefaultAnswer::No) << "Enter never deletes";
    EXPECT_EQ(messages.messages[0].icon, MessageService::Icon::Information);
    // The Delete key asks too.
    messages.answers = { true };
    page.grid()->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(page.grid(), &press);
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, c }));

    // The details show the current position's own values.
    ASSERT_TRUE(page.selectId(c));
    QString fitter;
    QString title;
    // Reads the dialog while it is open: its title, the fitter label and the position lines, which
    // must contain c's own ID.
    script = [&](QDialog &d) {
        title = d.windowTitle();
        fitter = child<QLabel>(d, "FitterLabel")->text();
        const QStringList lines = static_cast<TDetailForm &>(d).position().lines();
        EXPECT_TRUE(lines.contains(QStringLiteral("ID=") + QString::number(c)))
            << lines.join(u' ').toStdString();
    };
    page.showDetails();
    EXPECT_EQ(title, QStringLiteral("Details anzeigen"));
    EXPECT_EQ(fitter, QStringLiteral("Müller"));
}

// "Bestellung duplizieren" is listed but has no action: a copy would be one more open,
// active position that the next order sends.
TEST_F(OrderListTest, DuplicatingIsShownDisabledAndCopiesNothing)
{
    // Found by object name, listed in the context menu and disabled. After triggering it and
    // reselecting, the grid still lists exactly a, b and c.
    QAction *duplicate = page.contextMenu()->findChild<QAction *>(QStringLiteral("Bestellungduplizieren1"));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->text(), QStringLiteral("Bestellung duplizieren"));
    EXPECT_TRUE(page.contextMenu()->actions().contains(duplicate));
    EXPECT_FALSE(duplicate->isEnabled());
    ASSERT_TRUE(page.selectId(c));
    duplicate->trigger();
    ASSERT_TRUE(model().select());
    EXPECT_EQ(listedIds(model()), (QList<qint64> { a, b, c }));
}

} // namespace
