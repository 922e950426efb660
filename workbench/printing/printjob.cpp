/*
 * Runs one print against the PrintStore. Rows are built with makePrintRow, stored as scratch rows
 * and read back, laid out by layoutOrderForm, and sent through outputDocument. Every outside step
 * (output choice, errors, master-data gate, fax marking, date, PDF notice) goes through a Services
 * callback, and each is skipped when unset. m_ids carries the IDs of the last order-list print
 * until printedIds reads them.
 */
#include "printing/printjob.h"

#include "printing/printlayout.h"

#include <QTextDocument>

#include <utility>

PrintJob::PrintJob(Services services)
    : m_services(std::move(services))
    , m_store(*m_services.database)
{ }

void PrintJob::error(const char16_t *message) const
{
    // With no showError set, the stop goes unreported except through the returned outcome.
    if (m_services.showError)
        m_services.showError(QString::fromUtf16(message));
}

std::optional<PrintRow> PrintJob::rowOf(const OrderPosition &position, PrintKind kind,
    const QList<PrintFormatEntry> &formats, const QStringList &blankNames)
{
    std::optional<PrintRow> row = makePrintRow(position, kind, formats, m_services.digits, blankNames);
    if (!row)
        error(kNoDefaultFormatMessage);
    return row;
}

bool PrintJob::output(const QList<PrintRow> &rows)
{
    if (!m_store.replacePrintRows(rows)) {
        if (m_services.showError)
            m_services.showError(m_store.errorText());
        return false;
    }
    // The form is made from the rows as read back from the store, not from the rows passed in. An
    // empty read-back ends the print without asking for an output.
    const QList<PrintRow> stored = m_store.printRows();
    if (stored.isEmpty() || !m_services.chooseOutput)
        return false;
    const OutputChoice choice = m_services.chooseOutput();
    if (choice.target == OutputChoice::Target::Cancel)
        return false;
    const std::unique_ptr<QTextDocument> form
        = layoutOrderForm(stored, m_store.parties(m_services.maker), m_services.today());
    QString failure;
    const bool done = outputDocument(*form, choice, m_services.parent, &failure);
    // A cancelled output leaves failure empty, so only real failures reach showError.
    if (!failure.isEmpty() && m_services.showError)
        m_services.showError(failure);
    if (done && choice.target == OutputChoice::Target::PdfFile && m_services.pdfWritten)
        m_services.pdfWritten(choice.pdfPath);
    return done;
}

PrintJob::Outcome PrintJob::printPosition(const OrderPosition &position, PrintKind kind)
{
    // Rows a failed print left behind must not reach this one.
    m_store.clearPrintRows();
    // A lens not stored yet prints like a stored one: columns it has no line of stay empty.
    const std::optional<PrintRow> row
        = rowOf(position, kind, m_store.printFormats(), m_store.positionColumns());
    if (!row)
        return Outcome::Stopped;
    const bool printed = output({ *row });
    m_store.clearPrintRows();
    return printed ? Outcome::Printed : Outcome::NotOutput;
}

PrintJob::Outcome PrintJob::printOrderList(bool done)
{
    // Cleared first, so a print that stops early leaves printedIds empty.
    m_ids.clear();
    m_store.clearPrintRows();
    const QList<PrintStore::Position> positions = m_store.positions(done);
    if (positions.isEmpty()) {
        error(kNoOrdersMessage);
        return Outcome::Stopped;
    }
    if (m_services.masterDataComplete && !m_services.masterDataComplete())
        return Outcome::Stopped;

    const QList<PrintFormatEntry> formats = m_store.printFormats();
    QList<PrintRow> rows;
    for (const PrintStore::Position &p : positions) {
        // Only positions that are on the form count as ordered.
        if (std::optional<PrintRow> row = rowOf(p.lines, PrintKind::OrderList, formats)) {
            rows.append(*row);
            m_ids.append(QString::number(p.id));
        }
    }
    const bool printed = !rows.isEmpty() && output(rows);
    m_store.clearPrintRows();
    if (!printed) {
        // Nothing was output, so no position counts as printed.
        m_ids.clear();
        return Outcome::NotOutput;
    }
    // The IDs stay in printedIds even when marking fails, so the caller can see which positions
    // were printed but not marked.
    if (m_services.markFaxed && !m_services.markFaxed(m_ids))
        return Outcome::PrintedNotMarked;
    return Outcome::Printed;
}
