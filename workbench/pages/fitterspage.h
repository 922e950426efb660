#pragma once

#include <QWidget>

class LogFile;
class OrbaDatabase;
class QLineEdit;
class QSqlTableModel;
class QTableView;
class QToolButton;

// Page "ANPASSER": the practice's fitters (table `anpassd`), added by name, deleted by
// selection and renamed in place in the grid.
class FittersPage : public QWidget
{
    Q_OBJECT

public:
    explicit FittersPage(QWidget *parent = nullptr);

    void setDatabase(OrbaDatabase *database);
    void setLog(LogFile *log) { m_log = log; }

    // Re-reads the fitter list (the page's shown event).
    void reload();
    QStringList listedFitters() const;

public slots:
    void addFitter(); // "AddBtn": the text of FitterEdit
    void deleteFitter(); // "DeleteBtn": the selected row, without a question

signals:
    // A fitter was added or deleted; the pick lists merge the table again.
    void fittersChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    OrbaDatabase *m_database = nullptr;
    LogFile *m_log = nullptr;
    QLineEdit *m_edit;
    QToolButton *m_addButton;
    QToolButton *m_deleteButton;
    QTableView *m_grid;
    QSqlTableModel *m_model = nullptr;
};
