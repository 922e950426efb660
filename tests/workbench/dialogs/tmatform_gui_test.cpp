// The material assistant: criteria of a family and category, the materials that meet one
// best first with their availability for the lens type, the choice handed back, the details
// of a material and the overview document.
#include "../databasefixture.h"
#include "dialogs/tmatform.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Receives what the desktop would open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// criterionColumn maps family, category and position to a column number. In every case here, the
// units digit is the position and the tens digit is the category's rank within the family: hard
// Property, Supposition and Tearfilm give 11, 23 and 32, and soft ones give 41, 52 and 63.
TEST(MaterialCriteria, ColumnOfACriterion)
{
    // The position counts from 1, while the combo-box index given to choose counts from 0, so
    // choose(2) is position 3.
    struct Case
    {
        TMatType type;
        MatCategory category;
        int position;
        int column;
    };
    const Case cases[] = {
        { TMatType::SOFT, MatCategory::Tearfilm, 3, 63 },
        { TMatType::SOFT, MatCategory::Supposition, 2, 52 },
        { TMatType::SOFT, MatCategory::Property, 1, 41 },
        { TMatType::HARD, MatCategory::Property, 1, 11 },
        { TMatType::HARD, MatCategory::Supposition, 3, 23 },
        { TMatType::HARD, MatCategory::Tearfilm, 2, 32 },
    };
    for (const Case &c : cases) {
        // Every expected column in the table differs, so the column alone tells which row failed.
        SCOPED_TRACE(c.column);
        EXPECT_EQ(criterionColumn(c.type, c.category, c.position), c.column);
    }
}

// Builds a TMatForm on the fixture's database, with the fixture's message recorder and its
// temporary folder as the program folder, and replaces the modal message box with a recorder.
class MatFormTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        services.database = &db;
        services.messages = &messages;
        // The overview PDFs are looked up in this folder, as the overview test shows with
        // material_SF.pdf.
        services.folders.program = dir.path();
        // The form is built only after every service is filled in, because the constructor takes
        // them.
        form = std::make_unique<TMatForm>(services);
        // No box is shown. Title, text, informative text and detailed text go into shownBox as
        // four entries, and answering Ok lets the form go on at once.
        form->setDialogRunner([this](QMessageBox &box) {
            shownBox = { box.windowTitle(), box.text(), box.informativeText(), box.detailedText() };
            return int(QMessageBox::Ok);
        });
    }

    // Returns the combo-box entries in their display order.
    QStringList criteria() const
    {
        QStringList texts;
        for (int i = 0; i < form->SelectBox()->count(); ++i)
            texts << form->SelectBox()->itemText(i);
        return texts;
    }
    // The listed materials with their availability mark.
    QStringList results() const
    {
        // Appends "+" when the current lens type offers the material and "-" otherwise, so one
        // list compares both order and availability.
        QStringList rows;
        for (int i = 0; i < form->ResultList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = form->ResultList()->topLevelItem(i);
            rows << item->text(0) + (form->IsTypeMaterial(item->text(0)) ? "+" : "-");
        }
        return rows;
    }
    // Sets the visible index and calls the selection handler with that same index, so the box and
    // the listed materials agree.
    void choose(int criterion)
    {
        form->SelectBox()->setCurrentIndex(criterion);
        form->SelectBoxSelect(criterion);
    }
    // The name must match a button's object name in the form; otherwise the lookup yields null.
    void click(const char *name) { form->findChild<QAbstractButton *>(QLatin1String(name))->click(); }
    // Making a row current is what picks a material, as the state of SelectBtn shows.
    void pick(int row) { form->ResultList()->setCurrentItem(form->ResultList()->topLevelItem(row)); }

    WorkbenchServices services;
    std::unique_ptr<TMatForm> form;
    // Stays empty until a box is run; tests clear it to tell a later box from an earlier one.
    QStringList shownBox;
};

TEST_F(MatFormTest, CriteriaOfEachFamilyAndCategoryInTheirOrder)
{
    // The family is set before show, so the title and the criteria are the soft ones from the
    // start.
    form->setMatType(TMatType::SOFT);
    form->show();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TopPanel"))->text(),
        QStringLiteral("Weichlinsen-Materialien"));
    EXPECT_EQ(criteria(), (QStringList { "Tageslinse", "Lange Tragezeiten", "Empfindliche Augen" }));
    // No criterion has been chosen yet, so no results are shown.
    EXPECT_FALSE(form->ResultPanel()->isVisible());

    // Switching the category by its radio button reloads the criteria.
    click("TearfilmBox");
    EXPECT_EQ(form->category(), MatCategory::Tearfilm);
    EXPECT_EQ(
        criteria(), (QStringList { "Trockenes Auge", "Neigung zu Ablagerungen", "Normaler Tränenfilm" }));
    // Third tear-film criterion of a soft lens: Crit63, smallest value first, soft ones only.
    choose(2);
    // Both rows are marked "-" because this test adds no type materials.
    EXPECT_TRUE(form->ResultPanel()->isVisible());
    EXPECT_EQ(results(), (QStringList { "Hydrogel 55-", "Silikon-Hydrogel 46-" }));

    // Choosing the family again starts over with its prerequisites.
    form->setMatType(TMatType::HARD);
    // A new family resets the category to Supposition and empties the list, even though Tearfilm
    // was chosen before.
    EXPECT_EQ(form->category(), MatCategory::Supposition);
    EXPECT_TRUE(form->findChild<QRadioButton *>(QStringLiteral("SuppositionBox"))->isChecked());
    EXPECT_EQ(criteria(),
        (QStringList { "Hoher Sauerstoffbedarf der Hornhaut", "Lange Tragezeiten", "Erstanpassung" }));
    EXPECT_FALSE(form->ResultPanel()->isVisible());
    EXPECT_EQ(form->ResultList()->topLevelItemCount(), 0);

    // A criterion no material meets says so and lists nothing.
    ASSERT_TRUE(QSqlQuery(db.connection()).exec(QStringLiteral("UPDATE Materialien SET Crit22 = 0")));
    choose(1);
    // The expected text is a UTF-16 constant, so it is converted with fromUtf16.
    EXPECT_EQ(messages.texts(), QStringList { QString::fromUtf16(kNoMaterialMessage) });
    EXPECT_FALSE(form->ResultPanel()->isVisible());
}

TEST_F(MatFormTest, OnlyMaterialsOfTheTypeCanBeChosen)
{
    form->setMatType(TMatType::HARD);
    // Padding and case do not matter: the details further down show this type as [KERAFIT].
    form->setClTyp(QStringLiteral(" Kerafit "));
    form->ClearTypeMaterials();
    // A case variant, an exact duplicate and a blank entry. In the results, Fluorat 60 is the only
    // Fluorat marked available.
    form->AddTypeMaterial(QStringLiteral("fluorat 60 "));
    form->AddTypeMaterial(QStringLiteral("Fluorat 60"));
    form->AddTypeMaterial(QStringLiteral("  "));
    // A name with an apostrophe is an ordinary value.
    ASSERT_TRUE(QSqlQuery(db.connection())
                    .exec(QStringLiteral("INSERT INTO Materialien (Name, Typ, Description, Usage, Crit11) "
                                         "VALUES ('O''Flex', 1, 'Testmaterial', '6 Monate', 9)")));
    form->AddTypeMaterial(QStringLiteral("O'Flex"));
    form->show();

    click("PropertyBox");
    // Property position 1 of a hard lens is column 11.
    choose(0); // first rigid material property: Crit11
    EXPECT_EQ(results(), (QStringList { "Fluorat 92-", "Fluorat 60+", "Fluorat 30-", "O'Flex+" }));
    // Nothing is picked yet, so Select stays disabled.
    EXPECT_FALSE(form->SelectBtn()->isEnabled());

    pick(1);
    EXPECT_TRUE(form->SelectBtn()->isEnabled());
    EXPECT_EQ(form->SelectedMat(), QStringLiteral("Fluorat 60"));
    // Picking an unavailable row disables Select but leaves SelectedMat at the last available
    // pick.
    pick(0); // not offered for the type: no choice, the earlier one stays
    EXPECT_FALSE(form->SelectBtn()->isEnabled());
    EXPECT_EQ(form->SelectedMat(), QStringLiteral("Fluorat 60"));

    // The details of an unavailable material name the type.
    form->ResultListDblClick();
    ASSERT_EQ(shownBox.size(), 4);
    EXPECT_EQ(shownBox[0], QStringLiteral("Materialinformation"));
    EXPECT_EQ(shownBox[1], QStringLiteral("Fluorat 92"));
    EXPECT_TRUE(shownBox[2].startsWith(QStringLiteral(
        "Hoch gasdurchlässiges Fluor-Silikon-Acrylat\nMittlere Nutzungsdauer : 9 bis 12 Monate")));
    EXPECT_TRUE(shownBox[2].endsWith(
        QStringLiteral("Das Material ist für den Linsentyp [KERAFIT] NICHT verfügbar!")));
    for (const char *line :
        { "Zusammensetzung  :  Fluor-Silikon-Acrylat", "DK-Wert  :  92", "Brechzahl  :  1.449",
            "Spez. Gewicht  :  1.10", "Härte (Rockwell)  :  104", "Härte (Shore)  :  78",
            "UV-Absorber  :  \t\tJA", "Standardfarbe  :  blau", "Sonstige Farben  :  blau, grün, farblos" }) {
        // Streaming the line names the entry that was not found.
        EXPECT_TRUE(shownBox[3].contains(QString::fromUtf8(line))) << line;
    }
    // O'Flex is available, so it has no availability note and picking it also makes it the choice.
    pick(3);
    shownBox.clear();
    form->ResultListDblClick();
    ASSERT_EQ(shownBox.size(), 4);
    EXPECT_EQ(shownBox[1], QStringLiteral("O'Flex"));
    EXPECT_FALSE(shownBox[2].contains(QStringLiteral("NICHT verfügbar")));
    EXPECT_EQ(form->SelectedMat(), QStringLiteral("O'Flex"));

    // "Auswählen" hands the choice back; "Abbrechen" hands back nothing.
    click("SelectBtn");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->SelectedMat(), QStringLiteral("O'Flex"));
    // Shown again after accepting. CloseBtn then rejects and clears the choice.
    form->show();
    click("CloseBtn");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(form->SelectedMat(), QString());

    // The close box keeps what was picked.
    form->show();
    choose(0);
    pick(1);
    // Closing the window, unlike CloseBtn, keeps the pick.
    form->close();
    EXPECT_EQ(form->SelectedMat(), QStringLiteral("Fluorat 60"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(MatFormTest, OverviewDocumentOpensOnTheDesktop)
{
    OpenedUrls opened;
    // File URLs go to opened instead of the desktop. The handler is unregistered at the end so
    // that later tests are not affected.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // Soft lenses use the _SF document and hard lenses the _FS one, both in the program folder.
    const QString soft = dir.filePath(QStringLiteral("material_SF.pdf"));
    const QString hard = dir.filePath(QStringLiteral("material_FS.pdf"));

    form->setMatType(TMatType::SOFT);
    click("ListBtn");
    // The soft document does not exist yet, so nothing is opened and the full path is reported.
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(messages.texts(),
        QStringList {
            QStringLiteral("Die Datei [%1], die die Übersicht enthält kann nicht gefunden werden !...")
                .arg(soft) });

    // Empty files are enough for both documents to open below.
    for (const QString &path : { soft, hard }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    click("ListBtn");
    form->setMatType(TMatType::HARD);
    click("ListBtn");
    EXPECT_EQ(opened.urls, (QList<QUrl> { QUrl::fromLocalFile(soft), QUrl::fromLocalFile(hard) }));
    // Still one message: the one from the first click.
    EXPECT_EQ(messages.messages.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// The documents the build puts into the program folder are the ones opened.
TEST_F(MatFormTest, OverviewDocumentsOfTheProgramFolderOpen)
{
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    // ORBA_APP_DIR names the program folder the build fills with the documents.
    const QDir folder(qEnvironmentVariable("ORBA_APP_DIR"));
    services.folders.program = folder.path();
    // A separate form is built after the program folder is changed, because the fixture's form was
    // built with the temporary folder.
    TMatForm programForm(services);
    // The order is hard then soft, so the expected URLs are _FS then _SF.
    for (const TMatType family : { TMatType::HARD, TMatType::SOFT }) {
        programForm.setMatType(family);
        programForm.findChild<QPushButton *>(QStringLiteral("ListBtn"))->click();
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(opened.urls,
        (QList<QUrl> { QUrl::fromLocalFile(folder.filePath(QStringLiteral("material_FS.pdf"))),
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("material_SF.pdf"))) }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

} // namespace

#include "tmatform_gui_test.moc"
