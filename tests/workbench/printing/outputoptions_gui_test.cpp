// The "Output Options" dialog on its own, in a process of its own: the folder PDF files go to
// is remembered for the rest of the run.
#include "printing/outputoptionsdialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A window manager sets the title in a larger bold font beside an icon and three buttons.
TEST(OutputOptionsDialog, IsWideEnoughForItsTitleAndAPath)
{
    OutputOptionsDialog dialog;
    dialog.show();
    QFont title = dialog.font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    EXPECT_GE(dialog.width(), QFontMetrics(title).horizontalAdvance(dialog.windowTitle()) + 4 * 24);
    const auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("PdfPath"));
    ASSERT_NE(path, nullptr);
    EXPECT_GE(
        path->width(), path->fontMetrics().horizontalAdvance(QStringLiteral("/home/optik/Dokumente/")) * 2);
}

// A PDF file name without a folder goes to the documents folder, later to the folder of the
// last PDF file; a name not ending in ".pdf" gets it.
TEST(OutputOptionsDialog, PdfFileNameGetsFolderAndSuffix)
{
    // No PDF file chosen yet in this run.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(OutputOptionsDialog::pdfFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    struct Case
    {
        const char *name;
        QString typed;
        QString expected;
    };
    const QString first = OutputOptionsDialog::pdfFolder();
    const Case cases[] = {
        { "a bare name goes to the documents folder", QStringLiteral("Bestellung"),
            QDir(first).filePath(QStringLiteral("Bestellung.pdf")) },
        { "a path keeps its folder", chosen.filePath(QStringLiteral("Fax 13.12.2026")),
            chosen.filePath(QStringLiteral("Fax 13.12.2026.pdf")) },
        { "then bare names go where the last file went", QStringLiteral("Liste.PDF"),
            chosen.filePath(QStringLiteral("Liste.PDF")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutputOptionsDialog dialog;
        for (QRadioButton *b : dialog.findChildren<QRadioButton *>()) {
            if (b->text() == QLatin1String("PDF-Datei"))
                b->setChecked(true);
        }
        dialog.setPdfPath(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.choice().pdfPath, c.expected);
    }
    EXPECT_EQ(OutputOptionsDialog::pdfFolder(), QDir(chosen.path()).absolutePath());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
