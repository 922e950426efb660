/*
 * Builds the print job's services from the workbench's; without a catalog the digits and maker
 * stay default. The lambdas keep parent and messages as raw pointers, so both must outlive the
 * returned services.
 */
#include "printing/workbenchprint.h"

#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"

PrintJob::Services workbenchPrintServices(const WorkbenchServices &services, QWidget *parent)
{
    PrintJob::Services s;
    s.database = services.database;
    if (services.catalog) {
        s.digits = catalogFieldDigits(*services.catalog);
        s.maker = services.catalog->address();
    }
    s.chooseOutput = [parent] { return OutputOptionsDialog::ask(parent); };
    MessageService *messages = services.messages;
    s.showError = [messages](const QString &text) { messages->show(MessageService::Icon::Error, text); };
    s.parent = parent;
    return s;
}
