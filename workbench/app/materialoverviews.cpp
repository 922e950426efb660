// Build tool: writes the material assistant's overview documents ("material_FS.pdf",
// "material_SF.pdf") into the program folder given as its argument, from the materials a new
// database is seeded with.
#include "data/orbadatabase.h"
#include "dialogs/materialoverview.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // Runs during the build, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    QTemporaryDir scratch;
    OrbaDatabase db(QStringLiteral("overview"));
    if (!scratch.isValid() || !db.open(scratch.filePath(QStringLiteral("OrbA.db")))) {
        std::fprintf(stderr, "material overviews: no database: %s\n", qPrintable(db.errorText()));
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const TMatType family : { TMatType::HARD, TMatType::SOFT }) {
        const QString path = folder.filePath(materialOverviewFileName(family));
        if (!writeMaterialOverview(path, family, db.materials().materials(materialTyp(family)))) {
            std::fprintf(stderr, "material overviews: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
