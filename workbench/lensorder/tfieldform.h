#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/missingvalues.h"

#include <QDialog>

class MessageService;
class QLabel;
class QPushButton;
class TVelmoEdit;

// "Eingabe fehlender Daten": one lens parameter the calculation left without
// a value, asked for before the lens goes on the order list.
class TFieldForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFieldForm(MessageService &messages, QWidget *parent = nullptr);

    void setupInputField(const TDataFields &field);

    // True after "Speichern" with a value; the value as shown.
    bool doSave() const { return m_doSave; }
    QString value() const;

    void save();
    void cancel();

private:
    void inputExited();

    MessageService &m_messages;
    QLabel *m_name;
    TVelmoEdit *m_input;
    QPushButton *m_save;
    MissingValueInput m_setup;
    bool m_doSave = false;
};
