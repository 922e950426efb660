#pragma once

#include "dialogs/tmatform.h"

#include <QList>
#include <QString>

#include <memory>

class QTextDocument;
struct MaterialRow;

// The overview document of a lens family in the program folder: "material_SF.pdf" for soft,
// "material_FS.pdf" for rigid materials.
QString materialOverviewFileName(TMatType family);

// Every material of the family, one after the other, with what the material assistant's
// details show of it; headed by the family as the assistant's top panel names it.
std::unique_ptr<QTextDocument> materialOverview(TMatType family, const QList<MaterialRow> &materials);

// Writes the overview as a PDF file; false when the file was not written.
bool writeMaterialOverview(const QString &path, TMatType family, const QList<MaterialRow> &materials);
