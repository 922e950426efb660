#include "dialogs/tdetailform.h"

#include "data/orbadatabase.h"
#include "numbers.h"
#include "printing/printrow.h"
#include "printing/printstore.h"
#include "text.h"
#include "widgets/whitepanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PositionDetails positionDetails(const OrderPosition &position, const QList<PrintFormatEntry> &formats)
{
    PositionDetails d;
    QString medium;
    QString generationDate;
    for (const QString &line : position.lines()) {
        const auto [key, value] = OrderPosition::split(line);
        if (key == QLatin1String("REFERENCENAME"))
            d.commission = value;
        else if (key == QLatin1String("SIDE"))
            d.side = value;
        else if (key == QLatin1String("DELIVERYDATE"))
            d.deliveryDate = value;
        else if (key == QLatin1String("NOTICE"))
            d.notice = value;
        else if (key == QLatin1String("GENERATIONDATE"))
            generationDate = value;
        else if (key == QLatin1String("BESTELLMEDIUM"))
            medium = value;
        else if (key == QLatin1String("FITTER") && value != QStringLiteral("Bitte auswählen"))
            d.fitter = value;
        else if (key == QLatin1String("EXCHANGE"))
            d.exchange = exchangeText(value);
    }
    if (!medium.isEmpty())
        d.status = Numbers::format(QStringLiteral("Bestellt am %s via %s"), { generationDate, medium });
    // The options as the order-list form prints them.
    d.options = optionsText(position, PrintKind::OrderList);
    d.texts = cascadePrintFormat(formats, position.value(QStringLiteral("TYP")),
        position.value(QStringLiteral("UTYP")), position.value(QStringLiteral("VARIANTE")));
    for (QString *text : d.texts.texts())
        *text = removeLeftoverPlaceholders(fillPlaceholders(*text, position, {}));
    return d;
}

namespace {

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TDetailForm::TDetailForm(const WorkbenchServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("DetailForm"));
    setWindowTitle(tr("Details anzeigen"));
    setFixedSize(620, 345);

    QWidget *top = new WhitePanel(this);
    auto *grid = new QGridLayout(top);
    m_commission = valueLabel("ComLabel", top);
    m_side = valueLabel("SideLabel", top);
    m_deliveryDate = valueLabel("LtvLabel", top);
    m_fitter = valueLabel("FitterLabel", top);
    m_exchange = valueLabel("ExchangeLabel", top);
    m_status = valueLabel("statusLabel", top);
    const std::pair<QString, QLabel *> left[] = { { tr("Kommission"), m_commission }, { tr("Seite"), m_side },
        { tr("Liefertermin"), m_deliveryDate } };
    const std::pair<QString, QLabel *> right[]
        = { { tr("Anpasser"), m_fitter }, { tr("Rückgabe"), m_exchange }, { tr("Status"), m_status } };
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(left[row].first, top), row, 0);
        grid->addWidget(left[row].second, row, 1);
        grid->addWidget(new QLabel(right[row].first, top), row, 2);
        grid->addWidget(right[row].second, row, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    QWidget *middle = new WhitePanel(this);
    auto *texts = new QVBoxLayout(middle);
    const char *names[]
        = { "HeaderLabel", "Params1Label", "Params2Label", "Params3Label", "Params4Label", "Params5Label" };
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    for (int i = 0; i < 6; ++i) {
        m_texts[i] = valueLabel(names[i], middle);
        if (i > 0)
            m_texts[i]->setFont(fixed);
        texts->addWidget(m_texts[i]);
    }
    QFont bold = m_texts[0]->font();
    bold.setBold(true);
    m_texts[0]->setFont(bold);
    m_options = valueLabel("OptionLabel", middle);
    texts->addWidget(m_options);
    texts->addStretch();

    QWidget *bottom = new WhitePanel(this);
    auto *noticeRow = new QHBoxLayout(bottom);
    noticeRow->addWidget(new QLabel(tr("Bemerkungen:"), bottom));
    m_notice = valueLabel("NoticeLabel", bottom);
    m_notice->setWordWrap(true);
    noticeRow->addWidget(m_notice, 1);

    auto *buttons = new QWidget(this);
    auto *closeButton = new QPushButton(tr("Abbrechen"), buttons);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addWidget(middle, 1);
    layout->addWidget(bottom);
    layout->addWidget(buttons);
}

void TDetailForm::AddDetailValue(const QString &key, const QString &value)
{
    const QString v = Text::trim(value);
    if (!v.isEmpty())
        m_position.append(Text::trim(key).toUpper(), v);
}

void TDetailForm::fill()
{
    QList<PrintFormatEntry> formats;
    if (m_services.database && m_services.database->isOpen())
        formats = PrintStore(*m_services.database).printFormats();
    const PositionDetails d = positionDetails(m_position, formats);
    m_commission->setText(d.commission);
    m_side->setText(d.side);
    m_deliveryDate->setText(d.deliveryDate);
    m_fitter->setText(d.fitter);
    m_exchange->setText(d.exchange);
    m_status->setText(d.status);
    m_notice->setText(d.notice);
    PrintFormatSet texts = d.texts;
    const QList<QString *> all = texts.texts();
    for (int i = 0; i < 6; ++i)
        m_texts[i]->setText(*all.at(i));
    m_options->setText(d.options);
}

void TDetailForm::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}
