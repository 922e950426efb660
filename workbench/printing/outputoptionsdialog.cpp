#include "outputoptionsdialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void preparePrinter(QPrinter &printer)
{
    printer.setDocName(QString::fromUtf16(kPrintJobName));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The form brings its own page margins.
    printer.setFullPage(true);
}

} // namespace

bool outputDocument(const QTextDocument &doc, const OutputChoice &choice, QWidget *parent)
{
    using Target = OutputChoice::Target;
    if (choice.target == Target::Cancel)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    switch (choice.target) {
    case Target::PdfFile: {
        if (choice.pdfPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.pdfPath);
        doc.print(&printer);
        const QFileInfo written(choice.pdfPath);
        return written.exists() && written.size() > 0;
    }
    case Target::Printer: {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        doc.print(&printer);
        return true;
    }
    case Target::Preview: {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("Report Preview"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&doc](QPrinter *target) { doc.print(target); });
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
    setWindowTitle(QStringLiteral("Output Options"));
    m_printer->setChecked(true);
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
        return OutputChoice::pdf(m_path->text().trimmed());
    return { m_preview->isChecked() ? Target::Preview : Target::Printer, {} };
}

void OutputOptionsDialog::setPdfPath(const QString &path)
{
    m_path->setText(path);
}

OutputChoice OutputOptionsDialog::ask(QWidget *parent)
{
    OutputOptionsDialog dialog(parent);
    dialog.exec();
    return dialog.choice();
}

void OutputOptionsDialog::browse()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("PDF-Datei"), m_path->text(), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    m_path->setText(path);
    m_pdf->setChecked(true);
}

void OutputOptionsDialog::updateOk()
{
    // A PDF needs a file to go to.
    m_path->setEnabled(m_pdf->isChecked());
    m_ok->setEnabled(!m_pdf->isChecked() || !m_path->text().trimmed().isEmpty());
}
