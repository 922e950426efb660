#pragma once

#include "services/messageservice.h"

#include <QString>

class LogFile;
class OrbaDatabase;
class TXMLCatalog;

// Where the workbench keeps its files: the data files and the log in the working folder,
// the database beside the program, order files in the orders folder.
struct WorkbenchFolders
{
    QString working;
    QString program;
    QString orders;
};

// What a page, wizard or dialog may use of the workbench, handed over when it is built.
// The main window owns every object; the pointers stay valid while the window lives.
struct WorkbenchServices
{
    TXMLCatalog *catalog = nullptr;
    OrbaDatabase *database = nullptr; // the connection and its stores
    LogFile *log = nullptr;
    MessageService *messages = &MessageService::instance();
    WorkbenchFolders folders {};

    // A failure as the fitter reads it: one German sentence on screen; the technical
    // reason (the database's or the parser's, mostly English) goes to the log.
    void reportFailure(const QString &sentence, const QString &reason) const;
    // A save that failed, with why in a second line: the database is not available, or it
    // refused (the reason then in the log).
    void reportSaveFailure(const QString &sentence) const;
};
