/*
 * Benchmarks a full order-list print of kPositions positions against Qt alone printing the
 * finished form to PDF. main fills a scratch database in a temporary folder and builds the
 * finished form once through PrintStore, makePrintRow and layoutOrderForm. It keeps that form's
 * HTML and plain text in Setup and only then runs the benchmarks, which reach that state through
 * g_setup. All three benchmarks write the same PDF file.
 */
#include "data/orbadatabase.h"
#include "printing/printjob.h"
#include "printing/printlayout.h"
#include "printing/printstore.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPositions = 100;

// dir is declared first so it is destroyed after db, whose file lies inside it; g_setup points at
// main's local instance and is valid only while main runs.
struct Setup
{
    QTemporaryDir dir;
    OrbaDatabase db { QStringLiteral("bench") };
    QString pdfPath;
    QString finishedHtml;
    QString finishedText;
};
Setup *g_setup = nullptr;

// Two decimals for the four numeric fields, matched without case, and no fixed count for any
// other; the print job and main's finished form share this rule.
const FieldDigits kDigits = [](const QString &name) -> std::optional<int> {
    for (const char *numeric : { "RadiusBasecurve", "Diameter", "Sphere", "Cylinder" }) {
        if (name.compare(QLatin1String(numeric), Qt::CaseInsensitive) == 0)
            return 2;
    }
    return std::nullopt;
};

// Values cycle with i so the positions differ: i = 13 gives TYP Fluorat 60 (30 + 1 * 30),
// RadiusBasecurve 7.65 (7.5 + 3 * 0.05), Sphere -1.25 (5 * 0.25) and SIDE Links.
QStringList positionLines(int i)
{
    return { QStringLiteral("TYP=Fluorat %1").arg(30 + i % 3 * 30), QStringLiteral("UTYP=BT"),
        QStringLiteral("VARIANTE=Standard"), QStringLiteral("MAT=Fluorat 30"), QStringLiteral("COLOR=grün"),
        QStringLiteral("RadiusBasecurve=%1").arg(7.5 + i % 10 * 0.05), QStringLiteral("Diameter=9.6"),
        QStringLiteral("Sphere=-%1").arg(i % 8 * 0.25), QStringLiteral("Cylinder=-1.25"),
        QStringLiteral("AxisCylinder=%1").arg(i % 180),
        QStringLiteral("SIDE=%1").arg(i % 2 ? "Links" : "Rechts"), QStringLiteral("EXCHANGE=%1").arg(i % 2),
        QStringLiteral("REFERENCENAME=Kundin O´Brien %1").arg(i), QStringLiteral("FITTER=Jürgen"),
        QStringLiteral("JunctionDesign=weich"), QStringLiteral("BorderLineType=b"),
        QStringLiteral("BorderLineAngle=30") };
}

void printToPdf(const QTextDocument &doc, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(QString::fromUtf16(kPrintJobName));
    doc.print(&printer);
}

// The whole order-list print: scratch rows, templates, placeholders, form, PDF.
void BM_OrderListPrint(benchmark::State &state)
{
    PrintJob::Services s;
    s.database = &g_setup->db;
    s.digits = kDigits;
    s.chooseOutput = [] { return OutputChoice::pdf(g_setup->pdfPath); };
    s.markFaxed = [](const QStringList &) { return true; }; // keep the positions open for the next round
    PrintJob job(s);
    // The job is built once and every print goes to the shared PDF path; each iteration prints the
    // whole list, and any outcome but Printed marks the run as failed.
    for (auto _ : state) {
        if (job.printOrderList(false) != PrintJob::Outcome::Printed)
            state.SkipWithError("print failed");
    }
}

// Qt alone printing the finished form, given as its rich text.
void BM_FinishedFormPdf(benchmark::State &state)
{
    for (auto _ : state) {
        // A new document each round, so parsing the HTML is part of the measured time.
        QTextDocument doc;
        doc.setHtml(g_setup->finishedHtml);
        printToPdf(doc, g_setup->pdfPath);
    }
}

// Qt alone printing the form's plain text.
void BM_FinishedPlainTextPdf(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument doc;
        doc.setPlainText(g_setup->finishedText);
        printToPdf(doc, g_setup->pdfPath);
    }
}

// Wall-clock time over at least two seconds, since writing the PDF waits on the file system as
// well as the CPU.
BENCHMARK(BM_OrderListPrint)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FinishedFormPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FinishedPlainTextPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the benchmark run without a display; a platform the caller
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Setup setup;
    g_setup = &setup;
    setup.pdfPath = setup.dir.filePath(QStringLiteral("bench.pdf"));
    if (!setup.db.open(setup.dir.filePath(QStringLiteral("OrbA.db")))) {
        std::fprintf(stderr, "printing_bench: %s\n", qPrintable(setup.db.errorText()));
        return 1;
    }
    for (int i = 0; i < kPositions; ++i)
        setup.db.positions().insertOrderItem(
            OrderPosition(positionLines(i)), QStringLiteral("bench"), QStringLiteral("K-1"));

    // The finished form, made the same way the print makes it.
    PrintStore store(setup.db);
    const QList<PrintFormatEntry> formats = store.printFormats();
    QList<PrintRow> rows;
    // Each stored position must yield a row here, since makePrintRow's result is dereferenced
    // directly.
    for (const PrintStore::Position &p : store.positions(false))
        rows.append(*makePrintRow(p.lines, PrintKind::OrderList, formats, kDigits));
    const auto form = layoutOrderForm(rows, store.parties({}), QDate::currentDate());
    setup.finishedHtml = form->toHtml();
    setup.finishedText = form->toPlainText();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
