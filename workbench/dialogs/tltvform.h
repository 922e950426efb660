#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;

// "Liefertermin ändern": normal delivery (empty LTV), urgent (today + 3 days) or a chosen
// date no earlier than today + 3 days. LTV is a date text "dd.MM.yyyy" or empty.
class TLTVForm : public QDialog
{
    Q_OBJECT

public:
    using Today = std::function<QDate()>;
    enum Choice
    {
        Normal = 0,
        Urgent = 1,
        Chosen = 2
    };

    explicit TLTVForm(QWidget *parent = nullptr, Today today = {});

    QString LTV() const { return m_ltv; }
    void setLTV(const QString &text);

    QComboBox *LTVBox() const { return m_box; }
    QDateEdit *LTVDatePicker() const { return m_picker; }
    QLabel *DateLabel() const { return m_dateLabel; }

public slots:
    void change(); // "Ändern"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choiceChanged(int index);

    Today m_today;
    QString m_ltv;
    QComboBox *m_box;
    QLabel *m_dateLabel;
    QLabel *m_pickerLabel;
    QDateEdit *m_picker;
};
