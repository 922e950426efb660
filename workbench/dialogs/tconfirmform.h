#pragma once

#include <QDialog>

class QCheckBox;

// "Order-Confirm!": the optician accepts the terms of business before an online order.
// No buttons: ticking the box closes the dialog; the close box leaves it unticked.
class TConFirmForm : public QDialog
{
    Q_OBJECT

public:
    explicit TConFirmForm(QWidget *parent = nullptr);
    bool confirmed() const;
    QCheckBox *ConfirmCheckbox() const { return m_box; }

private:
    QCheckBox *m_box;
};
