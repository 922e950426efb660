#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextDocument;

// Where a finished print goes.
struct OutputChoice
{
    enum class Target
    {
        Cancel,
        Printer,
        Preview,
        PdfFile,
    };
    Target target = Target::Cancel;
    QString pdfPath; // for PdfFile

    static OutputChoice pdf(const QString &path) { return { Target::PdfFile, path }; }
};

// Asks where a print goes; the print runs through whatever answers (tests answer without a window).
using OutputChooser = std::function<OutputChoice()>;

// The print job's name on the printer and in the PDF.
inline constexpr auto kPrintJobName = u"ORBA-direct PRINT";

// Sends the document to the chosen target: the printer (after the printer dialog), the
// modal preview, or a PDF file. True only when something was printed or saved; a cancelled
// printer dialog or a preview closed without printing gives false. A PDF file is written
// beside its target and takes its place only when whole (FileReplacement), so a failed one
// leaves the old file as it was; in a folder that takes no new file nothing is written. When the output
// failed (rather than was cancelled) failure gets the sentence for the fitter: the file or printer and why.
bool outputDocument(const QTextDocument &doc, const OutputChoice &choice, QWidget *parent = nullptr,
    QString *failure = nullptr);

// "Output Options": printer, preview or PDF file (with its path), or cancel.
class OutputOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OutputOptionsDialog(QWidget *parent = nullptr);

    // The choice as the dialog shows it now (Cancel unless accepted). A PDF file named
    // without a folder goes to pdfFolder(); a name not ending in ".pdf" gets it. A name that
    // gives a folder rather than a file is refused on OK with a message.
    OutputChoice choice() const;
    void setPdfPath(const QString &path);

    // Where PDF files go unless a folder is given: the folder of the last PDF file chosen
    // while the program runs, at first the user's documents folder.
    static QString pdfFolder();

    // Runs the dialog modally and answers its choice.
    static OutputChoice ask(QWidget *parent);

    void accept() override;

private:
    void browse();
    void updateOk();

    QRadioButton *m_printer;
    QRadioButton *m_preview;
    QRadioButton *m_pdf;
    QLineEdit *m_path;
    QPushButton *m_ok;
};
