#pragma once

#include "order/orderposition.h"
#include "printing/printformat.h"
#include "services/workbenchservices.h"

#include <QDialog>
#include <QString>

class QLabel;

// What the detail view shows of one stored position.
struct PositionDetails
{
    QString commission = QStringLiteral("-");
    QString side = QStringLiteral("-");
    QString deliveryDate = QStringLiteral("Normal");
    QString fitter = QStringLiteral("-");
    QString exchange = QStringLiteral("m.R.");
    QString status = QStringLiteral("-");
    QString notice = QStringLiteral("-");
    PrintFormatSet texts; // the print templates, filled and without leftover placeholders
    QString options;

    bool operator==(const PositionDetails &) const = default;
};

// The details of a position given as lines KEY=value (empty values left out), with the
// print templates of its type, sub-type and variant (whatever rows exist).
PositionDetails positionDetails(const OrderPosition &position, const QList<PrintFormatEntry> &formats);

// "Details anzeigen": everything about one stored order position, read only.
class TDetailForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDetailForm(const WorkbenchServices &services, QWidget *parent = nullptr);

    // One column of the position; the key is kept upper-case, an empty value not at all.
    void AddDetailValue(const QString &key, const QString &value);
    // The lines kept so far.
    const OrderPosition &position() const { return m_position; }
    // Fills the labels from the lines and the print templates of the database.
    void fill();

protected:
    void showEvent(QShowEvent *event) override;

private:
    WorkbenchServices m_services;
    OrderPosition m_position;
    QLabel *m_commission;
    QLabel *m_side;
    QLabel *m_deliveryDate;
    QLabel *m_fitter;
    QLabel *m_exchange;
    QLabel *m_status;
    QLabel *m_notice;
    QLabel *m_texts[6];
    QLabel *m_options;
};
