#include "printing/printlayout.h"

#include "text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>
#include <QTextTable>
#include <QTextTableCellFormat>

#include <cmath>

namespace {

constexpr int kBodyPoints = 10;

// The layout's unit: the screen's logical dots per inch, as the document measures text.
qreal dotsPerMm()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (screen ? qRound(screen->logicalDotsPerInchY()) : 96) / 25.4;
}

QTextCharFormat charFormat(int points, bool bold, const QColor &color = Qt::black)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(color);
    return f;
}

QTextCharFormat labelFormat()
{
    return charFormat(kBodyPoints - 1, false, QColor(0x55, 0x55, 0x55));
}

// A run of "label value" pairs on one line, labels grey and values bold.
void insertPairs(QTextCursor &cursor, const QList<std::pair<QString, QString>> &pairs)
{
    const QTextCharFormat label = labelFormat();
    const QTextCharFormat value = charFormat(kBodyPoints, true);
    bool first = true;
    for (const auto &[name, text] : pairs) {
        if (text.isEmpty())
            continue;
        if (!first)
            cursor.insertText(QStringLiteral("     "), label);
        cursor.insertText(name + QStringLiteral(": "), label);
        cursor.insertText(text, value);
        first = false;
    }
}

// A "label: value" line for each pair with a value; none of them wraps, so that a number the
// maker calls back reads whole.
void insertPairLines(QTextCursor &cursor, const QList<std::pair<QString, QString>> &pairs)
{
    QTextBlockFormat whole;
    whole.setNonBreakableLines(true);
    for (const auto &pair : pairs) {
        if (pair.second.isEmpty())
            continue;
        cursor.insertBlock(whole);
        insertPairs(cursor, { pair });
    }
}

// Lines of a cell; empty ones are left out.
void insertLines(QTextCursor &cursor, const QList<std::pair<QString, QTextCharFormat>> &lines)
{
    bool first = true;
    for (const auto &[text, format] : lines) {
        if (text.isEmpty())
            continue;
        if (!first)
            cursor.insertBlock();
        cursor.insertText(text, format);
        first = false;
    }
}

void insertHead(QTextCursor &cursor, const PrintParties &parties, const QDate &date, qsizetype count)
{
    QTextTableFormat table;
    table.setBorder(0);
    table.setCellPadding(0);
    table.setCellSpacing(0);
    table.setBottomMargin(10);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table.setColumnWidthConstraints(
        { QTextLength(QTextLength::PercentageLength, 55), QTextLength(QTextLength::PercentageLength, 45) });
    QTextTable *head = cursor.insertTable(2, 2, table);
    const QTextCharFormat strong = charFormat(kBodyPoints + 1, true);
    const QTextCharFormat plain = charFormat(kBodyPoints, false);

    QTextCursor title = head->cellAt(0, 0).firstCursorPosition();
    title.insertText(QStringLiteral("Bestellung"), charFormat(20, true));
    QTextCursor when = head->cellAt(0, 1).firstCursorPosition();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(8);
    when.setBlockFormat(right);
    insertPairs(when,
        { { QStringLiteral("Datum"), date.toString(QStringLiteral("dd.MM.yyyy")) },
            { QStringLiteral("Positionen"), QString::number(count) } });

    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    // Long master data wrap within the sender's column and keep clear of the maker's.
    QTextTableCellFormat senderColumn;
    senderColumn.setRightPadding(4 * dotsPerMm());
    head->cellAt(1, 0).setFormat(senderColumn);
    QTextCursor sender = head->cellAt(1, 0).firstCursorPosition();
    sender.setBlockFormat(spaced);
    sender.insertText(QStringLiteral("Absender"), labelFormat());
    sender.insertBlock(QTextBlockFormat());
    insertLines(
        sender, { { parties.clientName, strong }, { parties.street, plain }, { parties.zipCity, plain } });
    insertPairLines(sender,
        { { QStringLiteral("Kunden-Nr."), parties.clientId }, { QStringLiteral("Tel."), parties.phone },
            { QStringLiteral("Fax"), parties.fax } });

    QTextCursor maker = head->cellAt(1, 1).firstCursorPosition();
    maker.setBlockFormat(spaced);
    maker.insertText(QStringLiteral("Empfänger"), labelFormat());
    maker.insertBlock(QTextBlockFormat());
    insertLines(maker,
        { { parties.makerName, strong }, { parties.makerStreet, plain }, { parties.makerZipCity, plain } });
    insertPairLines(maker,
        { { QStringLiteral("Fax"), parties.makerFax }, { QStringLiteral("Tel."), parties.makerPhone } });
    cursor.movePosition(QTextCursor::End);
}

void insertPosition(QTextCursor &cursor, const PrintRow &row, int number)
{
    QTextFrameFormat frame;
    frame.setBorder(1);
    frame.setBorderBrush(QColor(0x70, 0x70, 0x70));
    frame.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    frame.setPadding(6);
    frame.setBottomMargin(8);
    frame.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cursor.insertFrame(frame);

    QTextBlockFormat title;
    title.setBackground(QColor(0xe6, 0xe6, 0xe6));
    title.setBottomMargin(3);
    cursor.setBlockFormat(title);
    cursor.insertText(QStringLiteral("Pos. %1").arg(number), charFormat(kBodyPoints + 1, true));
    cursor.insertText(QStringLiteral("     "), charFormat(kBodyPoints, false));
    insertPairs(cursor,
        { { QStringLiteral("Auge"), row.eyeSide }, { QStringLiteral("Kommission"), row.referenceName } });

    QTextBlockFormat body;
    body.setTopMargin(1);
    cursor.insertBlock(body);
    // Blanks around an empty sub-type are no part of the lens's name.
    cursor.insertText(row.texts.header.simplified(), charFormat(kBodyPoints + 3, true));

    // Nine points set a field of 19 characters ("F'v st.: -10.25 dpt") within its column.
    QTextCharFormat fixed = charFormat(kBodyPoints - 1, false);
    fixed.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fixed.setFontPointSize(kBodyPoints - 1);
    // The fields of a template line (between tabs) stand in columns: the group's caption as
    // a label, then four values.
    QTextBlockFormat fields = body;
    QList<QTextOption::Tab> stops;
    for (const qreal mm : { 22.0, 60.0, 98.0, 136.0 })
        stops.append(QTextOption::Tab(mm * dotsPerMm(), QTextOption::LeftTab));
    fields.setTabPositions(stops);
    for (const QString &text : row.texts.params) {
        for (const QString &line : text.split(u'\n')) {
            if (Text::trimmed(line).isEmpty())
                continue;
            cursor.insertBlock(fields);
            const qsizetype tab = line.indexOf(u'\t');
            if (tab > 0)
                cursor.insertText(line.left(tab), labelFormat());
            cursor.insertText(tab > 0 ? line.mid(tab) : line, fixed);
        }
    }
    if (!row.options.isEmpty()) {
        cursor.insertBlock(body);
        insertPairs(cursor, { { QStringLiteral("Optionen"), row.options } });
    }
    QTextBlockFormat terms = body;
    terms.setTopMargin(4);
    cursor.insertBlock(terms);
    insertPairs(cursor,
        { { QStringLiteral("Rückgabe"), row.exchange },
            { QStringLiteral("Liefertermin"),
                row.deliveryDate.isEmpty() ? QStringLiteral("normale Lieferung") : row.deliveryDate },
            { QStringLiteral("Anpasser"), row.fitter } });
    if (!row.notice.isEmpty()) {
        cursor.insertBlock(body);
        insertPairs(cursor, { { QStringLiteral("Bemerkung"), row.notice } });
    }
    cursor.movePosition(QTextCursor::End);
}

// An A4 page in the document's units (the layout's dots per inch), so that the form is
// paginated here and printed page for page as laid out.
void setA4Pages(QTextDocument &doc)
{
    const qreal perMm = dotsPerMm();
    doc.setPageSize(QSizeF(210 * perMm, 297 * perMm));
    QTextFrameFormat page = doc.rootFrame()->frameFormat();
    page.setLeftMargin(18 * perMm);
    page.setRightMargin(15 * perMm);
    page.setTopMargin(15 * perMm);
    page.setBottomMargin(15 * perMm);
    doc.rootFrame()->setFrameFormat(page);
}

// A position split over two pages is easily misread: one that would cross a page end
// starts on the next page instead.
void keepPositionsTogether(QTextDocument &doc)
{
    const qreal pageHeight = doc.pageSize().height();
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        if (qobject_cast<QTextTable *>(frame)) // the head
            continue;
        const QRectF box = layout->frameBoundingRect(frame);
        if (std::floor(box.top() / pageHeight) == std::floor((box.bottom() - 1) / pageHeight))
            continue;
        QTextFrameFormat format = frame->frameFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        frame->setFrameFormat(format);
    }
}

} // namespace

std::unique_ptr<QTextDocument> layoutOrderForm(
    const QList<PrintRow> &rows, const PrintParties &parties, const QDate &date)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(kBodyPoints);
    doc->setDefaultFont(font);
    setA4Pages(*doc);
    QTextCursor cursor(doc.get());
    insertHead(cursor, parties, date, rows.size());
    int number = 0;
    for (const PrintRow &row : rows)
        insertPosition(cursor, row, ++number);
    keepPositionsTogether(*doc);
    return doc;
}
