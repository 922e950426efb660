/*
 * Takes the over-refraction measured over the measuring lens and, for a look, shows it carried to
 * vertex distance 0. Axis and inclination inputs appear only once the cylinder is non-zero. Each
 * input that is left through exited triggers updatePanels, which, when all needed values are
 * there, transposes to minus cylinder, vertex-corrects and writes the three panels. The panels are
 * display only: overRefraction reads the inputs as typed.
 */
#include "wizards/rgpoverrefractionpage.h"

#include "lens/lensoptics.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpwizardservices.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A sunken, centred label used as a read-only value field; it starts with the given text.
QLabel *panel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(80);
    return label;
}

} // namespace

RGPOverRefractionPage::RGPOverRefractionPage(const RGPWizardServices &services, QWidget *parent)
    : WizardPage(QStringLiteral("Überrefraktion"),
        QStringLiteral("Tragen Sie hier die von Ihnen ermittelten Messwerte der Überrekraktion ein."),
        Button::Back | Button::Next, parent)
    , m_services(services)
    , m_sphere(measurementEdit(this, "RGPURSphEdit", 2, 0.25, -25.0, 25.0))
    , m_cylinder(measurementEdit(this, "RGPURCylEdit", 2, 0.25, -25.0, 25.0))
    , m_axis(measurementEdit(this, "RGPURAxisEdit", 0, 1.0, -100.0, 180.0))
    , m_inclination(measurementEdit(this, "RGPURInklEdit", 0, 1.0, -100.0, 180.0))
    , m_vertexDistance(measurementEdit(this, "RGPURHsaEdit", 0, 1.0, 6.0, 20.0))
    , m_axisLabel(new QLabel(QStringLiteral("Achse"), this))
    , m_inclinationLabel(new QLabel(QStringLiteral("Inkl."), this))
    , m_sphere0(panel(this, "RGPURSph0Panel", QStringLiteral("-")))
    , m_cylinder0(panel(this, "RGPURCyl0Panel", QStringLiteral("-")))
    , m_axis0(panel(this, "RGPURAxisPanel", QStringLiteral("-")))
    , m_axis0Label(new QLabel(QStringLiteral("Achse:"), this))
{
    m_axisLabel->setObjectName(QStringLiteral("RGPURAxisLabel"));
    m_inclinationLabel->setObjectName(QStringLiteral("RGPURInklLabel"));
    m_axis0Label->setObjectName(QStringLiteral("RGPUR0AxisLabel"));

    auto *grid = new QGridLayout;
    const std::pair<QLabel *, TVelmoEdit *> entries[]
        = { { new QLabel(QStringLiteral("Sph"), this), m_sphere },
              { new QLabel(QStringLiteral("Cyl"), this), m_cylinder }, { m_axisLabel, m_axis },
              { m_inclinationLabel, m_inclination },
              { new QLabel(QStringLiteral("HSA"), this), m_vertexDistance } };
    int column = 0;
    for (const auto &[label, edit] : entries) {
        grid->addWidget(label, 0, column);
        grid->addWidget(edit, 1, column);
        ++column;
        // Every input reports being left, not only the cylinder, so the panels follow any change
        // once the entry is complete.
        connect(edit, &TVelmoEdit::outOfRange, this, [this, label = label](TVelmoEdit *e) {
            reportOutOfRange(m_services.messages, e, label->text());
        });
        connect(edit, &TVelmoEdit::exited, this, &RGPOverRefractionPage::editExited);
    }
    grid->addWidget(new QLabel(QStringLiteral("Auf HSA0 umgerechnete Werte:"), this), 2, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Sph:"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Cyl:"), this), 3, 1);
    grid->addWidget(m_axis0Label, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("HSA:"), this), 3, 4);
    grid->addWidget(m_sphere0, 4, 0);
    grid->addWidget(m_cylinder0, 4, 1);
    grid->addWidget(m_axis0, 4, 2);
    grid->addWidget(panel(this, "RGPURHsa0Panel", QStringLiteral("0")), 4, 4);
    grid->setColumnStretch(5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();

    // reset also hides axis and inclination, so a fresh page shows only sphere, cylinder and
    // vertex distance.
    reset();
}

void RGPOverRefractionPage::reset()
{
    for (TVelmoEdit *edit : { m_sphere, m_cylinder, m_axis, m_inclination, m_vertexDistance })
        edit->clear();
    // The panels go back to "-" until a complete entry recomputes them.
    for (QLabel *p : { m_sphere0, m_cylinder0, m_axis0 })
        p->setText(QStringLiteral("-"));
    showAxis(false);
}

void RGPOverRefractionPage::showAxis(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_axis, m_axisLabel, m_inclination, m_inclinationLabel, m_axis0, m_axis0Label })
        w->setVisible(shown);
}

void RGPOverRefractionPage::enterPage(int from)
{
    m_sphere->setFocus(Qt::OtherFocusReason);
}

void RGPOverRefractionPage::editExited(TVelmoEdit *sender)
{
    if (sender == m_cylinder) {
        // The axis is shown for a cylinder beyond ±0.01 that has text: -0.75 shows it, while 0.00
        // or an emptied input hides it again.
        showAxis(std::fabs(m_cylinder->toFloat()) > 0.01 && !m_cylinder->text().isEmpty());
        // Focus moves on only when something was typed, to the axis if it is now shown, otherwise
        // past it to the vertex distance.
        if (!m_cylinder->text().isEmpty())
            (!m_axis->isHidden() ? m_axis : m_vertexDistance)->setFocus(Qt::TabFocusReason);
    }
    updatePanels();
}

void RGPOverRefractionPage::updatePanels()
{
    auto filledOrHidden = [](const TVelmoEdit *e) { return e->isHidden() || !e->text().isEmpty(); };
    // Panels recompute only when sphere, cylinder and vertex distance have text and axis and
    // inclination are filled or hidden; otherwise they keep their last values.
    if (m_sphere->text().isEmpty() || m_cylinder->text().isEmpty() || m_vertexDistance->text().isEmpty()
        || !filledOrHidden(m_inclination) || !filledOrHidden(m_axis))
        return;
    RefractionRecord refraction = overRefraction();
    // The transposition works on a copy, so the values returned by overRefraction stay as typed.
    LensOptics::TransposeToMinusCyl(refraction.Sph, refraction.Cyl, refraction.Axis);
    RefractionRecord corrected;
    // When vertex correction fails, the transposed values are shown uncorrected.
    if (!LensOptics::VertexCorrect(refraction, corrected))
        corrected = refraction;
    m_sphere0->setText(Numbers::fixed(corrected.Sph, 2));
    m_cylinder0->setText(Numbers::fixed(corrected.Cyl, 2));
    m_axis0->setText(Numbers::fixed(corrected.Axis, 0));
}

RefractionRecord RGPOverRefractionPage::overRefraction() const
{
    RefractionRecord r;
    r.Sph = m_sphere->toFloat();
    r.Cyl = m_cylinder->toFloat();
    r.HSA = m_vertexDistance->toFloat();
    r.Axis = !m_axis->isHidden() ? m_axis->toFloat() : 0;
    // A hidden inclination belongs to a cylinder that was taken back.
    r.Inkl = !m_inclination->isHidden() && !m_inclination->text().isEmpty() ? m_inclination->toFloat() : 0;
    return r;
}

bool RGPOverRefractionPage::leaveNext()
{
    // An empty value would reach the calculation as the entries' default, -1.00.
    for (TVelmoEdit *edit : { m_sphere, m_cylinder, m_vertexDistance, m_axis }) {
        // The inclination is not required, since an empty one reaches overRefraction as 0; a
        // hidden axis is skipped because it is not visible to the page.
        if (edit->isVisibleTo(this) && edit->text().isEmpty()) {
            m_services.messages.show(MessageService::Icon::Error, RGPTexts::kIncomplete);
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}
