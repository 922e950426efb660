#pragma once

#include "data/orbadatabase.h"
#include "services/workbenchservices.h"

#include <QWidget>

class DatabaseNotice;
class QComboBox;
class QLineEdit;
class QPushButton;

// Page "Einstellungen": the optician's master data (table `client`, first row). The edits
// show what was last loaded or typed; only "Speichern" writes them.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(const WorkbenchServices &services, QWidget *parent = nullptr);

    // Loads the stored master data into the edits (replacing anything typed) and tests them:
    // 0 complete, 2 name empty with a client number, 3 both empty, -1 table not readable
    // (the edits then keep their texts).
    int loadClientData();
    static int testResult(const ClientData &data);

    // The edits' texts as they stand.
    ClientData clientData() const;
    void setClientData(const ClientData &data);
    QString clientId() const;
    QString responseMail() const;

    // Why "Speichern" refused the reply address.
    static inline const QString kInvalidResponseMail = QStringLiteral(
        "Die Daten konnten nicht übernommen werden!\n\rDie E-Mailadresse ist ungültig: Bitte geben Sie genau "
        "eine Adresse wie name@praxis.de ein (ohne Leerzeichen, Umlaute, Klammern oder Kommas) oder lassen "
        "Sie das Feld leer.");

public slots:
    // "Speichern": stores the nine texts unchanged and says whether that worked; a reply
    // address that the online order would refuse is not stored.
    void save();

private:
    QLineEdit *addEdit(const QString &name);

    WorkbenchServices m_services;
    QLineEdit *m_clientName;
    QLineEdit *m_street;
    QLineEdit *m_city;
    QComboBox *m_country;
    QLineEdit *m_zip;
    QLineEdit *m_clientId;
    QLineEdit *m_fax;
    QLineEdit *m_phone;
    QLineEdit *m_responseMail;
    QPushButton *m_saveButton;
    DatabaseNotice *m_notice;
};
