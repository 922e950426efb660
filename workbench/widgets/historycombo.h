#pragma once

class QComboBox;

// Makes an editable combo box whose list is a history of texts entered before (the
// commission boxes). Qt's own completion matches without regard to case and, when the box
// is left, puts the entry matched so in place of the typed text ("Weber, Anna" became
// "WEBER, ANNA"), or completes a typed text to a longer entry. Here the entries that begin
// with the typed text, in its case, are offered in a list below the box; the text stays as
// typed unless an entry is chosen from a list. Nothing typed joins the list by itself.
void useAsHistory(QComboBox *box);
// Adds the box's text, trimmed and in capitals, to its history unless it is there already;
// the box keeps the text as typed.
void rememberInHistory(QComboBox *box);
