#pragma once

class QComboBox;
class QRect;
class QWidget;

// A combo box of the order page and its dialog: typing allowed, nothing typed is added
// to the list, placed at bounds and named for the tests and the tab order.
QComboBox *editableCombo(QWidget *parent, const char *name, const QRect &bounds);
