/*
 * Collects the measuring lens the fitter tried. The chosen geometry decides which radius, power
 * and axis inputs and whether the material list are shown, and how they are captioned.
 * chooseGeometry runs only on a user pick, so reset and enterPage set the combo without it.
 * Leaving forward checks completeness, then radius and power order. Whatever those checks find, it
 * fills a LensRecord, traces it to the log and hands it to the shared calculation as
 * MeasuringLens.
 */
#include "wizards/rgpmeasuringlenspage.h"

#include "lens/lensoptics.h"
#include "lens/tclcalculate.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpwizardservices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The values follow the order of geometryNames, so a combo index can be compared with them
// directly; fillRecord also casts indices 0 to 3 straight to LensKind.
enum Geometry
{
    RT = 0,
    BT = 1,
    BTX = 2,
    VPT = 3,
    SPH = 4
};

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

RGPMeasuringLensPage::RGPMeasuringLensPage(const RGPWizardServices &services, QWidget *parent)
    : WizardPage(QStringLiteral("Messlinsendaten"),
        QStringLiteral("Wählen Sie hier bitte den Messlinsentyp und dessen Parameter, die Sie für die "
                       "Messung verwendet haben."),
        Button::Back | Button::Next, parent)
    , m_services(services)
    , m_geometry(new QComboBox(this))
    , m_r0Flat(measurementEdit(this, "RgpMlR0FlEdit", 2, 0.05, 5.0, 12.0))
    , m_r0Steep(measurementEdit(this, "RgpMlR0StEdit", 2, 0.05, 5.0, 12.0))
    , m_fvFlat(measurementEdit(this, "RgpMlDptflEdit", 2, 0.25, -25.0, 25.0))
    , m_fvSteep(measurementEdit(this, "RgpMlDptstEdit", 2, 0.25, -25.0, 25.0))
    , m_axis(measurementEdit(this, "RgpMlAxisEdit", 0, 1.0, -100.0, 180.0))
    , m_r0FlatLabel(namedLabel(this, "RGPMlR0FlLabel", QStringLiteral("R0 fl.")))
    , m_r0SteepLabel(namedLabel(this, "RGPMLR0StLabel", QStringLiteral("R0 st.")))
    , m_fvFlatLabel(namedLabel(this, "RGPMLDptflLabel", QStringLiteral("F´v fl.")))
    , m_fvSteepLabel(namedLabel(this, "RGPMLDptstLabel", QStringLiteral("F´v st.")))
    , m_axisLabel(namedLabel(this, "RGPMLAxisLabel", QStringLiteral("Achse")))
    , m_material(new QComboBox(this))
    , m_materialLabel(namedLabel(this, "RGPMLMatLabel", QStringLiteral("Material:")))
{
    m_geometry->setObjectName(QStringLiteral("RGPMLTypeList"));
    m_geometry->addItems(geometryNames());
    // Index -1 leaves no geometry chosen; its empty text is not among geometryNames, so leaveNext
    // reports the page incomplete until the fitter picks one.
    m_geometry->setCurrentIndex(-1);
    m_geometry->setMinimumWidth(260);
    m_material->setObjectName(QStringLiteral("RgpMlMatList"));
    m_material->setMinimumWidth(160);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Messlinsentyp:"), this), 0, 0);
    grid->addWidget(m_geometry, 0, 1, 1, 4);
    const std::pair<QLabel *, TVelmoEdit *> row[]
        = { { m_r0FlatLabel, m_r0Flat }, { m_r0SteepLabel, m_r0Steep }, { m_fvFlatLabel, m_fvFlat },
              { m_fvSteepLabel, m_fvSteep }, { m_axisLabel, m_axis } };
    int column = 0;
    for (const auto &[label, edit] : row) {
        grid->addWidget(label, 1, column);
        grid->addWidget(edit, 2, column);
        ++column;
        // Named as the label reads at the time: the captions change with the geometry.
        connect(edit, &TVelmoEdit::outOfRange, this, [this, label = label](TVelmoEdit *e) {
            reportOutOfRange(m_services.messages, e, Text::trim(label->text()));
        });
    }
    grid->addWidget(m_materialLabel, 3, 0);
    grid->addWidget(m_material, 4, 0, 1, 2);
    grid->setColumnStretch(5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();

    // activated fires only on a user pick, not on setCurrentIndex, which is why reset hides the
    // inputs itself instead of relying on chooseGeometry.
    connect(m_geometry, &QComboBox::activated, this, &RGPMeasuringLensPage::chooseGeometry);
    reset();
}

const QStringList &RGPMeasuringLensPage::geometryNames()
{
    static const QStringList names { QStringLiteral("RT - Rücktorisch"), QStringLiteral("BT/BTC - Bitorisch"),
        QStringLiteral("BTX - Bitorisch schiefgekreuzt"), QStringLiteral("VPT - Vorderprismatisch-torisch"),
        QStringLiteral("SPH - Sphärisch") };
    return names;
}

void RGPMeasuringLensPage::setMaterials(const QStringList &materials)
{
    replaceItems(m_material, materials);
}

void RGPMeasuringLensPage::reset()
{
    m_geometry->setCurrentIndex(-1);
    // Every input is emptied and hidden along with its label and the material list, so the page
    // shows only the geometry choice until one is picked.
    for (TVelmoEdit *edit : { m_r0Flat, m_r0Steep, m_fvFlat, m_fvSteep, m_axis }) {
        edit->clear();
        edit->setVisible(false);
    }
    for (QLabel *label : { m_r0FlatLabel, m_r0SteepLabel, m_fvFlatLabel, m_fvSteepLabel, m_axisLabel })
        label->setVisible(false);
    m_material->setCurrentIndex(-1);
    m_material->setVisible(false);
    m_materialLabel->setVisible(false);
    m_record = LensRecord {};
}

int RGPMeasuringLensPage::geometryIndex() const
{
    return m_geometry->currentIndex();
}

QString RGPMeasuringLensPage::geometryText() const
{
    return m_geometry->currentText();
}

void RGPMeasuringLensPage::enterPage(int from)
{
    // Coming back from the summary starts a new measuring lens.
    if (from == 4)
        m_geometry->setCurrentIndex(-1);
    // The shared calculation is reset on every entry, forward or back, so results of an earlier
    // pass are dropped before the measuring lens is entered again.
    m_services.calculation.Reset();
    m_geometry->setFocus(Qt::OtherFocusReason);
}

void RGPMeasuringLensPage::chooseGeometry(int i)
{
    // A new geometry throws away all typed values, even those of inputs that stay visible, and
    // unselects the material; the material list is shown only for RT.
    for (TVelmoEdit *edit : { m_r0Flat, m_r0Steep, m_fvFlat, m_fvSteep, m_axis })
        edit->clear();
    m_material->setCurrentIndex(-1);
    m_material->setVisible(i == RT);
    m_materialLabel->setVisible(i == RT);

    // Captions return to their defaults and then change per geometry: RT, BT and BTX read R0 fl.
    // and F´v fl., VPT calls the powers sph and cyl, BTX renames the axis, and VPT and SPH keep Ro
    // for the radius.
    m_r0FlatLabel->setText(QStringLiteral("Ro "));
    m_r0SteepLabel->setText(QStringLiteral("R0 st."));
    m_fvFlatLabel->setText(QStringLiteral("F´v"));
    m_fvSteepLabel->setText(QStringLiteral("F´v st."));
    m_axisLabel->setText(QStringLiteral("Achse"));
    if (i >= 0 && i < VPT) {
        m_fvFlatLabel->setText(QStringLiteral("F´v fl."));
        m_r0FlatLabel->setText(QStringLiteral("R0 fl."));
    }
    if (i == VPT) {
        m_fvFlatLabel->setText(QStringLiteral("sph "));
        m_fvSteepLabel->setText(QStringLiteral("cyl "));
    }
    if (i == BTX)
        m_axisLabel->setText(QStringLiteral("A. ges."));

    // Visibility by geometry, traced: RT shows both radii and the flat power; BT both radii and
    // both powers; BTX adds the axis; VPT one radius, both powers and the axis; SPH only the flat
    // radius and power. Index -1 hides all five.
    const bool any = i >= 0;
    const bool steepRadius = i >= RT && i <= BTX;
    const bool steepPower = i >= BT && i <= VPT;
    const bool axis = i == BTX || i == VPT;
    m_r0Flat->setVisible(any);
    m_r0FlatLabel->setVisible(any);
    m_fvFlat->setVisible(any);
    m_fvFlatLabel->setVisible(any);
    m_r0Steep->setVisible(steepRadius);
    m_r0SteepLabel->setVisible(steepRadius);
    m_fvSteep->setVisible(steepPower);
    m_fvSteepLabel->setVisible(steepPower);
    m_axis->setVisible(axis);
    m_axisLabel->setVisible(axis);
    m_fvSteep->setMinValue(i == VPT ? -10.0 : -30.0);
    m_fvSteep->setMaxValue(i == VPT ? 10.0 : 30.0);
    if (any)
        m_r0Flat->setFocus(Qt::OtherFocusReason);
}

// A hidden input counts as filled, so only the inputs of the current geometry must hold text.
bool RGPMeasuringLensPage::filledOrHidden(const TVelmoEdit *edit) const
{
    return edit->isHidden() || !edit->text().isEmpty();
}

bool RGPMeasuringLensPage::leaveNext()
{
    MessageService &messages = m_services.messages;
    const int i = geometryIndex();
    // A geometry must be chosen, every visible input must hold text, and a shown material list
    // must have a selection.
    const bool complete = geometryNames().contains(geometryText()) && filledOrHidden(m_r0Flat)
        && filledOrHidden(m_r0Steep) && filledOrHidden(m_fvFlat) && filledOrHidden(m_fvSteep)
        && filledOrHidden(m_axis) && (m_material->isHidden() || m_material->currentIndex() >= 0);
    if (!complete) {
        messages.show(MessageService::Icon::Error, RGPTexts::kIncomplete);
        m_geometry->setFocus(Qt::OtherFocusReason);
        return false;
    }

    bool stay = false;
    const double r0fl = m_r0Flat->toFloat();
    const double r0st = m_r0Steep->toFloat();
    if (i <= BTX) {
        // Both radius checks can fail at once; each shows its message, the focus ends on the last,
        // and the results are gathered in stay. The flat radius must be at least the steep one.
        if (r0fl - r0st < 0) {
            messages.show(
                MessageService::Icon::Error, QStringLiteral("Radius R0 st. muss kleiner sein als R0 fl."));
            m_r0Flat->setFocus(Qt::OtherFocusReason);
            stay = true;
        }
        // The radii must differ by about 0.2 or more: 7.80 and 7.60 differ by 0.20 and pass, 7.80
        // and 7.70 differ by 0.10 and fail.
        if (std::fabs(r0st - r0fl) < 0.1999) {
            messages.show(MessageService::Icon::Error,
                QStringLiteral("Radiendifferenz für torische Rückfläche zu gering!..."));
            m_r0Steep->setFocus(Qt::OtherFocusReason);
            stay = true;
        }
    }
    // For BT and BTX the steep power may equal the flat one but not exceed it: F´v fl. -3.00 with
    // F´v st. -2.50 fails.
    if ((i == BT || i == BTX) && m_fvSteep->toFloat() > m_fvFlat->toFloat()) {
        messages.show(MessageService::Icon::Error,
            QStringLiteral("bei BT und BTX muss F´v fl. größer sein als F´v st. !..."));
        m_fvSteep->setFocus(Qt::OtherFocusReason);
        stay = true;
    }
    // The bitoric class is only reported as information; it never sets stay, so a BTC or MAC
    // result does not keep the page.
    if (i == BT) {
        const auto kind = LensOptics::ClassifyBitoric(
            LensKind::BT, r0fl, r0st, m_fvFlat->toFloat(), m_fvSteep->toFloat());
        const QString text = QStringLiteral("Bei der angegebenen Stärken-Radien-Kombination handelt es sich "
                                            "um eine bitorisch kompensierte Linse ");
        if (kind == LensOptics::BitoricClass::BTC)
            messages.show(MessageService::Icon::Information, text + QStringLiteral("(BTC)"));
        else if (kind == LensOptics::BitoricClass::MAC)
            messages.show(MessageService::Icon::Information, text + QStringLiteral("(MAC)"));
    }

    // The record is taken and traced whatever the checks found.
    fillRecord();
    traceRecord();
    m_services.calculation.MeasuringLens = m_record;
    return !stay;
}

void RGPMeasuringLensPage::fillRecord()
{
    LensRecord record;
    const int i = geometryIndex();
    // Indices 0 to 3 map to the LensKind of the same value; anything else, SPH included, becomes
    // SPH.
    record.Kind = i >= RT && i <= VPT ? LensKind(i) : LensKind::SPH;
    record.RefractiveIndex
        = materialIndex(m_services, !m_material->isHidden() ? m_material->currentText() : QString());
    record.R0fl = m_r0Flat->toFloat();
    // Inputs hidden for the geometry fall back: the steep radius to the flat one, so an SPH lens
    // has equal radii, and the steep power and axis to 0.
    record.R0st = !m_r0Steep->isHidden() ? m_r0Steep->toFloat() : record.R0fl;
    record.FvFl = m_fvFlat->toFloat();
    record.FvSt = !m_fvSteep->isHidden() ? m_fvSteep->toFloat() : 0;
    record.Axis = !m_axis->isHidden() ? m_axis->toFloat() : 0;
    m_record = record;
}

void RGPMeasuringLensPage::traceRecord() const
{
    LogFile *log = m_services.log;
    if (!log)
        return;
    const QString title = QStringLiteral("Messlinsen-Wert:");
    const LensRecord &r = m_record;
    traceLog(log, QStringLiteral("****"), QStringLiteral("  NEUE RECHNUNG"));
    traceLog(log, title, geometryText());
    const std::pair<const char *, QVariant> values[] = { { " Index  =%d", geometryIndex() },
        { " R0 fl. =%1.2f", r.R0fl }, { " R0 st. =%1.2f", r.R0st }, { " Sph    =%1.2f", r.Sph },
        { " Cyl    =%1.2f", r.Cyl }, { " Axis   =%1.0f", r.Axis }, { " Ag     =%1.0f", r.Ag },
        { " Fv fl. =%1.2f", r.FvFl }, { " Fv st. =%1.2f", r.FvSt }, { " n      =%1.3f", r.RefractiveIndex } };
    for (const auto &[format, value] : values)
        traceLog(log, title, Numbers::format(QString::fromUtf8(format), { value }));
    // The material name is traced only when the list is shown, after the first block of values.
    if (!m_material->isHidden())
        traceLog(log, title, m_material->currentText());
    const std::pair<const char *, double> more[]
        = { { " Stab   =%1.2f", r.Stab }, { " Axisk  =%1.2f", r.AxisK }, { " AxisCK =%1.2f", r.AxisCK },
              { " SphK   =%1.2f", r.SphK }, { " CylK   =%1.2f", r.CylK } };
    for (const auto &[format, value] : more)
        traceLog(log, title, Numbers::format(QString::fromUtf8(format), { value }));
}
