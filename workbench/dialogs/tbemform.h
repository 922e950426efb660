#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

// "Eingabe von Zusatzinformationen": edits one free text of a position (commission or
// remark). "Übernehmen" takes a non-empty text, "Löschen" an empty one, " Abbrechen" and
// the close box change nothing (Overwrite false).
class TBemForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBemForm(QWidget *parent = nullptr);

    bool Overwrite() const { return m_overwrite; }
    QString Bemerkung() const { return m_text; }
    void setBemerkung(const QString &text);
    QLabel *Label1() const { return m_prompt; }
    void setPrompt(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();

    bool m_overwrite = false;
    QString m_text;
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QToolButton *m_takeButton;
    QToolButton *m_deleteButton;
};
