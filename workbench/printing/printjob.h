#pragma once

#include "order/orderposition.h"
#include "printing/outputoptionsdialog.h"
#include "printing/printrow.h"
#include "printing/printstore.h"

#include <QDate>
#include <QStringList>

#include <functional>

class OrbaDatabase;
class QWidget;

inline constexpr auto kNoDefaultFormatMessage
    = u"Keine Default-Formatstrings zur Druckausgabe definiert !...";
inline constexpr auto kNoOrdersMessage = u"Es wurden keine gültigen Bestellungen ausgewählt.";
inline constexpr auto kPrintMasterDataMessage = u"Bitte vervollständigen Sie Ihre Stammdaten!";

// One print from start to end: the scratch rows are emptied first, the rows of the
// positions are stored, the form is laid out from what the database then holds and goes to
// the chosen output, and the scratch rows are emptied again. Order-list prints mark their
// positions as ordered by fax only when the form was printed or saved.
class PrintJob
{
public:
    struct Services
    {
        OrbaDatabase *database = nullptr; // must be set
        FieldDigits digits;
        TAddress maker; // the recipient: the catalog's main address
        OutputChooser chooseOutput;
        std::function<void(const QString &message)> showError;
        // The master-data gate of the order-list prints (shows its own message); true to go on.
        std::function<bool()> masterDataComplete;
        // Marks the positions as ordered by fax; false when that failed.
        std::function<bool(const QStringList &ids)> markFaxed;
        std::function<QDate()> today = [] { return QDate::currentDate(); };
        // Told the path of every PDF file the print wrote.
        std::function<void(const QString &path)> pdfWritten;
        QWidget *parent = nullptr;
    };

    enum class Outcome
    {
        Stopped, // nothing to print, master data incomplete, no default templates
        NotOutput, // the output was cancelled or failed
        Printed, // printed or saved; order-list positions marked
        PrintedNotMarked, // printed or saved, but the marking failed
    };

    explicit PrintJob(Services services);

    // The rigid- or soft-lens wizard's print of the lens just described; marks nothing.
    Outcome printPosition(const OrderPosition &position, PrintKind kind);
    // The order list's print of its active open (done false) or done (done true) positions.
    Outcome printOrderList(bool done);

    // The IDs of the positions the last order-list print put on the form.
    const QStringList &printedIds() const { return m_ids; }

private:
    std::optional<PrintRow> rowOf(const OrderPosition &position, PrintKind kind,
        const QList<PrintFormatEntry> &formats, const QStringList &blankNames = {});
    // Stores the rows and sends the form made of what the database then holds to the output.
    bool output(const QList<PrintRow> &rows);
    void error(const char16_t *message) const;

    Services m_services;
    PrintStore m_store;
    QStringList m_ids;
};
