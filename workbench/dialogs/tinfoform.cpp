/*
 * Shows the delivery ranges of one lens type from the catalog. deliveryRangeLabels turns the
 * type's variations and fields into named, positioned texts without making any widgets. setParams
 * then makes one plain label per text on a panel inside the scroll box and sizes the panel to fit
 * them. setLensType finds the type by type name or article name and sets the caption and labels,
 * and showDeliveryRanges wraps that in a modal exec. The form frees the labels before each new
 * type and on every close.
 */
#include "dialogs/tinfoform.h"

#include "catalog/txmlcatalog.h"
#include "numbers.h"
#include "text.h"
#include "widgets/whitepanel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Left edges in pixels of the columns for delivery type, parameter, range or values, and step; the
// headings use the same edges so they sit over their columns.
constexpr int kNameLeft = 6;
constexpr int kParameterLeft = 102;
constexpr int kRangeLeft = 222;
constexpr int kStepLeft = 396;

QLabel *headLabel(const QString &text, QWidget *parent, int left, bool bold)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: grey;"));
    label->move(left, 2);
    return label;
}

} // namespace

// The name is compared upper-cased, so "dg" becomes "DG" and shows as "Durchmesser". Any other
// name goes to Text::upperReadable as given.
QString ParamDisplayName(const QString &datField)
{
    const QString name = Text::upperAscii(datField);
    static const QList<std::pair<const char *, const char *>> names {
        { "R0", "Radius" },
        { "DPTFL", "F´v" },
        { "CYLINDER", "Cyl" },
        { "NEARPROFILE", "Addition" },
        { "NAHWIRKUNGSZONE", "Nahwirkzone" },
        { "DG", "Durchmesser" },
    };
    for (const auto &[key, shown] : names) {
        if (name == QLatin1String(key))
            return QString::fromUtf8(shown);
    }
    return Text::upperReadable(datField);
}

QList<RangeLabel> deliveryRangeLabels(const TContactLensType &type)
{
    QList<RangeLabel> labels;
    int row = 0;
    // Each text gets the next running name and a top of row times 20 plus 10, so row 1 gives 30
    // and row 2 gives 50.
    auto add = [&labels, &row](int left, const QString &text) {
        labels.append({ QStringLiteral("LAB_0%1").arg(labels.size() + 1), text, left, row * 20 + 10 });
    };
    for (const TVariation &variation : type.Variations) {
        // Advancing before each variation leaves one empty row after the last field of the
        // previous one. The delivery type shares its row with the variation's first field.
        ++row;
        add(kNameLeft, variation.DeliveryTypeID);
        for (const TDataFields &field : variation.Fields) {
            add(kParameterLeft, ParamDisplayName(field.DatField));
            // Only fields of kind "EDIT" show a range and a step. Any other field lists its item
            // names, each followed by ", ", the last one included.
            const bool range = field.Kind == QLatin1String("EDIT");
            if (range) {
                add(kRangeLeft,
                    Numbers::format(
                        QStringLiteral("von %1.2f  bis  %1.2f"), { field.MinValue, field.MaxValue }));
                add(kStepLeft, Numbers::format(QStringLiteral("%1.2f"), { field.RoundTo }));
            } else {
                QString values;
                for (const TDatListItem &item : field.ListItems)
                    values += item.Name + QLatin1String(", ");
                add(kRangeLeft, values);
            }
            ++row;
        }
    }
    return labels;
}

TInfoForm::TInfoForm(const WorkbenchServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(tr("Produktinformation"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(499, 376);

    auto *infoPanel = new WhitePanel(this);
    infoPanel->setObjectName(QStringLiteral("InfoPanel"));

    m_typeLabel = new QLabel(infoPanel);
    m_typeLabel->setObjectName(QStringLiteral("ClTypeLabel"));
    QFont typeFont(QStringLiteral("Verdana"));
    typeFont.setPixelSize(16);
    typeFont.setBold(true);
    m_typeLabel->setFont(typeFont);
    m_typeLabel->setContentsMargins(6, 0, 0, 0);

    auto *titleBar = new QLabel(tr("Lieferbereich"), infoPanel);
    titleBar->setAutoFillBackground(true);
    QPalette grey = titleBar->palette();
    grey.setColor(QPalette::Window, QColor(0xe0, 0xe0, 0xe0));
    titleBar->setPalette(grey);
    titleBar->setContentsMargins(6, 2, 6, 2);

    auto *heads = new QWidget(infoPanel);
    heads->setFixedHeight(20);
    headLabel(tr("Parameter"), heads, kParameterLeft, true);
    headLabel(tr("Wertebereich"), heads, kRangeLeft, true);
    headLabel(tr("Schrittweite"), heads, kStepLeft, true);

    m_scrollBox = new QScrollArea(infoPanel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setFixedHeight(261);
    m_scrollBox->setWidgetResizable(false);
    m_rangePanel = new WhitePanel;
    m_scrollBox->setWidget(m_rangePanel);

    auto *infoLayout = new QVBoxLayout(infoPanel);
    infoLayout->setContentsMargins(0, 4, 0, 0);
    infoLayout->setSpacing(2);
    infoLayout->addWidget(m_typeLabel);
    infoLayout->addWidget(titleBar);
    infoLayout->addWidget(heads);
    infoLayout->addWidget(m_scrollBox, 1);

    auto *bottom = new QWidget(this);
    auto *closeButton = new QPushButton(bottom);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    closeButton->setToolTip(tr("Schließen"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(infoPanel, 1);
    layout->addWidget(bottom);
}

void TInfoForm::setClType(const QString &caption)
{
    m_typeLabel->setText(caption);
}

void TInfoForm::clearLabels()
{
    // The labels are children of the range panel; deleting them removes them from it before the
    // list is emptied.
    qDeleteAll(m_labels);
    m_labels.clear();
}

void TInfoForm::setParams(const TContactLensType &type)
{
    clearLabels();
    int width = 0;
    int height = 0;
    for (const RangeLabel &r : deliveryRangeLabels(type)) {
        auto *label = new QLabel(r.text, m_rangePanel);
        label->setObjectName(r.name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->adjustSize();
        label->move(r.left, r.top);
        label->show();
        m_labels.append(label);
        width = qMax(width, label->geometry().right() + 6);
        height = qMax(height, label->geometry().bottom() + 10);
    }
    // Because the scroll box does not resize its widget, this size decides the scrolling. The
    // panel is at least as wide as the viewport, and as tall as its lowest label plus 10.
    m_rangePanel->resize(qMax(width, m_scrollBox->viewport()->width()), height);
}

bool TInfoForm::setLensType(const QString &name)
{
    // Without a catalog nothing is looked up and the form stays as it was.
    if (!m_services.catalog)
        return false;
    const TXMLCatalog &catalog = *m_services.catalog;
    int index = catalog.IndexOfType(name);
    if (index < 0)
        index = catalog.IndexOfArticle(name);
    if (index < 0)
        return false;
    setClType(name);
    setParams(catalog.lensTypes().at(index));
    return true;
}

void TInfoForm::done(int result)
{
    // Every way of closing frees the labels, so the next type starts from an empty box.
    clearLabels();
    QDialog::done(result);
}

void showDeliveryRanges(const WorkbenchServices &services, QWidget *parent, const QString &typeName)
{
    // The form lives on the stack and is shown only when the type was found, so an unknown name
    // shows no dialog.
    TInfoForm form(services, parent);
    if (form.setLensType(typeName))
        form.exec();
}
