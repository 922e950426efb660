// The "Output Options" dialog on its own, in a process of its own: the folder PDF files go to
// is remembered for the rest of the run.
#include "../recordingmessageservice.h"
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

void choosePdf(OutputOptionsDialog &dialog)
{
    for (QRadioButton *b : dialog.findChildren<QRadioButton *>()) {
        if (b->text() == QLatin1String("PDF-Datei"))
            b->setChecked(true);
    }
}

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
        choosePdf(dialog);
        dialog.setPdfPath(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.choice().pdfPath, c.expected);
    }
    EXPECT_EQ(OutputOptionsDialog::pdfFolder(), QDir(chosen.path()).absolutePath());
}

// A typed name that gives a folder rather than a file is refused with a message and the
// dialog stays open; a name with a suffix of another kind still gets ".pdf".
TEST(OutputOptionsDialog, TypedFolderIsRefused)
{
    RecordingMessageService messages;
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    const QDir in(chosen.path());
    ASSERT_TRUE(in.mkdir(QStringLiteral("Fax")) && in.mkdir(QStringLiteral("Alt.pdf")));
    struct Case
    {
        const char *name;
        QString typed;
        QString file; // empty: refused
    };
    const Case cases[] = {
        { "an existing folder", in.filePath(QStringLiteral("Fax")), {} },
        { "an existing folder with a separator", in.filePath(QStringLiteral("Fax")) + u'/', {} },
        { "a name whose PDF file is a folder", in.filePath(QStringLiteral("Alt")), {} },
        { "a new folder's name", in.filePath(QStringLiteral("Neu/")), {} },
        { "a text file's name", in.filePath(QStringLiteral("Liste.txt")),
            in.filePath(QStringLiteral("Liste.txt.pdf")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        OutputOptionsDialog dialog;
        choosePdf(dialog);
        dialog.setPdfPath(c.typed);
        dialog.accept();
        if (c.file.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(dialog.choice().target, OutputChoice::Target::Cancel);
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages.first().icon, MessageService::Icon::Error);
            EXPECT_TRUE(messages.messages.first().text.contains(QStringLiteral("Ordner")))
                << messages.messages.first().text.toStdString();
        } else {
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'\n').toStdString();
            EXPECT_EQ(dialog.choice().pdfPath, c.file);
        }
    }
}

} // namespace
