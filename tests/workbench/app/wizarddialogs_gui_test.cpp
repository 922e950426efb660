// The wizards' buttons in the main window: "Drucken" prints the lens as the pages hold it,
// "Lieferbereiche" shows the type's delivery ranges, and the material assistant's choice
// becomes the wizard's material.
#include "catalogorder/catalogorderpage.h"
#include "dialogs/tinfoform.h"
#include "dialogs/tmatform.h"
#include "mainformfolders.h"
#include "printing/outputoptionsdialog.h"
#include "services/pageindex.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpsummarypage.h"
#include "wizards/rgpwizard.h"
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

class WizardDialogsTest : public MainFormFolders
{
protected:
    void SetUp() override
    {
        MainFormFolders::SetUp();
        copyShippedData();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Weiß");
        saveClient(client);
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

    void activate(TMainForm &form)
    {
        form.show();
        form.activateWindow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void choose(QComboBox &box, const QString &text)
    {
        const int index = box.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box.setCurrentIndex(index);
        emit box.activated(index);
    }
    // Answers the next "Output Options" dialog with a PDF file.
    void answerPdf(const QString &pdf)
    {
        onModal<OutputOptionsDialog>([pdf](OutputOptionsDialog &out) {
            for (QRadioButton *b : out.findChildren<QRadioButton *>()) {
                if (b->text() == QLatin1String("PDF-Datei"))
                    b->setChecked(true);
            }
            out.setPdfPath(pdf);
            out.accept();
        });
    }
    static QString pdfText(const QString &pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        text.waitForFinished(30000);
        // The form's font sets "fi" as one glyph; its text reads as the two letters.
        return QString::fromUtf8(text.readAllStandardOutput())
            .replace(QChar(0xFB01), QLatin1String("fi"))
            .simplified();
    }
    // Picks the first material the type offers and takes it.
    static QString pickOffered(TMatForm &mat)
    {
        mat.SelectBox()->setCurrentIndex(0);
        mat.SelectBoxSelect(0);
        for (int i = 0; i < mat.ResultList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = mat.ResultList()->topLevelItem(i);
            if (mat.IsTypeMaterial(item->text(0))) {
                mat.ResultList()->setCurrentItem(item);
                mat.SelectBtn()->click();
                return item->text(0);
            }
        }
        return QString();
    }

    // The main window on the soft-lens wizard's input page with a type chosen.
    void openWizard(TMainForm &form, const QString &type)
    {
        activate(form);
        form.showPage(PageIndex::SoftLensWizard);
        wizard = form.findChild<SoftLensWizard *>();
        ASSERT_NE(wizard, nullptr);
        wizard->next();
        QComboBox *types = wizard->inputPage()->typeList();
        const int index = types->findText(type);
        ASSERT_GE(index, 0) << type.toStdString();
        types->setCurrentIndex(index);
        emit types->activated(index);
        QApplication::processEvents();
    }

    SoftLensWizard *wizard = nullptr;
    int answered = 0;
};

TEST_F(WizardDialogsTest, SoftLensPrintDeliveryRangesAndMaterialAssistant)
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
        chosen = pickOffered(mat);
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
    answerPdf(pdf);
    wizard->summaryPage()->printButton()->click();
    EXPECT_EQ(answered, 3);
    // The status bar says where the file went.
    EXPECT_EQ(form.printStatusPanel()->text(), TMainForm::kPdfWrittenStatus.arg(pdf));
    const QString printed = pdfText(pdf);
    for (const QString &expected :
        { QStringLiteral("AQUAMED-TO Variante: BASIS"), QStringLiteral("Material: ") + chosen,
            QStringLiteral("Sph: -2.75"), QStringLiteral("Augenoptik Weiß") }) {
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }
    EXPECT_FALSE(printed.contains(u'[')) << printed.toStdString();
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    form.close();
}

TEST_F(WizardDialogsTest, RigidLensPrintDeliveryRangesAndMaterialAssistant)
{
    TMainForm form(m_paths);
    activate(form);
    form.showPage(PageIndex::RigidLensWizard);
    RGPWizard *rigid = form.rigidLensWizard();
    ASSERT_NE(rigid, nullptr);
    RGPFinalLensPage &page = rigid->finalLensPage();
    QComboBox *types = page.findChild<QComboBox *>(QStringLiteral("RGPTypeList"));
    ASSERT_NE(types, nullptr);
    choose(*types, QStringLiteral("Kerafit"));

    QString caption;
    onModal<TInfoForm>([&](TInfoForm &info) {
        caption = info.ClTypeLabel()->text();
        EXPECT_FALSE(info.rangeLabels().isEmpty());
        info.reject();
    });
    page.deliveryRangesButton()->click();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(caption, QStringLiteral("Kerafit"));

    QString chosen;
    onModal<TMatForm>([&](TMatForm &mat) {
        EXPECT_EQ(mat.MatType(), TMatType::HARD);
        EXPECT_EQ(mat.ClTyp(), QStringLiteral("KERAFIT"));
        chosen = pickOffered(mat);
    });
    page.materialAssistantButton()->click();
    EXPECT_EQ(answered, 2);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(page.material(), chosen);

    // "Drucken" prints the lens as the pages hold it: type, variant and material on the form.
    m_messages.messages.clear();
    const QString pdf = QDir(m_working.path()).filePath(QStringLiteral("Formstabil.pdf"));
    answerPdf(pdf);
    rigid->summaryPage().printButton()->click();
    EXPECT_EQ(answered, 3);
    const QString printed = pdfText(pdf);
    for (const QString &expected :
        { QStringLiteral("Kerafit RT Variante: "), QStringLiteral("Material: ") + chosen }) {
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }
    EXPECT_FALSE(printed.contains(u'[')) << printed.toStdString();
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    form.close();
}

TEST_F(WizardDialogsTest, CatalogOrderPageMaterialAssistant)
{
    TMainForm form(m_paths);
    activate(form);
    CatalogOrderPage *page = form.findChild<CatalogOrderPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->materialButton()->isEnabled());
    page->chooseArticle(QStringLiteral("Kerafit-RT"));
    ASSERT_TRUE(page->materialButton()->isEnabled());

    QString chosen;
    onModal<TMatForm>([&](TMatForm &mat) {
        EXPECT_EQ(mat.MatType(), TMatType::HARD);
        chosen = pickOffered(mat);
    });
    page->materialButton()->click();
    EXPECT_EQ(answered, 1);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(page->materialBox()->currentText(), chosen);
    EXPECT_EQ(page->orderChoice().Materials[0].Name, chosen);
    form.close();
}

} // namespace
