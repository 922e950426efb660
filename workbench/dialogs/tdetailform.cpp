/*
 * Shows one stored order position in a read-only dialog. The caller passes the position's columns
 * through AddDetailValue. Each show calls fill, which runs positionDetails over those lines and
 * the print templates and columns read from the database. fill then writes the results into the
 * labels, lines the parameter lines up in common columns and sizes the window. positionDetails
 * knows no widgets: it maps known keys to fields and builds the order status, the options text and
 * the filled print templates.
 */
#include "dialogs/tdetailform.h"

#include "data/orbadatabase.h"
#include "numbers.h"
#include "printing/printrow.h"
#include "printing/printstore.h"
#include "text.h"
#include "widgets/elidedlabel.h"
#include "widgets/whitepanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

// Each line is split into key and value, and a later line with the same key overwrites an earlier
// one. Unknown keys are ignored, and fields without a line keep the defaults of PositionDetails
// such as "-" or "Normal". A fitter of "Bitte auswählen" is not taken, so "-" stays.
PositionDetails positionDetails(
    const OrderPosition &position, const QList<PrintFormatEntry> &formats, const QStringList &blankNames)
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
    // Without an order medium the status stays "-", even when a generation date is present.
    if (!medium.isEmpty())
        d.status = Numbers::format(QStringLiteral("Bestellt am %s via %s"), { generationDate, medium });
    // The options as the order-list form prints them, the values in their own case.
    d.options = optionsText(position, PrintKind::OrderList, OptionValueCase::AsStored);
    // The values as stored: no digits.
    d.texts = fillFormTemplates(
        cascadePrintFormat(formats, position.value(QStringLiteral("TYP")),
            position.value(QStringLiteral("UTYP")), position.value(QStringLiteral("VARIANTE"))),
        position, {}, blankNames);
    // The set hands out pointers to its texts, so leftover placeholders are removed in place.
    for (QString *text : d.texts.texts())
        *text = removeLeftoverPlaceholders(*text);
    return d;
}

namespace {

// Each value is an elided label carrying the given object name.
ElidedLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TDetailForm::TDetailForm(const WorkbenchServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("DetailForm"));
    setWindowTitle(tr("Details anzeigen"));
    // At least the size of the form; more as the content asks (fitToContent).
    setMinimumSize(620, 345);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DetailScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Too wide a line is cut at the window's edge with its whole text as tooltip; too many
    // lines scroll.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(m_scroll);

    QWidget *top = new WhitePanel(m_content);
    auto *grid = new QGridLayout(top);
    m_commission = valueLabel("ComLabel", top);
    m_side = valueLabel("SideLabel", top);
    m_deliveryDate = valueLabel("LtvLabel", top);
    m_fitter = valueLabel("FitterLabel", top);
    m_exchange = valueLabel("ExchangeLabel", top);
    m_status = valueLabel("statusLabel", top);
    // Two columns of caption and value pairs, three rows each: commission, side and delivery date
    // on the left; fitter, return and status on the right.
    const std::pair<QString, ElidedLabel *> left[] = { { tr("Kommission"), m_commission },
        { tr("Seite"), m_side }, { tr("Liefertermin"), m_deliveryDate } };
    const std::pair<QString, ElidedLabel *> right[]
        = { { tr("Anpasser"), m_fitter }, { tr("Rückgabe"), m_exchange }, { tr("Status"), m_status } };
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(left[row].first, top), row, 0);
        grid->addWidget(left[row].second, row, 1);
        grid->addWidget(new QLabel(right[row].first, top), row, 2);
        grid->addWidget(right[row].second, row, 3);
    }
    // The right column as wide as its values, the commission takes the rest.
    grid->setColumnStretch(1, 1);

    QWidget *middle = new WhitePanel(m_content);
    auto *texts = new QVBoxLayout(middle);
    const char *names[]
        = { "HeaderLabel", "Params1Label", "Params2Label", "Params3Label", "Params4Label", "Params5Label" };
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    // Index 0 is the header in the default font, made bold below; the five parameter lines use a
    // monospaced font.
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
    // The options apart from the last group of values.
    texts->addSpacing(m_options->fontMetrics().height() / 2);
    texts->addWidget(m_options);
    texts->addStretch();

    QWidget *bottom = new WhitePanel(m_content);
    auto *noticeRow = new QHBoxLayout(bottom);
    noticeRow->addWidget(new QLabel(tr("Bemerkungen:"), bottom), 0, Qt::AlignTop);
    m_notice = new QLabel(bottom);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->setWordWrap(true);
    noticeRow->addWidget(m_notice, 1);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(top);
    contentLayout->addWidget(middle, 1);
    contentLayout->addWidget(bottom);
    m_scroll->setWidget(m_content);

    m_buttons = new QWidget(this);
    auto *closeButton = new QPushButton(tr("Abbrechen"), m_buttons);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_buttons);
}

// The value is trimmed and dropped when empty, and the key is trimmed and upper-cased. For example
// (" side ", " R ") keeps SIDE=R, while ("notice", "  ") keeps nothing.
void TDetailForm::AddDetailValue(const QString &key, const QString &value)
{
    const QString v = Text::trim(value);
    if (!v.isEmpty())
        m_position.append(Text::upperAscii(Text::trimmed(key)), v);
}

void TDetailForm::fill()
{
    QList<PrintFormatEntry> formats;
    QStringList columns;
    // Without an open database, positionDetails gets no templates and no column names.
    if (m_services.database && m_services.database->isOpen()) {
        const PrintStore store(*m_services.database);
        formats = store.printFormats();
        // The columns left empty are no lines here; the form prints them empty.
        columns = store.positionColumns();
    }
    const PositionDetails d = positionDetails(m_position, formats, columns);
    m_commission->setText(d.commission);
    m_side->setText(d.side);
    m_deliveryDate->setText(d.deliveryDate);
    m_fitter->setText(d.fitter);
    m_exchange->setText(d.exchange);
    m_status->setText(d.status);
    m_notice->setText(d.notice);
    PrintFormatSet texts = d.texts;
    // The texts are read as the header followed by the five parameter lines, so the set must hold
    // at least six texts.
    const QList<QString *> all = texts.texts();
    QStringList params;
    for (int i = 0; i < 6; ++i) {
        m_texts[i]->setText(*all.at(i));
        // An empty text leaves no gap between the others.
        m_texts[i]->setVisible(!all.at(i)->isEmpty());
        if (i > 0)
            params << *all.at(i);
    }
    // The fields of all parameter lines in common columns, as on the printed form.
    const QFont font = m_texts[1]->font();
    // All five parameter lines share one set of stops so that their tab-separated fields line up,
    // with the width of three spaces passed as the gap.
    const QList<int> stops
        = ElidedLabel::columnStops(params, font, QFontMetrics(font).horizontalAdvance(QStringLiteral("   ")));
    for (int i = 1; i < 6; ++i)
        m_texts[i]->setTabStops(stops);
    m_options->setText(d.options);
    m_options->setVisible(!d.options.isEmpty());
    // Sizing comes last, because it uses the content's size hint after all texts and visibilities
    // are set.
    fitToContent();
}

void TDetailForm::fitToContent()
{
    // The width adds the layout's side margins and one scroll bar's width, so a vertical scroll
    // bar does not cover the text. The height adds the top and bottom margins, one spacing and the
    // button row.
    const QMargins margins = layout()->contentsMargins();
    const QSize content = m_content->sizeHint();
    const int width = content.width() + margins.left() + margins.right()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int height = content.height() + margins.top() + margins.bottom() + layout()->spacing()
        + m_buttons->sizeHint().height();
    // Never beyond the screen: there the lines are cut (with their tooltip) and the panels scroll.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Each side is kept between the minimum size and 90 percent of the available screen, and never
    // below the minimum. For example, a width of 900 on a screen 800 wide gives qBound(620, 900,
    // 720) = 720.
    resize(qBound(minimumWidth(), width, qMax(minimumWidth(), room.width() * 9 / 10)),
        qBound(minimumHeight(), height, qMax(minimumHeight(), room.height() * 9 / 10)));
}

void TDetailForm::showEvent(QShowEvent *event)
{
    // Filling on every show picks up lines added since the last show and reads the templates anew.
    fill();
    QDialog::showEvent(event);
}
