#include "widgets/historycombo.h"

#include "text.h"

#include <QComboBox>
#include <QCompleter>

void useAsHistory(QComboBox *box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A case-sensitive completer also makes the box match the typed text with case when it
    // is left, so only an entry equal to it becomes current.
    QCompleter *completer = box->completer();
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
}

void rememberInHistory(QComboBox *box)
{
    const QString typed = box->currentText();
    const QString entry = Text::upperReadable(Text::trimmed(typed));
    if (box->findText(entry, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        box->addItem(entry);
        box->setEditText(typed); // adding a first item would select it
    }
}
