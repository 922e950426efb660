#pragma once

#include <QByteArray>
#include <QString>

// Files the fitter names (a PDF form, say) are written beside their place and take it only
// when whole: a failed write leaves the old file as it was, and the fitter reads why in German.
namespace FileReplacement {

// Why the system refused a file operation, as one German sentence, for an errno value.
QString reason(int error);

// Puts bytes in place of the file at path (made when missing): they go into a new file in the
// same folder, which is flushed to the disk and then renamed over the old one. A file that
// cannot be written (read-only, locked) stays, as does any file in a folder that takes no new
// file; nothing is ever written into the old file itself. False, with the German sentence why
// in *why, when the old file (or none) is still in place.
bool write(const QString &path, const QByteArray &bytes, QString *why);

} // namespace FileReplacement
