/*
 * Drives the settings, fitters and info pages through their real widgets against the fixture's
 * database and checks what the user sees, what is stored and what is logged. Each test builds its
 * page from a WorkbenchServices carrying only the services it needs: the database, a log file or a
 * catalog. Messages shown by the pages are read back from the fixture's `messages` recorder, which
 * several tests clear first so they can count exactly the messages one action produced. Widgets
 * are found by object name, so those names are part of what the tests pin down.
 */
#include "catalog/txmlcatalog.h"
#include "databasefixture.h"
#include "logfile.h"
#include "pages/fitterpicklist.h"
#include "pages/fitterspage.h"
#include "pages/infopage.h"
#include "pages/settingspage.h"
#include "secondworkbench.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace {

using SettingsTest = DatabaseFixture;

// Client data meant to survive a save and reload byte for byte: quotes, an apostrophe, an
// ampersand, a trailing blank and 400 appended 'ß' in the first field, plus umlauts and a
// three-letter country code.
ClientData sample()
{
    return { QStringLiteral("Augenoptik \"Klarblick\" O'Neill & Söhne ") + QString(400, QChar(u'ß')),
        QStringLiteral("K-0815"), QStringLiteral("Königstraße 7a"), QStringLiteral("79098"),
        QStringLiteral("Freiburg im Breisgau"), QStringLiteral("ESP"), QStringLiteral("0761 123456"),
        QStringLiteral("0761 123457"), QStringLiteral("bestellung@klarblick.de") };
}

TEST_F(SettingsTest, SavesAndReloadsTheMasterDataUnchanged)
{
    SettingsPage page { WorkbenchServices { .database = &db } };
    // On an empty table the page reports 3; later tests see 2 with only a client number stored, 0
    // once a name is stored and -1 when the table cannot be read.
    EXPECT_EQ(page.loadClientData(), 3);

    page.setClientData(sample());
    page.findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
    // The click saves through the page's own button, so the confirmation message is the proof that
    // the save path ran.
    EXPECT_EQ(messages.texts(), QStringList { "Die Daten wurden übernommen!" });

    // Typed but not saved: the next load brings the stored values back.
    page.findChild<QLineEdit *>(QStringLiteral("clientName"))->setText(QStringLiteral("anders"));
    // The country box is editable, so setEditText changes it without picking an entry from the
    // list.
    page.findChild<QComboBox *>(QStringLiteral("isoCountryCode"))->setEditText(QStringLiteral("AT"));
    // Loading again must overwrite both unsaved edits with the stored values, including the edited
    // country box.
    EXPECT_EQ(page.loadClientData(), 0);
    EXPECT_EQ(page.clientData(), sample());

    // A fresh page on the same database shows that the data came from storage and not from the
    // first page's widgets.
    SettingsPage second { WorkbenchServices { .database = &db } };
    EXPECT_EQ(second.loadClientData(), 0);
    EXPECT_EQ(second.clientData(), sample());
    EXPECT_EQ(second.findChild<QComboBox *>(QStringLiteral("isoCountryCode"))->currentText(),
        QStringLiteral("ESP"));
}

TEST_F(SettingsTest, TestsTheMasterData)
{
    SettingsPage page { WorkbenchServices { .database = &db } };
    ClientData c;
    c.clientId = QStringLiteral("K-1");
    // Saving a client with only a number must succeed so that the page's check, not the database,
    // decides the result of 2.
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(page.loadClientData(), 2);
    c.clientName = QStringLiteral("Name");
    c.clientId.clear();
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(page.loadClientData(), 0) << "a name without client number is complete";

    // A database that refuses the save: why on screen, the database's reason in the log.
    {
        // The log file sits in the fixture's directory, so its content can be read back after the
        // failed save.
        LogFile log(dir.filePath(QStringLiteral("ORBA.TXT")));
        SettingsPage logged { WorkbenchServices { .database = &db, .log = &log } };
        QSqlQuery pragma(db.connection());
        ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA query_only = ON")));
        logged.save();
        // Writes are allowed again before the later steps, which need a writable connection until
        // the database is closed.
        ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA query_only = OFF")));
        EXPECT_EQ(messages.texts().last(),
            QStringLiteral(
                "Die Daten konnten nicht übernommen werden!\n\rDie Datenbank hat die Daten abgelehnt."));
        QFile f(log.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The database driver's own error text reaches the log while the screen message only
        // states the reason in plain words.
        EXPECT_TRUE(f.readAll().contains("ERROR: >attempt to write a readonly database"));
    }

    // A table that cannot be read: -1, the edits keep their texts.
    page.findChild<QLineEdit *>(QStringLiteral("city"))->setText(QStringLiteral("Basel"));
    // Closing the connection leaves the page's widgets in place, so loading fails with -1 but the
    // typed city must stay.
    db.close();
    EXPECT_EQ(page.loadClientData(), -1);
    EXPECT_EQ(page.clientData().city, QStringLiteral("Basel"));
    page.save();
    EXPECT_EQ(messages.texts().last(),
        QStringLiteral("Die Daten konnten nicht übernommen werden!\n\rDie Datenbank ist nicht verfügbar."))
        << "the message says why";
}

// "Speichern" refuses a reply address that the online order would refuse, so the
// confirmation mail cannot silently stay away; no address at all is fine.
TEST_F(SettingsTest, ARefusedReplyAddressIsNotSaved)
{
    SettingsPage page { WorkbenchServices { .database = &db } };
    // Each case starts from a stored address, so a refused save can be seen by that address still
    // being stored.
    const struct
    {
        const char *name;
        QString address;
        bool saved;
    } cases[] = {
        { "plain", QStringLiteral("bestellung@klarblick.de"), true },
        { "none", QString(), true },
        { "blank inside", QStringLiteral("bestellung @klarblick.de"), false },
        { "trailing blank", QStringLiteral("bestellung@klarblick.de "), false },
        { "umlaut", QStringLiteral("böhm@klarblick.de"), false },
        { "two addresses", QStringLiteral("a@klarblick.de, b@klarblick.de"), false },
        { "no at", QStringLiteral("klarblick.de"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClientData stored = sample();
        stored.responseMail = QStringLiteral("vorher@klarblick.de");
        // Resetting the stored client every time keeps one case's saved address from leaking into
        // the next.
        ASSERT_TRUE(db.masterData().saveClient(stored));
        ASSERT_EQ(page.loadClientData(), 0);
        // The load above can itself report messages, so the list is emptied to count only what the
        // click produced.
        messages.messages.clear();
        page.findChild<QLineEdit *>(QStringLiteral("responseMail"))->setText(c.address);
        page.findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
        ASSERT_EQ(messages.messages.size(), 1);
        if (c.saved) {
            EXPECT_EQ(messages.texts()[0], QStringLiteral("Die Daten wurden übernommen!"));
            EXPECT_EQ(db.masterData().client()->responseMail, c.address);
        } else {
            EXPECT_EQ(messages.messages[0].icon, MessageService::Icon::Error);
            // The refusal text is the page's public constant, and the next line checks it names
            // the field.
            EXPECT_EQ(messages.texts()[0], SettingsPage::kInvalidResponseMail);
            EXPECT_TRUE(messages.texts()[0].contains(QLatin1String("E-Mailadresse"))) << "names the field";
            EXPECT_EQ(db.masterData().client()->responseMail, QStringLiteral("vorher@klarblick.de"));
        }
    }
}

TEST_F(SettingsTest, FittersAreAddedDeletedAndMergedIntoThePickList)
{
    LogFile log(dir.filePath(QStringLiteral("ORBA.TXT")));
    FittersPage page { WorkbenchServices { .database = &db, .log = &log } };
    page.attachDatabase();
    FitterPickList pick;
    // The pick list is merged from the database each time the page signals a change, the way the
    // workbench keeps them in step.
    QObject::connect(&page, &FittersPage::fittersChanged, [&] { pick.merge(db.masterData().fitters()); });

    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("FitterEdit"));
    auto *add = page.findChild<QToolButton *>(QStringLiteral("AddBtn"));
    // With the edit empty the add button must neither store anything nor show a message, as the
    // final check on messages confirms.
    add->click(); // empty edit: nothing
    EXPECT_TRUE(db.masterData().fitters().isEmpty());
    for (const QString &name : { QStringLiteral("Müller"), QStringLiteral("meier"), QStringLiteral("MEIER"),
             QStringLiteral("O'Hara \"Jo\"") }) {
        edit->setText(name);
        add->click();
    }
    // The page lists fitters in the order they were added, keeping both "meier" and "MEIER".
    EXPECT_EQ(page.listedFitters(), (QStringList { "Müller", "meier", "MEIER", "O'Hara \"Jo\"" }));
    // The pick list drops "MEIER" as a repeat of "meier" regardless of case, sorts the rest and
    // ends with an empty entry.
    EXPECT_EQ(pick.items(), (QStringList { "meier", "Müller", "O'Hara \"Jo\"", "" }));
    QFile f(log.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("SYSTEM: >add fitter M\xc3\xbcller to list."));

    auto *grid = page.findChild<QTableView *>(QStringLiteral("AnpassGrid"));
    // Renamed in place in the grid.
    const QModelIndex third = grid->model()->index(2, 1);
    ASSERT_TRUE(grid->model()->setData(third, QStringLiteral("Meier-Lüdenscheidt")));
    EXPECT_EQ(db.masterData().fitters().at(2), QStringLiteral("Meier-Lüdenscheidt"));
    // Delete acts on the grid's current row, here row 0, "Müller".
    grid->setCurrentIndex(grid->model()->index(0, 1));
    page.findChild<QToolButton *>(QStringLiteral("DeleteBtn"))->click();
    EXPECT_EQ(db.masterData().fitters(), (QStringList { "meier", "Meier-Lüdenscheidt", "O'Hara \"Jo\"" }));
    // Merging only adds names, so a deleted fitter remains in the pick list.
    EXPECT_TRUE(pick.items().contains(QStringLiteral("Müller")))
        << "deleted fitters stay until the next start";
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A fitter is never renamed to an empty or blank name in the grid, as none is added.
TEST_F(SettingsTest, FitterRenamedInTheGridNeedsAName)
{
    LogFile log(dir.filePath(QStringLiteral("ORBA.TXT")));
    FittersPage page { WorkbenchServices { .database = &db, .log = &log } };
    page.attachDatabase();
    ASSERT_TRUE(db.masterData().addFitter(QStringLiteral("Müller")));
    // Showing the page makes the grid read the fitter added directly through the database.
    page.show();
    auto *grid = page.findChild<QTableView *>(QStringLiteral("AnpassGrid"));
    const QModelIndex name = grid->model()->index(0, 1);
    ASSERT_EQ(name.data().toString(), QStringLiteral("Müller"));

    const struct
    {
        const char *name;
        QString typed;
        const char *message;
    } cases[] = {
        { "empty", QString(), "Bitte geben Sie einen Namen für den Anpasser ein." },
        { "blanks", QStringLiteral("  \t "), "Bitte geben Sie einen Namen für den Anpasser ein." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        // Both empty and blank-only names are refused by setData, which returns false, shows one
        // message and leaves the stored name and the grid cell unchanged.
        EXPECT_FALSE(grid->model()->setData(name, c.typed));
        EXPECT_EQ(messages.texts(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_EQ(db.masterData().fitters(), QStringList { "Müller" });
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Müller"));
    }

    // A fitter deleted meanwhile by a second workbench is not renamed into thin air.
    SecondWorkbench second;
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(second.ask({ QStringLiteral("open"), db.filePath() }), "ok");
    ASSERT_EQ(second.ask({ QStringLiteral("exec"), QStringLiteral("DELETE FROM anpassd") }), "ok");
    messages.messages.clear();
    // The grid still shows the row, but the rename finds no fitter to update and must fail rather
    // than store nothing silently.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("Meier")));
    EXPECT_EQ(messages.texts(), QStringList { "Der Anpasser konnte nicht gespeichert werden." });
    EXPECT_TRUE(db.masterData().fitters().isEmpty());
    // After the failed rename the grid reloads and shows the empty table.
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(SettingsTest, InfoPageWritesCatalogContactAndSystemLines)
{
    {
        InfoPage page { WorkbenchServices {} };
        page.show();
        page.showCatalogInfo();
        // Without a catalog the two labelled lines keep their labels with empty values, followed
        // by four empty lines.
        EXPECT_EQ(page.infoText(), QStringLiteral("Katalogname\t: \nKatalogversion\t: \n\n\n\n\n"))
            << "without a catalog the lines stay empty";
    }

    TXMLCatalog catalog;
    // ORBA_DATA_DIR points the catalog at the test data shipped with the sources.
    catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
    InfoPage page { WorkbenchServices { .catalog = &catalog } };
    page.show();
    page.showCatalogInfo();
    const QStringList catalogLines = page.infoText().split(QLatin1Char('\n'));
    EXPECT_EQ(catalogLines.value(0), QStringLiteral("Katalogname\t: ") + catalog.catalogName());
    EXPECT_EQ(catalogLines.value(2), catalog.catalogFile());

    page.showContactInfo();
    const QStringList contact = page.infoText().split(QLatin1Char('\n'));
    // The contact text has exactly 15 lines; the fixed lines checked below sit at known indexes.
    EXPECT_EQ(contact.size(), 15);
    EXPECT_EQ(contact.value(1), QStringLiteral("Team QUENDAL"));
    EXPECT_EQ(contact.value(4), QStringLiteral("GERMANY"));
    // The maker's address and numbers are the catalog's, the one the online order goes to.
    EXPECT_EQ(contact.value(2), catalog.address().Street);
    EXPECT_EQ(contact.value(3), catalog.address().Zip + u' ' + catalog.address().City);
    EXPECT_EQ(contact.value(6), QStringLiteral("Telefon ") + catalog.address().Phone);
    EXPECT_EQ(contact.value(7), QStringLiteral("Telefax ") + catalog.address().Fax);

    page.showSystemInfo();
    const QStringList system = page.infoText().split(QLatin1Char('\n'));
    EXPECT_EQ(system.value(7), QStringLiteral("Username \t") + currentUserName());
    EXPECT_TRUE(system.value(10).startsWith(QLatin1String("IP-Adresse\t")));
    EXPECT_FALSE(system.value(0).isEmpty());
    page.hide();
    // Hiding and showing again clears the text, so stale info from an earlier button never shows.
    page.show(); // showing the page again empties the box
    EXPECT_TRUE(page.infoText().isEmpty());
}

// The values after the labels' tabs start at one x, whatever the labels' widths.
TEST_F(SettingsTest, InfoPageLinesUpLabelsAndValues)
{
    TXMLCatalog catalog;
    catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
    InfoPage page { WorkbenchServices { .catalog = &catalog } };
    // A fixed size gives the text edit a known width for measuring where the values start.
    page.resize(800, 500);
    page.show();
    auto *edit = page.findChild<QTextEdit *>(QStringLiteral("InfoEdit"));
    ASSERT_NE(edit, nullptr);
    // The x where the value of each line with a label begins.
    auto valueStarts = [edit] {
        QList<int> xs;
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
            const int tab = block.text().indexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + tab + 1);
            xs << edit->cursorRect(cursor).x();
        }
        return xs;
    };
    const struct
    {
        const char *name;
        std::function<void()> show;
        int lines;
    } cases[] = { { "catalog", [&page] { page.showCatalogInfo(); }, 2 },
        { "system", [&page] { page.showSystemInfo(); }, 5 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        const QList<int> xs = valueStarts();
        // The catalog view has 2 lines with a tab and the system view 5; a different count means
        // lines were added or lost.
        ASSERT_EQ(xs.size(), c.lines);
        // Every value must start at the first one's x, so the tab stops absorb the different label
        // widths.
        for (int x : xs)
            EXPECT_EQ(x, xs.first());
    }
}

} // namespace
