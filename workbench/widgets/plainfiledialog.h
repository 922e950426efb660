#pragma once

#include <QFileDialog>
#include <QString>

// The program's file dialog. It tells files apart by their names only: neither its icons nor
// its type column read a file, so listing a folder never opens (and closes) a file that
// another part of the program holds open, such as the database beside the program.
class PlainFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // Opens on path: a folder, or a file to be selected in its folder.
    PlainFileDialog(QWidget *parent, const QString &caption, const QString &path, const QString &filter);

    // The file to save to, or empty when cancelled; a name typed without a suffix gets
    // defaultSuffix.
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &path,
        const QString &filter, const QString &defaultSuffix);
};
