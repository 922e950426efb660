#pragma once

#include "catalog/catalogrecords.h"
#include "services/workbenchservices.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QScrollArea;

// One text of the delivery-range table: its place in the scroll box and its name.
struct RangeLabel
{
    QString name; // "LAB_0" + running number from 1
    QString text;
    int left = 0;
    int top = 0;

    bool operator==(const RangeLabel &) const = default;
};

// The delivery-range table of a lens type: per variation its delivery type, then one row per
// parameter with its display name, its range ("von min  bis  max") or list of values, and
// for ranges the step. Variations are set apart by one empty row.
QList<RangeLabel> deliveryRangeLabels(const TContactLensType &type);

// How a parameter's short field name is shown ("dg" as "Durchmesser"); unknown names upper-cased.
QString ParamDisplayName(const QString &datField);

// Shows the delivery ranges of a catalog type modally; nothing when the catalog lacks it.
void showDeliveryRanges(const WorkbenchServices &services, QWidget *parent, const QString &typeName);

// "Produktinformation": the delivery ranges of one lens type of the catalog, read only.
class TInfoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInfoForm(const WorkbenchServices &services, QWidget *parent = nullptr);

    void setClType(const QString &caption);
    // Shows the ranges of this type; the labels of an earlier type go first.
    void setParams(const TContactLensType &type);
    // Looks the type up in the catalog (by type name, else by article name) and shows it
    // under that caption; false, showing nothing new, when the catalog has no such type.
    bool setLensType(const QString &name);

    QLabel *ClTypeLabel() const { return m_typeLabel; }
    QScrollArea *ScrollBox() const { return m_scrollBox; }
    // The labels made for the current type, in the order made.
    QList<QLabel *> rangeLabels() const { return m_labels; }

public slots:
    void done(int result) override;

private:
    void clearLabels();

    WorkbenchServices m_services;
    QLabel *m_typeLabel;
    QScrollArea *m_scrollBox;
    QWidget *m_rangePanel;
    QList<QLabel *> m_labels;
};
