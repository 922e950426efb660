#pragma once

#include "catalogorder/catalogorderrules.h"
#include "services/workbenchservices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class TOrbaDataObj;
class TVelmoEdit;

// "Zusätzliche Bestellangaben:": eye side, exchange, commission, notice and fitter of the
// position being added, stored into the order value store. An ordinary dialog in the window
// manager's frame, so it stands where the window system and assistive tools say it does.
// It has no cancel: it closes only through "Übernehmen", so neither Escape nor a close
// request (the frame's close button, Alt+F4) ends it. Nor does it go out of sight: a window
// manager that minimises it anyway takes its main window along, so a minimise of either
// is undone while it is up. A commission name not yet known is remembered in the database
// when it closes.
class TPreOrderForm : public QDialog
{
    Q_OBJECT

public:
    TPreOrderForm(const WorkbenchServices &services, TOrbaDataObj &store, QWidget *parent = nullptr);

    // The dialog's data as the fitter left them.
    PreOrderDetails details() const;
    // Stores the data into the value store; 0 on success, -1 on failure.
    int StoreOrderDetails();
    // "Übernehmen".
    void AddBtnClick();

    QComboBox *commissionBox() const { return m_commission; }
    QComboBox *fitterBox() const { return m_fitter; }

public slots:
    void reject() override; // Escape: the dialog has no cancel

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void undoMinimise();
    void LoadFitters();
    void LoadKommissions();
    void FormClose();

    WorkbenchServices m_services;
    TOrbaDataObj &m_store;
    QString m_newKommissionName;
    bool m_taken = false;

    QRadioButton *m_eyeRight = nullptr;
    QRadioButton *m_eyeLeft = nullptr;
    QComboBox *m_commission = nullptr;
    QDateEdit *m_datePicker = nullptr;
    TVelmoEdit *m_notice = nullptr;
    QComboBox *m_fitter = nullptr;
    QCheckBox *m_exchange = nullptr;
};
