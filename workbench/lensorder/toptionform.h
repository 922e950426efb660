#pragma once

#include "catalog/catalogrecords.h"
#include "lensorder/optiondialogrules.h"
#include "lensorder/orderoptions.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class TVelmoEdit;

// "Zusatzausführungen": the values of one optional design feature, up to three
// rows, each a free input or a list. "Hinzufügen" hands the option over as a
// structured value (chosenOption()).
class TOptionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionForm(QWidget *parent = nullptr);

    // Sets the dialog up for option; a diameter limit above 0.01 bounds the free inputs.
    void setOption(const TOptions &option, double diameterLimit);

    bool doInsert() const { return m_doInsert; }
    ChosenOption chosenOption() const;

    // The texts of the shown rows, in row order.
    QStringList rowTexts() const;

    void save();
    void cancel();

private:
    void updateSaveButton();

    QLabel *m_name;
    QLabel *m_description;
    QList<QLabel *> m_rowLabels;
    QList<TVelmoEdit *> m_edits;
    QList<QComboBox *> m_lists;
    QPushButton *m_save;
    QPushButton *m_close;
    TOptions m_option;
    QList<OptionDialogRow> m_rows;
    bool m_doInsert = false;
};
