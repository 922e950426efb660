/*
 * Builds and drives the cornea-and-refraction page of the soft-lens wizard: cornea values and
 * spectacle refraction on the left, the lens type and material beside them, and a panel of lens
 * parameters below. Picking a type asks the catalog through softLensPanel() which parameters and
 * choices that type offers, shows only those, checks the refraction, runs the shared TWLCalculate
 * and writes its results into the panel. Leaving a refraction field recalculates once the required
 * values and a type are present. m_dataCleared records whether the inputs still hold nothing
 * entered, which decides whether entering the page asks to delete them; leaveNext() refuses while
 * a shown input is empty.
 */
#include "wizards/softinputpage.h"

#include "catalog/txmlcatalog.h"
#include "lens/twlcalculate.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "widgets/entrypicked.h"
#include "widgets/tvelmoedit.h"
#include "widgets/tvelmospinbuttonx.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One refraction or cornea input: object name, label, tooltip, digits, spin step and accepted
// range, plus its group and row.
struct RefractionField
{
    const char *name;
    const char *label;
    const char *hint;
    int digits;
    double step;
    double min;
    double max;
    bool onCornea; // the cornea group, else the spectacle refraction
    int row; // the row in its group, in tab order
};

// In the order of the required-field checks.
constexpr RefractionField kRefraction[] = {
    { "WLHHRflEdit", "Rad. fl.", "flacher HH-Radius", 2, 0.01, 6.5, 9.5, true, 0 },
    { "WLHHRstEdit", "Rad. st.", "steiler HH-Radius", 2, 0.01, 6.5, 9.5, true, 1 },
    { "WLIrisEdit", "Iris-D.", "sichtbarer Irisdurchmesser", 1, 0.1, 10.0, 14.0, true, 2 },
    { "WLBRSphEdit", "sph", "SPH Brillenrefraktion", 2, 0.25, -30.0, 30.0, false, 0 },
    { "WLBRCylEdit", "cyl", "CYL Brillenrefraktion", 2, 0.25, -10.0, 0.1, false, 1 },
    { "WLBRHSAEdit", "HSA", "HSA Brillenrefraktion", 0, 1.0, 6.0, 20.0, false, 4 },
    { "WLBRAxisEdit", "Achse", "ACHSE Brillenrefraktion", 0, 1.0, -100.0, 180.0, false, 2 },
    { "WLBRVisusEdit", "Visus", "VISUS Brillenrefraktion", 1, 0.1, 0.8, 1.2, false, 3 },
};

// A null name leaves the label's object name unset; only the axis label and the panel labels get
// one.
QLabel *labelFor(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *choiceBox(const char *name, const QString &hint, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

void setShown(const QList<QWidget *> &widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

} // namespace

SoftInputPage::SoftInputPage(const TXMLCatalog &catalog, TWLCalculate &calculation,
    MaterialSource softMaterials, MessageService &messages, QWidget *parent)
    : WizardPage(QStringLiteral("Hornhautwerte und Brillenrefraktion"),
        QStringLiteral(
            "Geben Sie hier die Hornhautwerte und die Daten der gemessenen Brillenrefraktion ein."),
        Button::Back | Button::Next, parent)
    , m_catalog(catalog)
    , m_calculation(calculation)
    , m_softMaterials(std::move(softMaterials))
    , m_messages(messages)
{
    setObjectName(QStringLiteral("WLWizardPage1"));
    // Tight rows: with a toric type's inputs the page fits the window's default size.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    auto *top = new QGridLayout;
    layout->addLayout(top);
    buildRefraction(top);
    buildPanel();
    layout->addWidget(m_inputPanel);
    layout->addStretch();

    // The tab order runs through the refraction as it is read off the phoropter.
    const QList<QWidget *> order = { edit("WLHHRflEdit"), edit("WLHHRstEdit"), edit("WLIrisEdit"),
        edit("WLBRSphEdit"), edit("WLBRCylEdit"), edit("WLBRAxisEdit"), edit("WLBRVisusEdit"),
        edit("WLBRHSAEdit"), m_typeList, m_materialBox, m_r0 };
    // Each neighbouring pair is linked, so the chain of eleven widgets takes ten setTabOrder calls
    // and ends on the base curve.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Starting from the cleared state hides the type controls and sets m_dataCleared, so the first
    // enterPage() asks nothing.
    clearLensData();
}

void SoftInputPage::buildRefraction(QGridLayout *grid)
{
    auto *cornea = new QGroupBox(QStringLiteral("Hornhaut-Werte (HH):"), this);
    auto *spectacles = new QGroupBox(QStringLiteral("Brillenrefraktion:"), this);
    auto *corneaGrid = new QGridLayout(cornea);
    auto *spectaclesGrid = new QGridLayout(spectacles);
    spectaclesGrid->setVerticalSpacing(2);
    // Each table entry becomes an edit in its group at its row; m_refraction keeps table order,
    // and that is the order in which firstMissingRefraction() reports gaps.
    for (const RefractionField &f : kRefraction) {
        QGroupBox *group = f.onCornea ? cornea : spectacles;
        TVelmoEdit *e = makeEdit(f.name, QString::fromUtf8(f.hint), f.digits, f.step, f.min, f.max, group);
        e->setDoCheckRange(true);
        m_refraction << e;
        // The spectacle axis is the only refraction field whose label gets a name and is kept in
        // m_axisLabel, because cylinderFieldLeft() shows and hides both.
        const bool isAxis = qstrcmp(f.name, "WLBRAxisEdit") == 0;
        QLabel *label = labelFor(QString::fromUtf8(f.label), isAxis ? "WlBrAxisLabel" : nullptr, group);
        QGridLayout *g = f.onCornea ? corneaGrid : spectaclesGrid;
        g->addWidget(label, f.row, 0);
        g->addWidget(e, f.row, 1);
        // Any typing marks the page as holding entered data, so a later enterPage() asks before
        // clearing.
        connect(e, &TVelmoEdit::textEdited, this, [this] { m_dataCleared = false; });
        connect(e, &TVelmoEdit::outOfRange, this, &SoftInputPage::reportOutOfRange);
        // The cylinder has its own exit handler: it first decides whether the axis field appears,
        // then runs the common exit check.
        if (qstrcmp(f.name, "WLBRCylEdit") == 0)
            connect(e, &TVelmoEdit::exited, this, &SoftInputPage::cylinderFieldLeft);
        else
            connect(e, &TVelmoEdit::exited, this, &SoftInputPage::refractionFieldLeft);
        if (isAxis) {
            m_axisLabel = label;
            // The axis starts hidden; it appears only once the cylinder's absolute value exceeds
            // 0.25.
            e->hide();
            label->hide();
        }
    }

    auto *typeGroup = new QGroupBox(QStringLiteral("Linsentyp:"), this);
    auto *typeGrid = new QGridLayout(typeGroup);
    m_typeList = choiceBox("WLLensTypeList", QStringLiteral("Linsentyp"), typeGroup);
    m_typeList->setMinimumContentsLength(22);
    // A refusal says so in a modal box: it opens once the pick's own key or click is handled.
    onEntryPicked(m_typeList, this, [this](int) { chooseType(); });
    m_materialLabel = labelFor(QStringLiteral("Material"), "WLCLMatLabel", typeGroup);
    m_materialBox = choiceBox("WlMatBox", QStringLiteral("Material"), typeGroup);
    m_materialBox->setMinimumContentsLength(16);
    m_materialAssistantButton = new QPushButton(QStringLiteral("..."), typeGroup);
    m_materialAssistantButton->setObjectName(QStringLiteral("WLMatAssistBtn"));
    m_materialAssistantButton->setToolTip(QStringLiteral("Material-Experte aufrufen ..."));
    m_materialAssistantButton->setFixedWidth(32);
    m_catalogButton = new QPushButton(QStringLiteral("Lieferbereiche"), typeGroup);
    m_catalogButton->setObjectName(QStringLiteral("KatalogBtn"));
    typeGrid->addWidget(m_typeList, 0, 0, 1, 3);
    typeGrid->addWidget(m_materialLabel, 1, 0);
    typeGrid->addWidget(m_materialBox, 1, 1);
    typeGrid->addWidget(m_materialAssistantButton, 1, 2);
    typeGrid->addWidget(m_catalogButton, 2, 0, 1, 3);

    grid->addWidget(cornea, 0, 0);
    grid->addWidget(spectacles, 0, 1);
    grid->addWidget(typeGroup, 0, 2);
}

void SoftInputPage::buildPanel()
{
    m_inputPanel = new QGroupBox(this);
    m_inputPanel->setObjectName(QStringLiteral("WLInputPanel"));
    auto *grid = new QGridLayout(m_inputPanel);
    grid->setVerticalSpacing(2);

    m_r0 = makeEdit("WlR0Edit", QStringLiteral("Zentralradius"), 2, 0.1, 7.0, 12.0, m_inputPanel);
    m_r0Spin = makeSpin(m_r0, "WlR0EditSpin");
    m_radiusList = choiceBox("WlRadiusList", QString(), m_inputPanel);
    // Editable: the radius class of a calculation may lie outside the offered classes.
    m_radiusList->setEditable(true);
    m_radiusList->setEditText(QStringLiteral("N"));
    m_dg = makeEdit("WlDgEdit", QStringLiteral("Gesamtdurchmesser"), 1, 0.1, 13.5, 16.0, m_inputPanel);
    m_sph = makeEdit("WlSphEdit", QStringLiteral("Stärke"), 2, 0.25, -30.0, 30.0, m_inputPanel);
    m_cyl = makeEdit("WlCylEdit", QStringLiteral("CYL"), 2, 0.25, -12.0, 0.1, m_inputPanel);
    m_axis = makeEdit("WlAxisEdit", QStringLiteral("Achse"), 2, 1.0, -100.0, 180.0, m_inputPanel);
    m_inclination
        = makeEdit("WlInklEdit", QStringLiteral("Inklination"), 0, 1.0, -100.0, 180.0, m_inputPanel);
    // The inclination is read-only: only its spin buttons change it, and each step recomputes the
    // lens axis in stepInclination().
    m_inclination->setReadOnly(true);
    m_panelEdits = { m_r0, m_dg, m_sph, m_cyl, m_axis, m_inclination };

    auto *cylLabel = labelFor(QStringLiteral("cyl"), "WlCylLabel", m_inputPanel);
    auto *axisLabel = labelFor(QStringLiteral("Achse"), "WlAxisLabel", m_inputPanel);
    auto *inclinationLabel = labelFor(QStringLiteral("Inkl."), "WlInklLabel", m_inputPanel);
    auto *toleranceLabel = labelFor(QStringLiteral("Zulässige Toleranz"), "WlTolLabel", m_inputPanel);
    m_tolerancePanel = labelFor(QStringLiteral("-"), "InklPanel", m_inputPanel);
    m_tolerancePanel->setFrameShape(QFrame::Panel);
    m_tolerancePanel->setFrameShadow(QFrame::Sunken);
    m_tolerancePanel->setAlignment(Qt::AlignCenter);
    TVELMOSpinButtonX *cylSpin = makeSpin(m_cyl, "WlCylEditSpin");
    // This spin has no target edit, so its clicks go to stepInclination() rather than stepping by
    // a roundIt.
    auto *inclinationSpin = new TVELMOSpinButtonX(m_inputPanel);
    inclinationSpin->setObjectName(QStringLiteral("WlInklEditSpin"));
    connect(inclinationSpin, &TVELMOSpinButtonX::downClicked, this, [this] { stepInclination(-1); });
    connect(inclinationSpin, &TVELMOSpinButtonX::upClicked, this, [this] { stepInclination(1); });

    const QStringList abc = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    m_profileLabel = labelFor(QStringLiteral("CSP"), "WlCSPLabel", m_inputPanel);
    m_profileBox = choiceBox("WlCSPBox", QStringLiteral("Cornea-Skleral-Profil"), m_inputPanel);
    m_profileBox->addItems(abc);
    m_additionLabel = labelFor(QStringLiteral("Addition"), "WlAddLabel", m_inputPanel);
    m_additionBox = choiceBox("WlAddBox", QStringLiteral("Addition"), m_inputPanel);
    m_additionBox->addItems(abc);
    m_nearZoneLabel = labelFor(QStringLiteral("NWZ"), "WlNWZLabel", m_inputPanel);
    m_nearZoneBox = choiceBox("WLNWZBox", QStringLiteral("Nahwirkzone"), m_inputPanel);
    // The choice boxes leaveNext() checks while they are shown; the type list is checked on its
    // own before them.
    m_choiceBoxes = { m_radiusList, m_materialBox, m_profileBox, m_additionBox, m_nearZoneBox };

    // Widgets that are always shown or hidden together with their input, so no label or spin is
    // left standing alone.
    m_cylinderWidgets = { cylLabel, m_cyl, cylSpin };
    m_axisWidgets = { axisLabel, m_axis };
    m_inclinationWidgets
        = { inclinationLabel, m_inclination, inclinationSpin, toleranceLabel, m_tolerancePanel };

    // Each row: label, input, spin. The radius list takes the base curve's place.
    auto addRow = [grid](int row, QWidget *label, QWidget *input, QWidget *spin) {
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        if (spin)
            grid->addWidget(spin, row, 2);
    };
    addRow(0, labelFor(QStringLiteral("R0"), nullptr, m_inputPanel), m_r0, m_r0Spin);
    // The radius list shares the cell of m_r0; chooseType() shows at most one of the two.
    grid->addWidget(m_radiusList, 0, 1);
    addRow(1, labelFor(QStringLiteral("Dg"), nullptr, m_inputPanel), m_dg, makeSpin(m_dg, "WlDgEditSpin"));
    addRow(
        2, labelFor(QStringLiteral("sph"), nullptr, m_inputPanel), m_sph, makeSpin(m_sph, "WlSphEditSpin"));
    addRow(3, cylLabel, m_cyl, cylSpin);
    addRow(4, axisLabel, m_axis, nullptr);
    grid->addWidget(inclinationLabel, 0, 4);
    grid->addWidget(m_inclination, 0, 5);
    grid->addWidget(inclinationSpin, 0, 6);
    grid->addWidget(toleranceLabel, 1, 4);
    grid->addWidget(m_tolerancePanel, 1, 5);
    grid->addWidget(m_profileLabel, 2, 4);
    grid->addWidget(m_profileBox, 2, 5);
    grid->addWidget(m_additionLabel, 3, 4);
    grid->addWidget(m_additionBox, 3, 5);
    grid->addWidget(m_nearZoneLabel, 4, 4);
    grid->addWidget(m_nearZoneBox, 4, 5);
    grid->setColumnMinimumWidth(3, 24);
    grid->setColumnStretch(7, 1);
}

// Range checking is left to the caller: buildRefraction() turns it on for the refraction fields,
// while the panel edits get only their limits here.
TVelmoEdit *SoftInputPage::makeEdit(
    const char *name, const QString &hint, int digits, double step, double min, double max, QWidget *parent)
{
    auto *e = new TVelmoEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(hint);
    e->setDataType(TDataEditType::deFloat);
    e->setDoFormatValue(true);
    e->setDigits(digits);
    e->setRoundIt(step);
    e->setMinValue(min);
    e->setMaxValue(max);
    e->setMaximumWidth(90);
    useActiveLook(e);
    return e;
}

TVELMOSpinButtonX *SoftInputPage::makeSpin(TVelmoEdit *target, const char *name)
{
    // The spin goes into the target's parent so both sit in the same group; each click steps the
    // target by its own roundIt.
    auto *spin = new TVELMOSpinButtonX(target->parentWidget());
    spin->setObjectName(QLatin1String(name));
    connect(spin, &TVELMOSpinButtonX::downClicked, this, [this, target] { stepEdit(target, -1); });
    connect(spin, &TVELMOSpinButtonX::upClicked, this, [this, target] { stepEdit(target, 1); });
    return spin;
}

TVelmoEdit *SoftInputPage::edit(const char *name) const
{
    // Looks the edit up by object name among all descendants; a name no edit carries gives null.
    return findChild<TVelmoEdit *>(QLatin1String(name));
}

QString SoftInputPage::typeText() const
{
    return m_typeList->currentText();
}

void SoftInputPage::setLensTypes(const QStringList &types)
{
    replaceItems(m_typeList, types);
}

bool SoftInputPage::shown(const QWidget *widget) const
{
    return widget->isVisibleTo(this);
}

bool SoftInputPage::hasType() const
{
    // A type counts only when one is selected and its text is not the placeholder "-".
    return m_typeList->currentIndex() >= 0 && m_typeList->currentText() != u"-";
}

void SoftInputPage::hideOptionalInputs()
{
    setShown(m_cylinderWidgets, false);
    setShown(m_axisWidgets, false);
    setShown(m_inclinationWidgets, false);
    setShown({ m_profileBox, m_profileLabel, m_additionBox, m_additionLabel, m_nearZoneBox, m_nearZoneLabel },
        false);
}

void SoftInputPage::clearLensData()
{
    m_typeList->setCurrentIndex(-1);
    m_materialBox->setCurrentIndex(-1);
    for (TVelmoEdit *e : m_refraction)
        e->clear();
    hideOptionalInputs();
    for (TVelmoEdit *e : m_panelEdits)
        e->clear();
    m_radiusList->setEditText(QString());
    m_tolerancePanel->clear();
    for (QComboBox *box : { m_materialBox, m_profileBox, m_additionBox, m_nearZoneBox })
        box->setCurrentIndex(-1);
    hideTypeControls();
    m_dataCleared = true;
}

void SoftInputPage::hideTypeControls()
{
    setShown(
        { m_inputPanel, m_materialBox, m_materialAssistantButton, m_materialLabel, m_catalogButton }, false);
}

void SoftInputPage::applyNumeric(TVelmoEdit *e, const SoftNumericInput &input)
{
    // The type's range, digits and step replace the previous ones, so rounding and spin steps
    // follow the catalog for the chosen type.
    e->setMinValue(input.min);
    e->setMaxValue(input.max);
    e->setDigits(input.digits);
    e->setRoundIt(input.step);
}

void SoftInputPage::setChoices(QComboBox *box, QLabel *label, const std::optional<QStringList> &items)
{
    // An absent list leaves box and label as hideOptionalInputs() left them, that is hidden.
    if (!items)
        return;
    box->clear();
    box->addItems(*items);
    // Nothing is preselected, so leaveNext() reports the box until a value is picked.
    box->setCurrentIndex(-1);
    box->show();
    label->show();
}

void SoftInputPage::chooseType()
{
    const bool selected = m_typeList->currentIndex() >= 0;
    hideOptionalInputs();
    // The inclination restarts at 0 with every type pick, matching the lens axis writeResults()
    // copies from the spectacle axis.
    m_inclination->setText(QStringLiteral("0"));
    m_materialBox->clear();
    setShown({ m_inputPanel, m_materialBox, m_materialAssistantButton, m_materialLabel }, selected);
    // A picked type counts as entered data; clearing the pick counts as cleared.
    m_dataCleared = !selected;

    const SoftLensPanel panel = softLensPanel(m_catalog, typeText());
    m_catalogButton->setVisible(panel.catalogButton);
    // The panel shows the base-curve edit or the radius list in its place, never both.
    m_r0->setVisible(panel.baseCurve.has_value());
    m_r0Spin->setVisible(panel.baseCurve.has_value());
    m_radiusList->setVisible(panel.radiusClasses.has_value());
    if (panel.baseCurve)
        applyNumeric(m_r0, *panel.baseCurve);
    if (panel.radiusClasses) {
        // The text typed or calculated earlier survives the refill of the classes.
        const QString text = m_radiusList->currentText();
        m_radiusList->clear();
        m_radiusList->addItems(*panel.radiusClasses);
        m_radiusList->setEditText(text);
    }
    applyNumeric(m_dg, panel.diameter);
    applyNumeric(m_sph, panel.sphere);
    if (panel.cylinder) {
        applyNumeric(m_cyl, *panel.cylinder);
        setShown(m_cylinderWidgets, true);
    }
    if (panel.axis) {
        applyNumeric(m_axis, *panel.axis);
        setShown(m_axisWidgets, true);
        setShown(m_inclinationWidgets, true);
    }
    setChoices(m_nearZoneBox, m_nearZoneLabel, panel.nearZones);
    setChoices(m_additionBox, m_additionLabel, panel.additions);
    // For a type the catalog knows, the class is first set from the base curve the previous
    // calculation left; it is set again after this run succeeds.
    if (panel.typeIndex >= 0)
        m_radiusList->setEditText(baseCurveClass(m_calculation.R0()));
    // Either the database's soft materials or the catalog's own list, depending on the type; none
    // is preselected.
    m_materialBox->addItems(panel.materialsFromDatabase ? m_softMaterials() : panel.materials);
    m_materialBox->setCurrentIndex(-1);
    // The base-curve input takes the focus only where the choice ends without a
    // result; after one the material is the next thing to choose.
    const auto focusBaseCurve = [this, &panel] {
        if (panel.focus == SoftLensPanel::Focus::BaseCurve)
            m_r0->setFocus();
        else if (panel.focus == SoftLensPanel::Focus::RadiusClass)
            m_radiusList->setFocus();
    };

    // The checks run in order: missing refraction, missing type, radii order, calculation,
    // diameter limit; each failure shows a message.
    if (TVelmoEdit *missing = firstMissingRefraction()) {
        reportMissing(missing);
        return;
    }
    if (!hasType()) {
        QApplication::beep();
        m_messages.show(MessageService::Icon::Error,
            QStringLiteral(
                "Es wurde kein endgültiger Linsentyp gewählt\n\rFehlender Typ bitte nachtragen!..."));
        m_typeList->setFocus();
    }
    TVelmoEdit *flat = edit("WLHHRflEdit");
    // Example: flat 7.70 and steep 7.90 are refused here; equal radii pass, since only a steep
    // value above the flat one is refused.
    if (edit("WLHHRstEdit")->toFloat() > flat->toFloat()) {
        QApplication::beep();
        m_messages.show(MessageService::Icon::Error,
            QStringLiteral("Der flache HH-Radius ist kleiner als der steile HH-Radius\n\rBitte die "
                           "HH-Radienwerte ändern!..."));
        flat->setFocus();
        return;
    }
    if (!calculate()) {
        focusBaseCurve();
        return;
    }
    // Some types show the profile choice only once a calculation has succeeded.
    if (panel.profileAfterCalculation) {
        m_profileBox->show();
        m_profileLabel->show();
    }
    writeResults();
    m_radiusList->setEditText(baseCurveClass(m_calculation.R0()));

    // The lower diameter limit is looked up in the catalog's "Diameter" field for a known type,
    // with 13.99 passed for when there is none.
    const double minimum
        = catalogFieldLimit(panel.typeIndex >= 0 ? &m_catalog.lensTypes()[panel.typeIndex] : nullptr,
            QStringLiteral("Diameter"), true, 13.99);
    // Example: a calculated 14.20 against a limit of 13.99 is written with two digits and the
    // focus moves on to the material; 13.80 falls through to the refusal below.
    if (m_calculation.dg() >= minimum) {
        m_dg->setText(Numbers::fixed(m_calculation.dg(), 2));
        if (shown(m_materialBox))
            m_materialBox->setFocus();
        return;
    }
    QApplication::beep();
    m_messages.show(MessageService::Icon::Error,
        Numbers::format(
            QStringLiteral("Es wurde eine Gesamtdurchmesser mit [%1.1f] berechnet, der unterhalb des "
                           "Lieferbereichs [%1.1f] liegt\n\rLinse nicht herstellbar! Bitte "
                           "Rücksprache mit Service-Center"),
            { m_calculation.dg(), minimum }));
    // The diameter field shows the limit rather than the calculated value while the type is
    // withdrawn.
    m_dg->setText(Numbers::fixed(minimum, 2));
    // The discarded type's panel and materials leave with it.
    m_typeList->setCurrentIndex(-1);
    hideTypeControls();
    m_typeList->setFocus();
}

TVelmoEdit *SoftInputPage::firstMissingRefraction() const
{
    for (TVelmoEdit *e : m_refraction) {
        if (shown(e) && e->text().isEmpty())
            return e;
    }
    return nullptr;
}

void SoftInputPage::reportMissing(QWidget *control)
{
    QApplication::beep();
    m_messages.show(MessageService::Icon::Error,
        Numbers::format(QStringLiteral("Es fehlt die Angabe für [%s]\n\rFehlende Daten bitte nachtragen!..."),
            { control->toolTip() }));
    control->setFocus();
}

bool SoftInputPage::calculate()
{
    // Every refraction edit is read whether it is shown or not.
    m_calculation.setIris(edit("WLIrisEdit")->toFloat());
    m_calculation.setHHRfl(edit("WLHHRflEdit")->toFloat());
    m_calculation.setHHRst(edit("WLHHRstEdit")->toFloat());
    m_calculation.setBRSph(edit("WLBRSphEdit")->toFloat());
    m_calculation.setBRCyl(edit("WLBRCylEdit")->toFloat());
    m_calculation.setBRHSA(edit("WLBRHSAEdit")->toFloat());
    m_calculation.setBRAxis(edit("WLBRAxisEdit")->toFloat());
    m_calculation.setVisus(edit("WLBRVisusEdit")->toFloat());
    const int result = m_calculation.Calculate();
    if (result == TWLCalculate::Completed)
        return true;
    QApplication::beep();
    m_messages.show(MessageService::Icon::Error,
        Numbers::format(QStringLiteral("Allgemeiner Berechnungsfehler [%s/%d]"),
            { QStringLiteral("TWLCalculate"), result }));
    return false;
}

void SoftInputPage::writeResults()
{
    m_r0->setText(Numbers::fixed(m_calculation.R0(), 2));
    m_dg->setText(Numbers::fixed(m_calculation.dg(), 2));
    m_sph->setText(Numbers::fixed(m_calculation.sph(), 2));
    m_cyl->setText(Numbers::fixed(m_calculation.cyl(), 2));
    // Example: a tolerance of 5 shows as ±5°.
    m_tolerancePanel->setText(QStringLiteral("±") + Numbers::fixed(m_calculation.toleranz(), 0) + u'°');
    // The lens axis starts equal to the spectacle axis, which is inclination 0 as chooseType() set
    // it.
    m_axis->setText(edit("WLBRAxisEdit")->text());
}

void SoftInputPage::refractionFieldLeft(TVelmoEdit *)
{
    // A focus change made by a range message is no field exit.
    if (m_reportingRange)
        return;
    // Equal radii (a spherical cornea) calculate here as they do on choosing a type.
    const bool complete = !firstMissingRefraction() && hasType()
        && edit("WLHHRstEdit")->toFloat() <= edit("WLHHRflEdit")->toFloat();
    if (complete && calculate())
        writeResults();
}

void SoftInputPage::cylinderFieldLeft()
{
    if (m_reportingRange)
        return;
    TVelmoEdit *cylinder = edit("WLBRCylEdit");
    TVelmoEdit *axis = edit("WLBRAxisEdit");
    // Example: cyl -0.50 shows the axis and moves the focus there; -0.25 or an empty field hides
    // it, since only an absolute value above 0.25 counts.
    const bool withAxis = std::abs(cylinder->toFloat()) > 0.25;
    axis->setVisible(withAxis);
    m_axisLabel->setVisible(withAxis);
    if (!cylinder->text().isEmpty() && withAxis)
        axis->setFocus(Qt::TabFocusReason);
    // After the axis is settled, the common exit check may recalculate.
    refractionFieldLeft(cylinder);
}

void SoftInputPage::reportOutOfRange(TVelmoEdit *e)
{
    // The flag stays set while the message is open, so the focus loss it causes does not run the
    // exit handlers.
    m_reportingRange = true;
    ::reportOutOfRange(m_messages, e, e->toolTip());
    m_reportingRange = false;
}

void SoftInputPage::stepEdit(TVelmoEdit *e, int direction)
{
    e->setFocus();
    const double value = e->toFloat();
    // Steps by the edit's roundIt only while the value lies inside its range; example: step 0.25
    // and maximum 30, so 29.75 goes to 30 and a further up click does nothing.
    if (direction < 0 && value > e->minValue())
        e->setText(Numbers::shortest(value - e->roundIt()));
    else if (direction > 0 && value < e->maxValue())
        e->setText(Numbers::shortest(value + e->roundIt()));
}

void SoftInputPage::stepInclination(int direction)
{
    // The inclination wraps within 0 to 179: down from 0 gives 179, up from 179 gives 0.
    double inclination = m_inclination->toFloat() + direction;
    if (inclination < 0)
        inclination = 179;
    else if (inclination > 179)
        inclination = 0;
    const double spectacleAxis = edit("WLBRAxisEdit")->toFloat();
    double axis;
    // Example: spectacle axis 20 and inclination 30 give 20 - 30 = -10, wrapped to 170;
    // inclination 100 takes the other branch, 20 + 180 - 100 = 100.
    if (inclination <= 90) {
        axis = spectacleAxis - inclination;
        if (axis < 0)
            axis += 180;
    } else {
        axis = spectacleAxis + 180 - inclination;
        if (axis > 180)
            axis -= 180;
    }
    m_axis->setText(Numbers::fixed(axis, 0));
    m_inclination->setText(Numbers::fixed(inclination, 0));
}

void SoftInputPage::enterPage(int)
{
    // Untouched data needs no question; otherwise only a Yes clears the page and tells the wizard
    // through lensDataCleared().
    if (m_dataCleared)
        return;
    if (!m_messages.askBeforeDeleting(
            QStringLiteral("Sollen die eingegebenen Linsen-Daten gelöscht werden ?")))
        return;
    clearLensData();
    emit lensDataCleared();
}

bool SoftInputPage::leaveNext()
{
    // The first missing input is searched in order: refraction, type, panel numbers, panel
    // choices; panel widgets count only while shown.
    QWidget *missing = firstMissingRefraction();
    // Unlike hasType(), a picked "-" passes here; only having no selection at all counts as
    // missing.
    if (!missing && m_typeList->currentIndex() < 0)
        missing = m_typeList;
    if (!missing && shown(m_inputPanel)) {
        for (TVelmoEdit *e : m_panelEdits) {
            if (shown(e) && e->text().isEmpty()) {
                missing = e;
                break;
            }
        }
    }
    if (!missing && shown(m_inputPanel)) {
        for (QComboBox *box : m_choiceBoxes) {
            if (shown(box) && box->currentText().isEmpty()) {
                missing = box;
                break;
            }
        }
    }
    if (!missing)
        return true;
    reportMissing(missing);
    return false;
}

void SoftInputPage::fillSnapshot(SoftLensSnapshot &lens) const
{
    // Every value goes out with its shown flag, so the reader can tell hidden inputs from entered
    // ones.
    auto number = [this](const TVelmoEdit *e) {
        return SoftLensSnapshot::Number { e->text(), shown(e), e->toFloat() };
    };
    auto choice = [this](const QComboBox *box) {
        return SoftLensSnapshot::Choice { box->currentText(), shown(box) };
    };
    lens.type = typeText();
    lens.material = m_materialBox->currentText();
    lens.baseCurve = number(m_r0);
    lens.radiusClass = choice(m_radiusList);
    lens.diameter = number(m_dg);
    lens.sphere = number(m_sph);
    lens.cylinder = number(m_cyl);
    lens.axis = number(m_axis);
    lens.profile = choice(m_profileBox);
    lens.nearZone = choice(m_nearZoneBox);
    lens.addition = choice(m_additionBox);
}
