#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LogFile;
class MessageService;
class OrbaDatabase;
class QDialog;
class QWidget;
class TCLCalculate;
class TVelmoEdit;
class TXMLCatalog;

// What the rigid-lens wizard works with. The catalog, the calculation, the
// log and the message service are the workbench's own and outlive the wizard.
struct RGPWizardServices
{
    TXMLCatalog &catalog;
    TCLCalculate &calculation;
    // Fitters and materials with their refractive index; without one the lists
    // stay empty and every material takes the default index.
    OrbaDatabase *database = nullptr;
    LogFile *log = nullptr; // no trace without a log
    MessageService &messages;
    QStringList typeFilter; // type names kept out of the final-lens type list
    // Runs a modal dialog; the dialog's exec() unless a caller drives it otherwise.
    std::function<void(QDialog &)> runDialog;
};

// Texts the wizard's pages share.
namespace RGPTexts {
inline const QString kIncomplete = QStringLiteral("Angaben sind unvollständig!...\n\rBitte ergänzen!");
}

// The refractive index of a material as the database knows it.
double materialIndex(const RGPWizardServices &services, const QString &material);

// A decimal entry of pages 1 and 2: range checked, formatted to its digits, narrow,
// with the active look.
TVelmoEdit *measurementEdit(
    QWidget *parent, const char *name, int digits, double step, double minimum, double maximum);

// Writes a trace record when there is a log.
void traceLog(LogFile *log, const QString &title, const QString &text);
