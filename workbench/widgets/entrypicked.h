#pragma once

#include <functional>

class QComboBox;
class QObject;

// Runs picked with the entry the user picks from the box's list (its activation), once the
// input that picked it has been handled. Picked from the list by keyboard, the box hands
// out the choice while the list still handles its Enter; a modal dialog opened right there
// would run inside that key and the key would reach the closed list after the dialog.
// Activations that come before picked has run, or while it runs (a dialog is up), are
// the same pick: the handler runs once until the user picks again.
void onEntryPicked(QComboBox *box, QObject *context, std::function<void(int index)> picked);
