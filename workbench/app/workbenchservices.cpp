/*
 * Logs the reason, or the sentence when no reason is given, and shows the sentence as an error;
 * either service may be absent.
 */
#include "app/workbenchservices.h"

#include "logfile.h"

void WorkbenchServices::reportFailure(const QString &sentence, const QString &reason) const
{
    if (log)
        log->add(QStringLiteral("ERROR: "), reason.isEmpty() ? sentence : reason);
    if (messages)
        messages->show(MessageService::Icon::Error, sentence);
}
