#pragma once

#include "services/workbenchservices.h"

#include <QWidget>

class DatabaseNotice;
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
    explicit FittersPage(const WorkbenchServices &services, QWidget *parent = nullptr);

    // Shows the fitter table of the services' database once it is open; detaching ends the
    // grid's query before the connection closes.
    void attachDatabase();
    void detachDatabase();

    // Re-reads the fitter list (the page's shown event).
    void reload();
    QStringList listedFitters() const;

public slots:
    void addFitter(); // "AddBtn": the text of FitterEdit
    void deleteFitter(); // "DeleteBtn": the selected row, without a question
    // A name edited in the grid; an empty one is refused as adding one is.
    bool renameFitter(qint64 id, const QString &name);

signals:
    // A fitter was added or deleted; the pick lists merge the table again.
    void fittersChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    WorkbenchServices m_services;
    QLineEdit *m_edit;
    QToolButton *m_addButton;
    QToolButton *m_deleteButton;
    QTableView *m_grid;
    QSqlTableModel *m_model = nullptr;
    DatabaseNotice *m_notice;
};
