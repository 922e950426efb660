#include "catalog/txmlcatalog.h"
#include "databasefixture.h"
#include "logfile.h"
#include "pages/fitterpicklist.h"
#include "pages/fitterspage.h"
#include "pages/infopage.h"
#include "pages/settingspage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace {

using SettingsTest = DatabaseFixture;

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
    EXPECT_EQ(page.loadClientData(), 3);

    page.setClientData(sample());
    page.findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
    EXPECT_EQ(messages.texts(), QStringList { "Die Daten wurden übernommen!" });

    // Typed but not saved: the next load brings the stored values back.
    page.findChild<QLineEdit *>(QStringLiteral("clientName"))->setText(QStringLiteral("anders"));
    page.findChild<QComboBox *>(QStringLiteral("isoCountryCode"))->setEditText(QStringLiteral("AT"));
    EXPECT_EQ(page.loadClientData(), 0);
    EXPECT_EQ(page.clientData(), sample());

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
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(page.loadClientData(), 2);
    c.clientName = QStringLiteral("Name");
    c.clientId.clear();
    ASSERT_TRUE(db.masterData().saveClient(c));
    EXPECT_EQ(page.loadClientData(), 0) << "a name without client number is complete";

    // A table that cannot be read: -1, the edits keep their texts.
    page.findChild<QLineEdit *>(QStringLiteral("city"))->setText(QStringLiteral("Basel"));
    db.close();
    EXPECT_EQ(page.loadClientData(), -1);
    EXPECT_EQ(page.clientData().city, QStringLiteral("Basel"));
    page.save();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Die Daten konnten nicht übernommen werden!"));
}

TEST_F(SettingsTest, FittersAreAddedDeletedAndMergedIntoThePickList)
{
    LogFile log(dir.filePath(QStringLiteral("ORBA.TXT")));
    FittersPage page { WorkbenchServices { .database = &db, .log = &log } };
    page.attachDatabase();
    FitterPickList pick;
    QObject::connect(&page, &FittersPage::fittersChanged, [&] { pick.merge(db.masterData().fitters()); });

    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("FitterEdit"));
    auto *add = page.findChild<QToolButton *>(QStringLiteral("AddBtn"));
    add->click(); // empty edit: nothing
    EXPECT_TRUE(db.masterData().fitters().isEmpty());
    for (const QString &name : { QStringLiteral("Müller"), QStringLiteral("meier"), QStringLiteral("MEIER"),
             QStringLiteral("O'Hara \"Jo\"") }) {
        edit->setText(name);
        add->click();
    }
    EXPECT_EQ(page.listedFitters(), (QStringList { "Müller", "meier", "MEIER", "O'Hara \"Jo\"" }));
    EXPECT_EQ(pick.items(), (QStringList { "meier", "Müller", "O'Hara \"Jo\"", "" }));
    QFile f(log.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("SYSTEM: >add fitter M\xc3\xbcller to list."));

    auto *grid = page.findChild<QTableView *>(QStringLiteral("AnpassGrid"));
    // Renamed in place in the grid.
    const QModelIndex third = grid->model()->index(2, 1);
    ASSERT_TRUE(grid->model()->setData(third, QStringLiteral("Meier-Lüdenscheidt")));
    EXPECT_EQ(db.masterData().fitters().at(2), QStringLiteral("Meier-Lüdenscheidt"));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    page.findChild<QToolButton *>(QStringLiteral("DeleteBtn"))->click();
    EXPECT_EQ(db.masterData().fitters(), (QStringList { "meier", "Meier-Lüdenscheidt", "O'Hara \"Jo\"" }));
    EXPECT_TRUE(pick.items().contains(QStringLiteral("Müller")))
        << "deleted fitters stay until the next start";
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SettingsTest, InfoPageWritesCatalogContactAndSystemLines)
{
    {
        InfoPage page { WorkbenchServices {} };
        page.show();
        page.showCatalogInfo();
        EXPECT_EQ(page.infoText(), QStringLiteral("Katalogname\t: \nKatalogversion\t: \n\n\n\n\n"))
            << "without a catalog the lines stay empty";
    }

    TXMLCatalog catalog;
    catalog.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
    InfoPage page { WorkbenchServices { .catalog = &catalog } };
    page.show();
    page.showCatalogInfo();
    const QStringList catalogLines = page.infoText().split(QLatin1Char('\n'));
    EXPECT_EQ(catalogLines.value(0), QStringLiteral("Katalogname\t: ") + catalog.catalogName());
    EXPECT_EQ(catalogLines.value(2), catalog.catalogFile());

    page.showContactInfo();
    const QStringList contact = page.infoText().split(QLatin1Char('\n'));
    EXPECT_EQ(contact.size(), 15);
    EXPECT_EQ(contact.value(1), QStringLiteral("Team QUENDAL"));
    EXPECT_EQ(contact.value(4), QStringLiteral("GERMANY"));

    page.showSystemInfo();
    const QStringList system = page.infoText().split(QLatin1Char('\n'));
    EXPECT_EQ(system.value(7), QStringLiteral("Username \t") + currentUserName());
    EXPECT_TRUE(system.value(10).startsWith(QLatin1String("IP-Adresse\t")));
    EXPECT_FALSE(system.value(0).isEmpty());
    page.hide();
    page.show(); // showing the page again empties the box
    EXPECT_TRUE(page.infoText().isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
