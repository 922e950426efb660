// OrbA.db replaced by something that is no database: every action that needs it says so,
// once, in the words of the pages' red line, rather than blaming something else or
// keeping quiet.
#include "app/navigationtree.h"
#include "mainformfolders.h"
#include "pages/orderlistpage.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <ostream>

// Failures show texts as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Fixture for a program folder filled with the shipped data, whose OrbA.db each test then swaps
// for something that cannot be opened as a database.
class UnusableDatabase : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        // The shipped files are copied only after the base setup has run, so every form built
        // below starts from the real data apart from the replaced database.
        copyShippedData();
    }

    // Both the removals and the replacement below go through this path, the OrbA.db file in the
    // program folder.
    QString databasePath() const { return QDir(m_program.path()).filePath(QStringLiteral("OrbA.db")); }

    // Emits the tree's nodeClicked for the first node with this text and no children, as a click
    // on a leaf would. If no node matches, it records a non-fatal failure and returns, so the
    // action reports nothing and the message count fails as well.
    static void clickLeaf(TMainForm &form, const QString &text)
    {
        for (QTreeWidgetItem *item : form.Main_TreeView()->allNodes())
            if (item->text(0) == text && item->childCount() == 0) {
                emit form.Main_TreeView()->nodeClicked(item);
                return;
            }
        ADD_FAILURE() << "no leaf " << text.toStdString();
    }

    // "Online-Bestellung" with the relay taken as running and the terms accepted; waits for
    // the order's end. The number of terms boxes shown.
    static int orderOnline(TMainForm &form)
    {
        // The count of terms boxes sits behind a shared pointer and is filled in while the order
        // runs; it is read only after the end has been seen.
        const std::shared_ptr<int> termsShown = readyOnlineOrder(form);
        bool ended = false;
        // Connected before the click, so an end signalled while the click is still being handled
        // is not missed.
        QObject::connect(&form, &TMainForm::dispatchEnded, &form, [&ended] { ended = true; });
        form.orderListPage()->mailOrderButton()->click();
        // qWaitFor keeps the event loop running until the flag is set or its default timeout
        // passes.
        EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }));
        return *termsShown;
    }
};

TEST_F(UnusableDatabase, EveryActionThatNeedsItSaysSoOnce)
{
    // Two kinds of unusable file at the database path: a directory, and a 4096-byte file made only
    // of 'x'.
    const struct
    {
        const char *name;
        std::function<void(const QString &path)> make;
    } replacements[] = {
        { "a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); } },
        { "a garbage file",
            [](const QString &path) {
                QFile junk(path);
                ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
                junk.write(QByteArray(4096, 'x'));
            } },
    };
    const struct
    {
        const char *name;
        std::function<void(TMainForm &)> run;
        // The expected count of "not available" messages. The double click expects 2, because the
        // message comes once per action and not once per run.
        int said = 1; // once per action
    } actions[] = {
        { "a catalog article clicked",
            [](TMainForm &form) { clickLeaf(form, QStringLiteral("Kerafit-RT")); } },
        { "the article clicked twice",
            [](TMainForm &form) {
                clickLeaf(form, QStringLiteral("Kerafit-RT"));
                clickLeaf(form, QStringLiteral("Kerafit-RT"));
            },
            2 },
        { "Bestellung per Fax",
            [](TMainForm &form) {
                form.showPage(PageIndex::OrderList);
                form.orderListPage()->findChild<QToolButton *>(QStringLiteral("PrintOrderBtn"))->click();
            } },
        { "Online-Bestellung, after its terms box",
            [](TMainForm &form) {
                form.showPage(PageIndex::OrderList);
                EXPECT_EQ(orderOnline(form), 1);
            } },
        { "the soft lens printed", [](TMainForm &form) { form.PrintSoftLens(); } },
        { "the rigid lens printed", [](TMainForm &form) { form.PrintRigidLens(); } },
    };
    for (const auto &replacement : replacements) {
        SCOPED_TRACE(replacement.name);
        // Either kind of replacement may be left over from the previous pass. The first call
        // clears a file and the second a directory.
        QFile::remove(databasePath());
        QDir(databasePath()).removeRecursively();
        replacement.make(databasePath());
        for (const auto &action : actions) {
            SCOPED_TRACE(action.name);
            TMainForm form(m_paths);
            form.show();
            // Opening the form already reports the failed connection. That message is checked and
            // cleared, so only the action's own messages are counted.
            ASSERT_EQ(m_messages.texts(), QStringList { "Fehler beim Verbindungsaufbau zur Datenbank" });
            m_messages.messages.clear();
            action.run(form);
            // QStringList(n, text) holds n copies of the expected text. Joining both sides shows
            // the full texts when the comparison fails.
            EXPECT_EQ(m_messages.texts().join(u'|'),
                QStringList(action.said, QStringLiteral("Die Datenbank ist nicht verfügbar.")).join(u'|'));
            m_messages.messages.clear();
            form.close();
        }
    }
}

} // namespace
