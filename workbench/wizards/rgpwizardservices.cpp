/*
 * Helpers the rigid-lens pages share: a trace that writes only when a log exists, the refractive
 * index of a material with a fallback when there is no database, and a factory for the
 * range-checked decimal inputs of pages 1 and 2.
 */
#include "wizards/rgpwizardservices.h"

#include "data/orbadatabase.h"
#include "lensorder/rigidlensorder.h"
#include "logfile.h"
#include "widgets/tvelmoedit.h"

void traceLog(LogFile *log, const QString &title, const QString &text)
{
    if (log)
        log->add(title, text);
}

double materialIndex(const RGPWizardServices &services, const QString &material)
{
    // Without a database every material gets kDefaultRefractiveIndex, so the calculation can still
    // run.
    return services.database ? refractiveIndex(services.database->materials(), material)
                             : kDefaultRefractiveIndex;
}

TVelmoEdit *measurementEdit(
    QWidget *parent, const char *name, int digits, double step, double minimum, double maximum)
{
    auto *edit = new TVelmoEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDataType(TDataEditType::deFloat);
    edit->setDigits(digits);
    edit->setRoundIt(step);
    edit->setMinValue(minimum);
    edit->setMaxValue(maximum);
    edit->setDoCheckRange(true);
    edit->setDoFormatValue(true);
    edit->setMaximumWidth(95);
    useActiveLook(edit);
    return edit;
}
