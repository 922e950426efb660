#include "pages/infopage.h"

#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "services/fileversion.h"
#include "services/programtitle.h"
#include "services/systeminfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The maker's contact data as the contact button lists them.
struct MakerContact
{
    QString street = QStringLiteral("Brunnenstraße 12");
    QString town = QStringLiteral("75175 Pforzheim");
    QString phone = QStringLiteral("+49 (0)7231 4470-0");
    QString fax = QStringLiteral("+49 (0)7231 4470-99");
    QString mail = QStringLiteral("info@velmo-linsen.de");
    QString contacts = QStringLiteral("Frau Kerstin Albrecht, Herr Jonas Reuter");
    QString supportPhone = QStringLiteral("+49 (0)7231 4470-20");
};

} // namespace

InfoPage::InfoPage(const WorkbenchServices &services, QWidget *parent)
    : QWidget(parent)
    , m_catalog(services.catalog)
{
    setObjectName(QStringLiteral("INFO"));

    auto *title = new QLabel(ProgramTitle::name(), this);
    QFont titleFont(QStringLiteral("Tahoma"), 12);
    titleFont.setBold(true);
    title->setFont(titleFont);

    QFont bold = font();
    bold.setBold(true);
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("Versionlabel"));
    m_versionLabel->setFont(bold);
    m_buildLabel = new QLabel(this);
    m_buildLabel->setObjectName(QStringLiteral("BuildLabel"));
    m_buildLabel->setFont(bold);
    m_noticeLabel = new QLabel(this);
    m_noticeLabel->setWordWrap(true);
    m_companyLabel = new QLabel(this);
    m_companyLabel->setObjectName(QStringLiteral("CompanyLabel"));

    auto *catalogButton = new QPushButton(tr("Informationen zum Katalog"), this);
    catalogButton->setObjectName(QStringLiteral("InfoCatalogBtn"));
    auto *systemButton = new QPushButton(tr("Informationen zum System"), this);
    systemButton->setObjectName(QStringLiteral("InfoSystemBtn"));
    auto *contactButton = new QPushButton(tr("Ansprechpartner bei Velmo"), this);
    contactButton->setObjectName(QStringLiteral("InfoContactBtn"));
    connect(catalogButton, &QPushButton::clicked, this, &InfoPage::showCatalogInfo);
    connect(systemButton, &QPushButton::clicked, this, &InfoPage::showSystemInfo);
    connect(contactButton, &QPushButton::clicked, this, &InfoPage::showContactInfo);

    m_infoEdit = new QTextEdit(this);
    m_infoEdit->setObjectName(QStringLiteral("InfoEdit"));
    m_infoEdit->setReadOnly(true);
    m_infoEdit->setFrameShape(QFrame::NoFrame);
    m_infoEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_infoEdit->setAutoFillBackground(true);
    QPalette p = m_infoEdit->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_infoEdit->setPalette(p);

    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(m_versionLabel);
    versionRow->addSpacing(24);
    versionRow->addWidget(m_buildLabel);
    versionRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(catalogButton);
    buttons->addWidget(systemButton);
    buttons->addWidget(contactButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(title);
    layout->addLayout(versionRow);
    layout->addSpacing(8);
    layout->addWidget(m_noticeLabel);
    layout->addWidget(m_companyLabel);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addWidget(m_infoEdit, 1);
}

void InfoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_versionLabel->setText(QStringLiteral("Version ") + GetFileVersionText());
    m_noticeLabel->setText(tr("ORBA-direct wird Ihnen zur Berechnung und Bestellung von Kontaktlinsen "
                              "zur Verfügung gestellt von:"));
    m_companyLabel->setText(CatalogConfig::makerName());
    m_buildLabel->setText(QStringLiteral("Build ") + GetBuildDateText());
    m_infoEdit->clear();
}

QString InfoPage::infoText() const
{
    return m_infoEdit->toPlainText();
}

void InfoPage::setLines(const QStringList &lines)
{
    // Label and value lines ("Katalogname<tab>: ...") line up at one tab stop behind the
    // widest label.
    const QFontMetricsF metrics(m_infoEdit->font());
    qreal widest = 0;
    for (const QString &line : lines)
        if (const qsizetype tab = line.indexOf(QLatin1Char('\t')); tab >= 0)
            widest = qMax(widest, metrics.horizontalAdvance(line.left(tab)));
    m_infoEdit->setTabStopDistance(widest + metrics.horizontalAdvance(QStringLiteral("  ")));
    m_infoEdit->clear();
    m_infoEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

void InfoPage::showCatalogInfo()
{
    const bool have = m_catalog != nullptr;
    setLines({ QStringLiteral("Katalogname\t: ") + (have ? m_catalog->catalogName() : QString()),
        QStringLiteral("Katalogversion\t: ") + (have ? m_catalog->version() : QString()),
        have ? m_catalog->catalogFile() : QString(), have ? m_catalog->definitionFile() : QString(),
        QString(), QString(), QString() });
}

void InfoPage::showContactInfo()
{
    const MakerContact c;
    setLines({ CatalogConfig::makerName(), QStringLiteral("Team QUENDAL"), c.street, c.town,
        QStringLiteral("GERMANY"), QString(), QStringLiteral("Telefon ") + c.phone,
        QStringLiteral("Telefax ") + c.fax, c.mail, QString(), QString(),
        QStringLiteral("Bei Anwendungsproblemen mit ORBA-direct können Sie sich an unser Team QUENDAL "
                       "wenden:"),
        QString(), QStringLiteral("Kontakte :  ") + c.contacts,
        QStringLiteral("Telefon : ") + c.supportPhone });
}

void InfoPage::showSystemInfo()
{
    setLines(SystemInfo::overviewLines());
}
