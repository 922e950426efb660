#pragma once

#include "dialogs/tltvform.h"
#include "pages/fitterpicklist.h"
#include "services/workbenchservices.h"

#include <QWidget>

#include <functional>

class DatabaseNotice;
class OrderItemsModel;
class QComboBox;
class QDialog;
class QMenu;
class QTableView;
class QToolButton;
class TBemForm;

// Page "Bestellliste": the open or the done order positions in a grid. The commission,
// side, sub-type, fitter and remark cells and the active check box are edited in place;
// the context menu edits commission, remark and delivery date through dialogs, deletes
// positions and asks for a position's details ("Bestellung duplizieren" is shown, disabled).
// The status box always names what the grid lists. The top tool buttons hand the fax
// print, the online order and the report to the main window.
class OrderListPage : public QWidget
{
    Q_OBJECT

public:
    // Runs a modal dialog and returns its result; tests drive the dialog instead.
    using DialogRunner = std::function<int(QDialog &)>;

    explicit OrderListPage(const WorkbenchServices &services, QWidget *parent = nullptr);
    ~OrderListPage() override;

    // Lists the positions of the services' database once it is open; detaching ends the
    // grid's query before the connection closes.
    void attachDatabase();
    void detachDatabase();
    void setDialogRunner(DialogRunner runner);
    void setToday(TLTVForm::Today today) { m_today = std::move(today); }

    // The page's shown event: the open positions, the status box no longer on the done ones.
    void showOpenPositions();
    // The open or the done positions; a box on the other entry follows.
    void showPositions(bool done);
    // After a print: the status box on entry 0 with the open or 1 with the done positions.
    void showPrintedPositions(bool done);
    // Merges the fitters of the database into the "Anpasser" pick list.
    void refreshFitterPickList();
    void mergeFitters(const QStringList &names) { m_fitters.merge(names); }
    QStringList fitterPickList() const { return m_fitters.items(); }

    QComboBox *statusBox() const { return m_statusBox; }
    QToolButton *mailOrderButton() const { return m_mailButton; }
    QTableView *grid() const { return m_grid; }
    OrderItemsModel *model() const { return m_model; }
    QMenu *contextMenu() const { return m_menu; }
    // The ID of the grid's current position; -1 without one.
    qint64 currentId() const;
    bool selectId(qint64 id);

public slots:
    void editCommission();
    void editRemark();
    void deletePosition();
    void changeDeliveryDate();
    void showDetails();

signals:
    void printOrderRequested(); // "Bestellung per Fax"
    void mailOrderRequested(); // "Online-Bestellung"
    void orderReportRequested(); // "erledigte Bestellungen ausdrucken!"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutColumns();
    void fitColumns();
    void editText(const QString &column, const QString &prompt);
    void reselect(qint64 id);
    // The German sentence on screen, the database's reason in the log.
    void storageFailed(const QString &reason);

    WorkbenchServices m_services;
    OrderItemsModel *m_model = nullptr;
    DialogRunner m_runDialog;
    TLTVForm::Today m_today;
    FitterPickList m_fitters;
    TBemForm *m_bemForm;
    QComboBox *m_statusBox;
    QToolButton *m_mailButton;
    QTableView *m_grid;
    QMenu *m_menu;
    DatabaseNotice *m_notice;
    // The shown columns in display order: their width when there is room, and their title's.
    struct ColumnWidth
    {
        int logical;
        int designed;
        int title;
    };
    QList<ColumnWidth> m_columnWidths;
};
