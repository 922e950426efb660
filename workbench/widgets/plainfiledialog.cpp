#include "widgets/plainfiledialog.h"

#include <QAbstractFileIconProvider>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

#include <array>

namespace {

// Icons and type names from the file name alone. The file system model asks from a thread of
// its own, so the icons are made once on the GUI thread and only handed out there.
class NameOnlyIconProvider final : public QAbstractFileIconProvider
{
public:
    NameOnlyIconProvider()
    {
        const QFileIconProvider style;
        for (std::size_t type = 0; type < m_icons.size(); ++type)
            m_icons[type] = style.icon(static_cast<IconType>(type));
    }

    QIcon icon(IconType type) const override { return m_icons.at(type); }
    QIcon icon(const QFileInfo &info) const override { return m_icons.at(info.isDir() ? Folder : File); }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    std::array<QIcon, File + 1> m_icons;
    QMimeDatabase m_mimeTypes;
};

// Lives as long as the program: the models of closed dialogs may still ask while they end.
NameOnlyIconProvider &nameOnlyIcons()
{
    static NameOnlyIconProvider provider;
    return provider;
}

} // namespace

PlainFileDialog::PlainFileDialog(
    QWidget *parent, const QString &caption, const QString &path, const QString &filter)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("PlainFileDialog"));
    // Set up before the dialog is sent to the caller's folder. The desktop's own dialog reads
    // files to guess their kind; a folder's custom icon is read from a file inside it.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontUseCustomDirectoryIcons);
    setIconProvider(&nameOnlyIcons());
    setWindowTitle(caption);
    setNameFilter(filter);
    const QFileInfo target(path);
    if (target.isDir()) {
        setDirectory(target.absoluteFilePath());
    } else {
        setDirectory(target.absolutePath());
        selectFile(target.fileName());
    }
}

QString PlainFileDialog::saveFileName(QWidget *parent, const QString &caption, const QString &path,
    const QString &filter, const QString &defaultSuffix)
{
    PlainFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
