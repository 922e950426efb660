/*
 * Holds a wizard page's title, subtitle and button set, and provides two helpers the pages share:
 * the out-of-range report for a numeric entry, and item replacement for a combo box that keeps the
 * current choice.
 */
#include "wizards/wizardpage.h"

#include "numbers.h"
#include "services/messageservice.h"
#include "widgets/tvelmoedit.h"

#include <QApplication>
#include <QComboBox>

WizardPage::WizardPage(QString title, QString subtitle, Buttons buttons, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_buttons(buttons)
{ }

void reportOutOfRange(MessageService &messages, TVelmoEdit *edit, const QString &name)
{
    QApplication::beep();
    // Numbers::format fills %s with the entry's name and the two %f with the edit's minimum and
    // maximum.
    messages.show(MessageService::Icon::Error,
        Numbers::format(QStringLiteral("Eingabewert für [%s] nicht im zulässigen Bereich von [%f bis "
                                       "%f]\n\rEingabewerte bitte korrigieren!..."),
            { name, edit->minValue(), edit->maxValue() }));
    edit->clear();
    edit->setFocus(Qt::OtherFocusReason);
}

void replaceItems(QComboBox *box, const QStringList &items)
{
    // The text is read before clear(), which would otherwise lose it.
    const QString current = box->currentText();
    box->clear();
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(current);
    else
        box->setCurrentIndex(box->findText(current));
}
