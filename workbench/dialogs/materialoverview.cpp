/*
 * Renders the material overview of one family as a PDF. materialOverview lays out a QTextDocument
 * with the family caption, then, for each material, a bold title, its text lines and its indented
 * detail lines. writeMaterialOverview prints that document to an A4 PDF and judges success by the
 * file it leaves behind.
 */
#include "dialogs/materialoverview.h"

#include "data/materialstore.h"
#include "services/programtitle.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

QString materialOverviewFileName(TMatType family)
{
    // SOFT maps to material_SF.pdf; every other family shares material_FS.pdf.
    return family == TMatType::SOFT ? QStringLiteral("material_SF.pdf") : QStringLiteral("material_FS.pdf");
}

std::unique_ptr<QTextDocument> materialOverview(TMatType family, const QList<MaterialRow> &materials)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    doc->setDefaultFont(body);
    QTextCursor cursor(doc->rootFrame()->firstCursorPosition());

    QTextCharFormat title;
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat name;
    name.setFontPointSize(12);
    name.setFontWeight(QFont::Bold);
    const QTextCharFormat plain;
    QTextBlockFormat spaced;
    spaced.setTopMargin(14);
    const QTextBlockFormat tight;
    QTextBlockFormat indented;
    indented.setLeftMargin(18);

    cursor.setBlockFormat(tight);
    cursor.insertText(materialFamilyCaption(family), title);
    for (const MaterialRow &m : materials) {
        const MaterialInfo info = materialInfo(m, true, {});
        cursor.insertBlock(spaced, name);
        cursor.insertText(info.title);
        // Each line becomes its own block; an empty text still yields one empty block, because
        // split returns one empty part.
        for (const QString &line : info.text.split(u'\n')) {
            cursor.insertBlock(tight, plain);
            cursor.insertText(line);
        }
        for (const QString &line : info.details.split(u'\n')) {
            cursor.insertBlock(indented, plain);
            cursor.insertText(line);
        }
    }
    return doc;
}

bool writeMaterialOverview(const QString &path, TMatType family, const QList<MaterialRow> &materials)
{
    const std::unique_ptr<QTextDocument> doc = materialOverview(family, materials);
    // The old file is removed first, so the size check below cannot pass on a file from an earlier
    // run.
    QFile::remove(path);
    {
        // The writer lives in its own scope, so it is destroyed before the file is examined.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(materialFamilyCaption(family));
        writer.setCreator(ProgramTitle::name());
        doc->print(&writer);
    }
    // print returns nothing, so success is read from the file: it must exist and be non-empty.
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}
