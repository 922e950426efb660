// The soft-lens wizard's buttons in the main window: "Drucken" prints the lens as the pages
// hold it, "Lieferbereiche" shows the type's delivery ranges, and the material assistant's
// choice becomes the wizard's material.
#include "app/pageindex.h"
#include "dialogs/tinfoform.h"
#include "dialogs/tmatform.h"
#include "mainformfolders.h"
#include "printing/outputoptionsdialog.h"
#include "widgets/tvelmoedit.h"
#include "wizards/softinputpage.h"
#include "wizards/softlenswizard.h"
#include "wizards/softsummarypage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SoftLensDialogsTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        for (const char *name : { "Catalog.XML", "Orba-rovari.XML", "datafields.xml" })
            copyData(QLatin1String(name));
        OrbaDatabase db;
        ASSERT_TRUE(db.open(QDir(m_program.path()).filePath(QStringLiteral("OrbA.db"))));
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Weiß");
        ASSERT_TRUE(db.masterData().saveClient(client));
    }

    // Runs `answer` on the next modal dialog of type T.
    template <typename T> void onModal(std::function<void(T &)> answer)
    {
        QTimer::singleShot(0, [this, answer] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                ++answered;
                answer(*dialog);
            }
        });
    }

    // The main window on the soft-lens wizard's input page with a type chosen.
    void openWizard(TMainForm &form, const QString &type)
    {
        form.show();
        form.activateWindow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        form.showPage(PageIndex::SoftLensWizard);
        wizard = form.findChild<SoftLensWizard *>();
        ASSERT_NE(wizard, nullptr);
        wizard->next();
        QComboBox *types = wizard->inputPage()->typeList();
        const int index = types->findText(type);
        ASSERT_GE(index, 0) << type.toStdString();
        types->setCurrentIndex(index);
        emit types->activated(index);
    }

    SoftLensWizard *wizard = nullptr;
    int answered = 0;
};

TEST_F(SoftLensDialogsTest, PrintDeliveryRangesAndMaterialAssistant)
{
    TMainForm form(m_paths);
    openWizard(form, QStringLiteral("AQUAMED-TO"));
    SoftInputPage &input = *wizard->inputPage();
    QComboBox &materials = *input.materialBox();
    ASSERT_GE(materials.count(), 1);

    // "Lieferbereiche": the delivery ranges of the chosen type.
    QString caption;
    int labels = 0;
    onModal<TInfoForm>([&](TInfoForm &info) {
        caption = info.ClTypeLabel()->text();
        labels = int(info.rangeLabels().size());
        info.reject();
    });
    input.catalogButton()->click();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(caption, QStringLiteral("AQUAMED-TO"));
    EXPECT_GT(labels, 0);

    // The material assistant: an offered material chosen becomes the wizard's material.
    materials.setCurrentIndex(-1);
    QString chosen;
    onModal<TMatForm>([&](TMatForm &mat) {
        EXPECT_EQ(mat.MatType(), TMatType::SOFT);
        EXPECT_EQ(mat.ClTyp(), QStringLiteral("AQUAMED-TO"));
        mat.SelectBox()->setCurrentIndex(0);
        mat.SelectBoxSelect(0);
        for (int i = 0; i < mat.ResultList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = mat.ResultList()->topLevelItem(i);
            if (mat.IsTypeMaterial(item->text(0))) {
                mat.ResultList()->setCurrentItem(item);
                chosen = item->text(0);
                break;
            }
        }
        mat.SelectBtn()->click();
    });
    input.materialAssistantButton()->click();
    EXPECT_EQ(answered, 2);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(materials.currentText(), chosen);

    // "Drucken": the lens as the pages hold it, variant BASIS, to a PDF. (Choosing the type
    // without the refraction has asked for it; the print adds no message of its own.)
    m_messages.messages.clear();
    input.edit("WlSphEdit")->setText(QStringLiteral("-2.75"));
    const QString pdf = QDir(m_working.path()).filePath(QStringLiteral("Weich.pdf"));
    onModal<OutputOptionsDialog>([&](OutputOptionsDialog &out) {
        for (QRadioButton *b : out.findChildren<QRadioButton *>()) {
            if (b->text() == QLatin1String("PDF-Datei"))
                b->setChecked(true);
        }
        out.setPdfPath(pdf);
        out.accept();
    });
    wizard->summaryPage()->printButton()->click();
    EXPECT_EQ(answered, 3);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString &expected :
        { QStringLiteral("AQUAMED-TO Variante: BASIS"), QStringLiteral("Material: ") + chosen,
            QStringLiteral("Sph: -2.75"), QStringLiteral("Augenoptik Weiß") }) {
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }
    EXPECT_FALSE(printed.contains(u'[')) << printed.toStdString();
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    form.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
