// The material overview documents: the build leaves both in the program folder, each a PDF
// that names every material of its family and none of the other. That "Übersicht" opens
// them is the assistant's test.
#include "../databasefixture.h"
#include "../pdftext.h"
#include "data/materialstore.h"
#include "dialogs/materialoverview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString programFolder()
{
    return qEnvironmentVariable("ORBA_APP_DIR");
}

class MaterialOverviewTest : public DatabaseFixture
{
};

TEST_F(MaterialOverviewTest, ProgramFolderHoldsOneDocumentPerFamily)
{
    ASSERT_FALSE(programFolder().isEmpty());
    struct Case
    {
        TMatType family;
        const char *file;
        const char *caption;
    };
    const Case cases[] = {
        { TMatType::HARD, "material_FS.pdf", "Formstabile Materialien" },
        { TMatType::SOFT, "material_SF.pdf", "Weichlinsen-Materialien" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(materialOverviewFileName(c.family), QString::fromLatin1(c.file));
        const QString path = QDir(programFolder()).filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QFileInfo(path).isFile());
        const QString text = pdfText(path);
        ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read " << path.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.caption)));

        const QList<MaterialRow> own = db.materials().materials(materialTyp(c.family));
        ASSERT_FALSE(own.isEmpty());
        for (const MaterialRow &m : own) {
            SCOPED_TRACE(m.name.toStdString());
            EXPECT_TRUE(text.contains(m.name));
            // The details as the assistant shows them.
            EXPECT_TRUE(text.contains(QStringLiteral("DK-Wert : %1").arg(m.dk)));
            EXPECT_TRUE(text.contains(QStringLiteral("Sonstige Farben : ") + m.colors));
        }
        const TMatType other = c.family == TMatType::SOFT ? TMatType::HARD : TMatType::SOFT;
        for (const MaterialRow &m : db.materials().materials(materialTyp(other)))
            EXPECT_FALSE(text.contains(m.name)) << m.name.toStdString();
    }
}

} // namespace
