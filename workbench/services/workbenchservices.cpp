/*
 * Turns a failure into a German message for the fitter and, where one is known, a technical reason
 * in the log. Each output is skipped when its service pointer is null.
 */
#include "services/workbenchservices.h"

#include "data/orbadatabase.h"
#include "logfile.h"
#include "services/databasenotice.h"

void WorkbenchServices::reportFailure(const QString &sentence, const QString &reason) const
{
    if (log)
        log->add(QStringLiteral("ERROR: "), reason.isEmpty() ? sentence : reason);
    if (messages)
        messages->show(MessageService::Icon::Error, sentence);
}

void WorkbenchServices::reportSaveFailure(const QString &sentence) const
{
    if (!database || !database->isOpen()) {
        if (messages)
            messages->show(
                MessageService::Icon::Error, sentence + QStringLiteral("\n\r") + kDatabaseUnavailable);
        return;
    }
    // An open database that refused the data puts its error text in the log.
    reportFailure(
        sentence + QStringLiteral("\n\rDie Datenbank hat die Daten abgelehnt."), database->errorText());
}
