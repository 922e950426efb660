/*
 * Builds the info page: a title, the version and build labels and the maker's notice, all
 * refreshed each time the page is shown. Three buttons each fill the read-only InfoEdit with one
 * block of lines. All three blocks go through setLines, which sets a tab stop so that labels and
 * values line up. The catalog and database pointers are taken from the services once, in the
 * constructor, and the catalog and contact blocks check them for null before use.
 */
#include "pages/infopage.h"

#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "data/orbadatabase.h"
#include "services/fileversion.h"
#include "services/programtitle.h"
#include "services/systeminfo.h"
#include "text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Whom the fitter asks about the program; the maker's address and numbers are those of the
// catalog and the service line's, so that every place names one maker.
const QString kContacts = QStringLiteral("Frau Kerstin Albrecht, Herr Jonas Reuter");

} // namespace

InfoPage::InfoPage(const WorkbenchServices &services, QWidget *parent)
    : QWidget(parent)
    , m_catalog(services.catalog)
    , m_database(services.database)
{
    setObjectName(QStringLiteral("INFO"));

    // The title is the program name from ProgramTitle, in a fixed font that does not depend on the
    // page font.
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
    // Word wrap lets the long notice text break over several lines instead of widening the page.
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
    // The edit's base colour is set to the page's button colour, so the read-only text does not
    // sit on the usual input-field colour.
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
    // The info edit takes the space left over below the buttons.
    layout->addWidget(m_infoEdit, 1);
}

void InfoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The labels are refilled on every showing rather than once, and the info edit is emptied, so
    // each visit starts with no block shown.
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
    // Only lines that contain a tab count; lines without one, such as file paths or empty lines,
    // leave the stop as it is.
    qreal widest = 0;
    for (const QString &line : lines)
        if (const qsizetype tab = line.indexOf(QLatin1Char('\t')); tab >= 0)
            widest = qMax(widest, metrics.horizontalAdvance(line.left(tab)));
    // Example: in the catalog block the labels are Katalogname and Katalogversion. The wider of
    // the two sets widest, and the tab stop lies two spaces' width beyond it, so both colons stand
    // in one column.
    m_infoEdit->setTabStopDistance(widest + metrics.horizontalAdvance(QStringLiteral("  ")));
    m_infoEdit->clear();
    m_infoEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

void InfoPage::showCatalogInfo()
{
    // Without a catalog the two labels still appear with empty values and the two path lines stay
    // empty. The three empty lines at the end are part of the block either way.
    const bool have = m_catalog != nullptr;
    setLines({ QStringLiteral("Katalogname\t: ") + (have ? m_catalog->catalogName() : QString()),
        QStringLiteral("Katalogversion\t: ") + (have ? m_catalog->version() : QString()),
        have ? m_catalog->catalogFile() : QString(), have ? m_catalog->definitionFile() : QString(),
        QString(), QString(), QString() });
}

void InfoPage::showContactInfo()
{
    // A missing catalog gives an empty address, so the address lines show only their fixed
    // prefixes.
    const TAddress maker = m_catalog ? m_catalog->address() : TAddress {};
    // The service number is read only from an open database; otherwise the Telefon line ends with
    // no number.
    const QString supportPhone
        = m_database && m_database->isOpen() ? m_database->masterData().supplier().serviceTelefon : QString();
    // Zip and city are joined by a space and trimmed, so a missing zip or city leaves no stray
    // blank.
    setLines({ CatalogConfig::makerName(), QStringLiteral("Team QUENDAL"), maker.Street,
        Text::trim(QString(maker.Zip + u' ' + maker.City)), QStringLiteral("GERMANY"), QString(),
        QStringLiteral("Telefon ") + maker.Phone, QStringLiteral("Telefax ") + maker.Fax, maker.Email,
        QString(), QString(),
        QStringLiteral("Bei Anwendungsproblemen mit ORBA-direct können Sie sich an unser Team QUENDAL "
                       "wenden:"),
        QString(), QStringLiteral("Kontakte :  ") + kContacts, QStringLiteral("Telefon : ") + supportPhone });
}

void InfoPage::showSystemInfo()
{
    // The lines come complete from SystemInfo; setLines still lines up any that contain tabs.
    setLines(SystemInfo::overviewLines());
}
