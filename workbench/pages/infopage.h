#pragma once

#include "services/workbenchservices.h"

#include <QWidget>

class QLabel;
class QPushButton;
class OrbaDatabase;
class QTextEdit;
class TXMLCatalog;

// Page "INFO": version and build, the maker's notice, and three buttons that write the
// catalog's data, the maker's contacts or a system overview into InfoEdit.
class InfoPage : public QWidget
{
    Q_OBJECT

public:
    explicit InfoPage(const WorkbenchServices &services, QWidget *parent = nullptr);
    QString infoText() const;

public slots:
    void showCatalogInfo(); // InfoCatalogBtn
    void showContactInfo(); // InfoContactBtn
    void showSystemInfo(); // InfoSystemBtn

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setLines(const QStringList &lines);

    const TXMLCatalog *m_catalog;
    OrbaDatabase *m_database;
    QLabel *m_versionLabel;
    QLabel *m_buildLabel;
    QLabel *m_noticeLabel;
    QLabel *m_companyLabel;
    QTextEdit *m_infoEdit;
};
