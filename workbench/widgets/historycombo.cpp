#include "widgets/historycombo.h"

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
