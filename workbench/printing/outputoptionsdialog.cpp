#include "printing/outputoptionsdialog.h"

#include "services/filereplacement.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/plainfiledialog.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The folder of the last PDF file chosen in this run; empty before the first.
QString &lastPdfFolder()
{
    static QString folder;
    return folder;
}

// A typed PDF name as a path: in pdfFolder() unless it names a folder.
QString typedPath(const QString &typed)
{
    const QString name = Text::trim(typed);
    if (name.isEmpty())
        return {};
    return QDir(OutputOptionsDialog::pdfFolder()).absoluteFilePath(QDir::fromNativeSeparators(name));
}

// The file a typed PDF name stands for, ending in ".pdf", which any other name gets appended
// ("Bestellung 13.12.2026", "Liste.txt").
QString pdfFilePath(const QString &typed)
{
    QString path = typedPath(typed);
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return QDir::cleanPath(path);
}

// A typed name that gives no file name: a folder that exists, any name ending in a separator,
// or one whose PDF file would be a folder ("<folder>/.pdf" is no name for a form).
bool namesFolder(const QString &typed)
{
    const QString path = typedPath(typed);
    return path.endsWith(u'/') || QFileInfo(path).isDir() || QFileInfo(pdfFilePath(typed)).isDir();
}

QString pdfNotWritten(const QString &path, const QString &why)
{
    return QStringLiteral("Die PDF-Datei „%1“ wurde nicht geschrieben:\n\r%2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString printNotStarted(const QPrinter &printer)
{
    const QString target = printer.outputFileName().isEmpty()
        ? printer.printerName()
        : QDir::toNativeSeparators(printer.outputFileName());
    return QStringLiteral("Der Druck auf „%1“ konnte nicht gestartet werden.").arg(target);
}

void preparePrinter(QPrinter &printer)
{
    printer.setDocName(QString::fromUtf16(kPrintJobName));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The form brings its own page margins.
    printer.setFullPage(true);
}

// Prints the paginated form page by page as laid out, each page with "Seite n von m" in
// its bottom margin; the printer dialog's page range is honoured. False when the print did
// not start or did not end.
bool printPages(const QTextDocument &doc, QPagedPaintDevice *printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QSizeF page = doc.pageSize();
    const int pages = doc.pageCount();
    const qreal scale = printer->width() / page.width();
    // The form is laid out on A4.
    const qreal perMm = page.width() / QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width();
    QFont footer = doc.defaultFont();
    footer.setPixelSize(qRound(8 * 25.4 / 72 * perMm)); // 8 pt
    const QPageRanges ranges = printer->pageRanges();
    bool first = true;
    for (int i = 0; i < pages; ++i) {
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        if (!first)
            printer->newPage();
        first = false;
        painter.save();
        painter.scale(scale, scale);
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footer);
        painter.setPen(Qt::darkGray);
        const QRectF margin(0, page.height() - 12 * perMm, page.width() - 15 * perMm, 6 * perMm);
        painter.drawText(margin, Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages));
        painter.restore();
    }
    return painter.end();
}

// The form into a PDF file. It is made whole in memory first, so every byte that reaches the
// disk goes through the one checked replacement of the file.
bool writePdf(const QTextDocument &doc, const QString &path, QString *failure)
{
    QBuffer form;
    form.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&form);
        pdf.setTitle(QString::fromUtf16(kPrintJobName));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The form brings its own page margins.
        pdf.setPageMargins(QMarginsF());
        if (!printPages(doc, &pdf)) {
            if (failure)
                *failure = pdfNotWritten(path, QStringLiteral("Das Formular konnte nicht erstellt werden."));
            return false;
        }
    }
    QString why;
    if (FileReplacement::write(path, form.data(), &why))
        return true;
    if (failure)
        *failure = pdfNotWritten(path, why);
    return false;
}

} // namespace

bool outputDocument(const QTextDocument &doc, const OutputChoice &choice, QWidget *parent, QString *failure)
{
    using Target = OutputChoice::Target;
    switch (choice.target) {
    case Target::PdfFile:
        return !choice.pdfPath.isEmpty() && writePdf(doc, choice.pdfPath, failure);
    case Target::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printPages(doc, &printer))
            return true;
        if (failure)
            *failure = printNotStarted(printer);
        return false;
    }
    case Target::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        preparePrinter(printer);
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("Report Preview"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&doc](QPrinter *target) { printPages(doc, target); });
        // The preview accepts only when its print or save went through.
        return preview.exec() == QDialog::Accepted;
    }
    case Target::Cancel:
        break;
    }
    return false;
}

OutputOptionsDialog::OutputOptionsDialog(QWidget *parent)
    : QDialog(parent)
    , m_printer(new QRadioButton(QStringLiteral("Drucker"), this))
    , m_preview(new QRadioButton(QStringLiteral("Vorschau"), this))
    , m_pdf(new QRadioButton(QStringLiteral("PDF-Datei"), this))
    , m_path(new QLineEdit(this))
{
    setObjectName(QStringLiteral("OutputOptions"));
    setWindowTitle(QStringLiteral("Output Options"));
    m_printer->setChecked(true);
    m_path->setObjectName(QStringLiteral("PdfPath"));
    // Room for a path of some length.
    m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * 60);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    auto *pathRow = new QHBoxLayout;
    pathRow->setContentsMargins(20, 0, 0, 0);
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_printer);
    layout->addWidget(m_preview);
    layout->addWidget(m_pdf);
    layout->addLayout(pathRow);
    layout->addWidget(buttons);
    // The window manager writes the title in its own, often larger font, beside the window's
    // icon and its buttons; the title must not be cut.
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setMinimumWidth(qMax(layout->sizeHint().width(),
        QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 5 * qMax(titleBar, 24)));

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QToolButton::clicked, this, &OutputOptionsDialog::browse);
    for (QRadioButton *b : { m_printer, m_preview, m_pdf })
        connect(b, &QRadioButton::toggled, this, &OutputOptionsDialog::updateOk);
    connect(m_path, &QLineEdit::textChanged, this, &OutputOptionsDialog::updateOk);
    updateOk();
}

OutputChoice OutputOptionsDialog::choice() const
{
    using Target = OutputChoice::Target;
    if (result() != QDialog::Accepted)
        return {};
    if (m_pdf->isChecked())
        return OutputChoice::pdf(pdfFilePath(m_path->text()));
    return { m_preview->isChecked() ? Target::Preview : Target::Printer, {} };
}

void OutputOptionsDialog::setPdfPath(const QString &path)
{
    m_path->setText(path);
}

QString OutputOptionsDialog::pdfFolder()
{
    if (!lastPdfFolder().isEmpty())
        return lastPdfFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void OutputOptionsDialog::accept()
{
    if (m_pdf->isChecked() && namesFolder(m_path->text())) {
        MessageService::instance().show(MessageService::Icon::Error,
            tr("„%1“ ist ein Ordner.\n\rBitte geben Sie einen Dateinamen für die PDF-Datei an!...")
                .arg(QDir::toNativeSeparators(typedPath(m_path->text()))));
        m_path->setFocus();
        return;
    }
    QDialog::accept();
    const OutputChoice chosen = choice();
    if (chosen.target == OutputChoice::Target::PdfFile)
        lastPdfFolder() = QFileInfo(chosen.pdfPath).absolutePath();
}

OutputChoice OutputOptionsDialog::ask(QWidget *parent)
{
    OutputOptionsDialog dialog(parent);
    dialog.exec();
    return dialog.choice();
}

void OutputOptionsDialog::browse()
{
    const QString typed = pdfFilePath(m_path->text());
    const QString path = PlainFileDialog::saveFileName(this, QStringLiteral("PDF-Datei"),
        typed.isEmpty() ? pdfFolder() : typed, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    m_path->setText(path);
    m_pdf->setChecked(true);
}

void OutputOptionsDialog::updateOk()
{
    // A PDF needs a file to go to.
    m_path->setEnabled(m_pdf->isChecked());
    m_ok->setEnabled(!m_pdf->isChecked() || !Text::trim(m_path->text()).isEmpty());
}
