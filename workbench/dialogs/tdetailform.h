#pragma once

#include "order/orderposition.h"
#include "printing/printformat.h"
#include "services/workbenchservices.h"

#include <QDialog>
#include <QString>

class ElidedLabel;
class QLabel;
class QScrollArea;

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
    PrintFormatSet texts; // the print templates, filled and without leftover placeholders; lines
                          // of fields between tabs
    QString options;

    bool operator==(const PositionDetails &) const = default;
};

// The details of a position given as lines KEY=value (empty values left out), with the
// print templates of its type, sub-type and variant (whatever rows exist) filled as the
// printed form fills them, values as stored: the placeholders of blankNames (the position's
// columns) that have no line count as empty, so their fields are left out.
PositionDetails positionDetails(const OrderPosition &position, const QList<PrintFormatEntry> &formats,
    const QStringList &blankNames = {});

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
    // Fills the labels from the lines and the print templates of the database and fits the
    // dialog to them.
    void fill();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitToContent();

    WorkbenchServices m_services;
    OrderPosition m_position;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QWidget *m_buttons;
    ElidedLabel *m_commission;
    ElidedLabel *m_side;
    ElidedLabel *m_deliveryDate;
    ElidedLabel *m_fitter;
    ElidedLabel *m_exchange;
    ElidedLabel *m_status;
    QLabel *m_notice;
    ElidedLabel *m_texts[6];
    ElidedLabel *m_options;
};
