#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QWidget>

class MessageService;
class QComboBox;
class TVelmoEdit;

// One page of a WizardFrame. A page says which of the frame's buttons it shows and
// may refuse to be left: each leave hook returns false to keep the wizard where it is.
class WizardPage : public QWidget
{
    Q_OBJECT
public:
    enum class Button
    {
        Start = 0x1,
        Back = 0x2,
        Next = 0x4,
        Finish = 0x8,
        Cancel = 0x10,
        Help = 0x20
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    WizardPage(QString title, QString subtitle, Buttons buttons, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    Buttons buttons() const { return m_buttons; }

    // Called after the page became the current one; from is the page shown before
    // (-1 when there was none).
    virtual void enterPage(int from) { }
    // Called when the user leaves the page by a button; false stops the move.
    virtual bool leaveNext() { return true; }
    virtual bool leaveBack() { return true; }
    virtual bool leaveStart() { return true; }
    // "Finish" does not move: the page does its work and may stop the frame's signal.
    virtual bool finish() { return true; }

private:
    QString m_title;
    QString m_subtitle;
    Buttons m_buttons;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WizardPage::Buttons)

// The range message of an entry left out of its range: a beep, the message
// naming the entry (by its hint or its label's caption), then the entry emptied
// and focused again.
void reportOutOfRange(MessageService &messages, TVelmoEdit *edit, const QString &name);

// Replaces a list's items: the chosen item stays chosen when the new items hold it,
// and an editable list keeps the text typed into it.
void replaceItems(QComboBox *box, const QStringList &items);
