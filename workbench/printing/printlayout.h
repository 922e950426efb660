#pragma once

#include "printing/printrow.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class QTextDocument;

// Who orders and who receives the form.
struct PrintParties
{
    QString clientName;
    QString clientId;
    QString street;
    QString zipCity;
    QString phone;
    QString fax;
    QString makerName;
    QString makerStreet;
    QString makerZipCity;
    QString makerFax;
    QString makerPhone;
};

// The order form: a head with sender, recipient's fax and date, then one framed block per
// position with the eye side and commission first, the lens line, the parameter lines in a
// fixed-width font so that columns line up, the options and the delivery terms.
std::unique_ptr<QTextDocument> layoutOrderForm(
    const QList<PrintRow> &rows, const PrintParties &parties, const QDate &date);
