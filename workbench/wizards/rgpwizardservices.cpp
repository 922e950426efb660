#include "wizards/rgpwizardservices.h"

#include "logfile.h"
#include "messageservice.h"
#include "numbers.h"
#include "tvelmoedit.h"

#include <QApplication>

void reportOutOfRange(MessageService &messages, TVelmoEdit *edit)
{
    QApplication::beep();
    messages.show(MessageService::Icon::Error,
        Numbers::format(QStringLiteral("Eingabewert für [%s] nicht im zulässigen Bereich von [%f bis "
                                       "%f]\n\rEingabewerte bitte korrigieren!..."),
            { edit->toolTip(), edit->minValue(), edit->maxValue() }));
    edit->clear();
    edit->setFocus(Qt::OtherFocusReason);
}

void traceLog(LogFile *log, const QString &title, const QString &text)
{
    if (log)
        log->add(title, text);
}
