/*
 * Builds the wizard page where the final rigid lens's type, variant, material and colour are
 * chosen and its back-surface parameters entered. One edit and caption per catalog data field are
 * created up front, all hidden. Choosing a type fills the variant and material lists and shows the
 * chosen variant's fields, with ranges, steps and defaults from the catalog and the base radii
 * copied from the measuring lens page. leaveNext() rejects empty required fields and geometry
 * problems before it runs the calculation callback.
 */
#include "wizards/rgpfinallenspage.h"

#include "catalog/txmlcatalog.h"
#include "lensorder/rigidlensgeometry.h"
#include "lensorder/rigidlensorder.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/tvelmoedit.h"
#include "wizards/rgpmeasuringlenspage.h"
#include "wizards/rgpwizardservices.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// Values the calculation supplies: never entered on this page.
bool isCalculatedField(const QString &upperId)
{
    // Ids arrive upper-cased through Text::upperAscii, so the comparison is exact.
    return upperId == u"SPHERE" || upperId == u"CYLINDER" || upperId == u"AXISCOMPLETE"
        || upperId == u"DIOPTRESTEAP";
}

QComboBox *namedCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(180);
    combo->setMaxVisibleItems(18);
    return combo;
}

} // namespace

RGPFinalLensPage::RGPFinalLensPage(
    const RGPWizardServices &services, const RGPMeasuringLensPage &measuring, QWidget *parent)
    : WizardPage(QStringLiteral("Rückflächenparameter der endgültigen Contactlinse"),
        QStringLiteral("Wählen Sie hier die gewünschte Rückflächen-Geometrie und das Material aus dem die "
                       "endgültige Linse hergestellt werden soll."),
        Button::Back | Button::Next, parent)
    , m_services(services)
    , m_measuring(measuring)
    , m_type(namedCombo(this, "RGPTypeList"))
    , m_variant(namedCombo(this, "RGPVariList"))
    , m_variantLabel(new QLabel(QStringLiteral("Ausführung:"), this))
    , m_material(namedCombo(this, "RGPMatList"))
    , m_materialLabel(new QLabel(QStringLiteral("Material:"), this))
    , m_colour(namedCombo(this, "RGPColList"))
    , m_colourLabel(new QLabel(QStringLiteral("Materialfarbe:"), this))
    , m_materialAssistant(new QPushButton(QStringLiteral("Material-Experte"), this))
    , m_deliveryRanges(new QPushButton(QStringLiteral("Lieferbereiche"), this))
    , m_parameterArea(new QWidget(this))
{
    m_variantLabel->setObjectName(QStringLiteral("RGPVariLabel"));
    m_materialLabel->setObjectName(QStringLiteral("RGPMatLabel"));
    m_colourLabel->setObjectName(QStringLiteral("RGPColLabel"));
    m_materialAssistant->setObjectName(QStringLiteral("RGPMatAssistBtn"));
    m_materialAssistant->setToolTip(QStringLiteral("Material-Experte aufrufen ..."));
    m_deliveryRanges->setObjectName(QStringLiteral("RGPCatalogBtn"));
    m_parameterArea->setObjectName(QStringLiteral("RGPParameterArea"));
    // The field definitions place the inputs and their captions in pixels laid out for the
    // program's small dialog font; a larger one makes neighbouring captions run together.
    m_parameterArea->setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *grid = new QGridLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Endgültiger Linsentyp:"), this);
    typeLabel->setObjectName(QStringLiteral("RGPTypeLabel"));
    // The buttons stand beside the type and material lists: the variant and colour, shown
    // or hidden as the choice goes, come after them and move nothing.
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(m_deliveryRanges, 0, 2);
    grid->addWidget(m_variantLabel, 0, 3);
    grid->addWidget(m_variant, 0, 4);
    grid->addWidget(m_materialLabel, 1, 0);
    grid->addWidget(m_material, 1, 1);
    grid->addWidget(m_materialAssistant, 1, 2);
    grid->addWidget(m_colourLabel, 1, 3);
    grid->addWidget(m_colour, 1, 4);
    grid->setColumnStretch(5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_parameterArea, 1);

    // activated is emitted only for a user's choice, so the setCurrentIndex calls in reset() and
    // fillTypeDetails() do not re-enter these slots.
    connect(m_type, &QComboBox::activated, this, &RGPFinalLensPage::chooseType);
    connect(m_variant, &QComboBox::activated, this, &RGPFinalLensPage::chooseVariant);
    connect(m_material, &QComboBox::activated, this, &RGPFinalLensPage::chooseMaterial);
    // A colour choice only sets the colour: the combo box itself keeps it.
    createParameterFields();
    // Runs after the fields exist, since it clears and hides them.
    reset();
}

void RGPFinalLensPage::createParameterFields()
{
    int right = 0;
    int bottom = 0;
    for (const TDataFields &field : m_services.catalog.dataFields()) {
        const QString id = Text::upperAscii(field.Id);
        // A repeated id keeps the first field's edit and caption.
        if (m_edits.contains(id))
            continue;
        auto *edit = new TVelmoEdit(m_parameterArea);
        edit->setObjectName(QStringLiteral("C_") + id);
        // The catalog gives position and width; the height is the edit's own.
        edit->setGeometry(field.X, field.Y, field.Width, edit->sizeHint().height());
        edit->setDigits(field.Digits);
        edit->setRoundIt(field.RoundTo);
        edit->setSigned(field.Prefix);
        edit->setFactor(1.0);
        edit->setDataType(TDataEditType::deFloat);
        // Only the starting range; showVariantFields() replaces it with the chosen variant's
        // limits.
        edit->setMinValue(4.0);
        edit->setMaxValue(12.0);
        edit->setDoFormatValue(true);
        edit->setDoCheckRange(true);
        edit->setDatField(field.DatField);
        edit->setToolTip(field.Descr);
        useActiveLook(edit);
        // Stays hidden until a chosen variant lists this field.
        edit->setVisible(false);
        connect(edit, &TVelmoEdit::outOfRange, this,
            [this](TVelmoEdit *e) { reportOutOfRange(m_services.messages, e, e->toolTip()); });
        connect(edit, &TVelmoEdit::entered, this, &RGPFinalLensPage::radiusEntered);
        m_edits.insert(id, edit);

        auto *label = new QLabel(field.Caption, m_parameterArea);
        label->setObjectName(QStringLiteral("L_") + id);
        label->setToolTip(field.Descr);
        // The caption sits 13 pixels above its edit: an edit at y 60 has its caption at y 47.
        label->move(field.X, field.Y - 13);
        label->adjustSize();
        label->setVisible(false);
        m_labels.insert(id, label);
        right = std::max(right, edit->geometry().right());
        bottom = std::max(bottom, edit->geometry().bottom());
    }
    // Sized to the rightmost and lowest edit plus an 8-pixel margin, never below a minimum set
    // earlier.
    m_parameterArea->setMinimumSize(std::max(right + 8, m_parameterArea->minimumWidth()),
        std::max(bottom + 8, m_parameterArea->minimumHeight()));

    // Tab follows the page as it is read: the choices row by row, then the parameters by
    // their place on the page, line by line.
    QList<TVelmoEdit *> parameters = m_edits.values();
    // The object name breaks ties, so two edits at the same spot still get a fixed order.
    std::sort(parameters.begin(), parameters.end(), [](const TVelmoEdit *a, const TVelmoEdit *b) {
        return std::tuple(a->y(), a->x(), a->objectName()) < std::tuple(b->y(), b->x(), b->objectName());
    });
    QList<QWidget *> chain
        = { m_type, m_deliveryRanges, m_variant, m_material, m_materialAssistant, m_colour };
    for (TVelmoEdit *edit : std::as_const(parameters))
        chain << edit;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void RGPFinalLensPage::hideParameterFields()
{
    for (TVelmoEdit *edit : std::as_const(m_edits))
        edit->setVisible(false);
    for (QLabel *label : std::as_const(m_labels))
        label->setVisible(false);
}

void RGPFinalLensPage::setTypes(const QStringList &types)
{
    replaceItems(m_type, types);
}

void RGPFinalLensPage::reset()
{
    // Index -1 leaves type and material with no choice while their items stay; variant and colour
    // are emptied because each choice refills them.
    m_type->setCurrentIndex(-1);
    m_material->setCurrentIndex(-1);
    m_colour->clear();
    m_variant->clear();
    for (QWidget *w : std::initializer_list<QWidget *> { m_material, m_materialLabel, m_materialAssistant,
             m_variant, m_variantLabel, m_colour, m_colourLabel })
        w->setVisible(false);
    hideParameterFields();
    // No text from an earlier lens remains in the fields.
    for (TVelmoEdit *edit : std::as_const(m_edits))
        edit->clear();
}

QString RGPFinalLensPage::typeText() const
{
    return m_type->currentText();
}

QString RGPFinalLensPage::variantText() const
{
    return Text::trim(m_variant->currentText());
}

void RGPFinalLensPage::setVariantText(const QString &variant)
{
    // A variant not in the list gives -1 and leaves no variant chosen.
    m_variant->setCurrentIndex(m_variant->findText(variant));
}

QString RGPFinalLensPage::material() const
{
    return m_material->currentText();
}

QString RGPFinalLensPage::colour() const
{
    return m_colour->currentText();
}

bool RGPFinalLensPage::colourShown() const
{
    // isHidden rather than isVisible, so the list counts as shown even while the page itself is
    // off screen.
    return !m_colour->isHidden();
}

ParameterInputs RGPFinalLensPage::parameterInputs() const
{
    ParameterInputs inputs;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        inputs.insert(it.key(), { it.value()->text(), !it.value()->isHidden(), it.value()->toFloat() });
    return inputs;
}

TVelmoEdit *RGPFinalLensPage::parameterEdit(const QString &id) const
{
    // Trimmed and upper-cased the same way the map keys were made.
    return m_edits.value(Text::upperAscii(Text::trimmed(id)));
}

void RGPFinalLensPage::chooseType(int index)
{
    // A negative index changes nothing.
    if (index < 0)
        return;
    hideParameterFields();
    // A type's catalog article is its name with "-RT" appended; an unknown one still hides the
    // fields and signals the change.
    const int article = m_services.catalog.IndexOfArticle(typeText() + QStringLiteral("-RT"));
    if (article >= 0)
        fillTypeDetails(article);
    emit choiceChanged();
}

void RGPFinalLensPage::chooseVariant()
{
    if (m_type->currentIndex() < 0)
        return;
    hideParameterFields();
    const int article = m_services.catalog.IndexOfArticle(typeText() + QStringLiteral("-RT"));
    if (article < 0)
        return;
    const QList<TVariation> &variations = m_services.catalog.lensTypes().at(article).Variations;
    // Each variation whose delivery id matches the chosen variant, ignoring ASCII case, shows its
    // fields; no match leaves all fields hidden.
    for (qsizetype i = 0; i < variations.size(); ++i)
        if (Text::sameAscii(variations.at(i).DeliveryTypeID, variantText()))
            showVariantFields(article, int(i));
    emit choiceChanged();
}

void RGPFinalLensPage::fillTypeDetails(int article)
{
    const TContactLensType &type = m_services.catalog.lensTypes().at(article);
    m_variant->clear();
    m_variant->setVisible(false);
    m_variantLabel->setVisible(false);
    // Stays 0 unless the hidden-list branch finds an INDIV variant; with several, the last one
    // wins.
    int variation = 0;
    // A type without variants shows no inputs.
    for (const TVariation &v : type.Variations)
        m_variant->addItem(v.DeliveryTypeID);
    // The list is offered only when the type allows a choice and has at least two variants; it
    // starts on BASIS, or on nothing if there is none.
    if (offersVariantChoice(typeText()) && type.Variations.size() >= 2) {
        m_variant->setVisible(true);
        m_variantLabel->setVisible(true);
        m_variant->setEnabled(true);
        m_variant->setCurrentIndex(m_variant->findText(QStringLiteral("BASIS")));
    } else {
        // The list stays hidden; the individual variant is ordered when there is one.
        m_variant->setCurrentIndex(-1);
        for (qsizetype i = 0; i < type.Variations.size(); ++i)
            if (type.Variations.at(i).DeliveryTypeID == u"INDIV") {
                variation = int(i);
                m_variant->setCurrentIndex(int(i));
            }
    }

    QStringList names;
    m_services.catalog.GetMaterialsOfArticle(type.Name, names);
    m_material->clear();
    for (const QString &name : std::as_const(names)) {
        const QString trimmed = Text::trim(name);
        // MatchFixedString compares without case, so names differing only in case or surrounding
        // blanks appear once.
        if (m_material->findText(trimmed, Qt::MatchFixedString) < 0)
            m_material->addItem(trimmed);
    }
    m_material->setVisible(true);
    m_materialLabel->setVisible(true);
    // No material is preselected, so the colour list stays empty until one is chosen.
    m_material->setCurrentIndex(-1);
    m_materialAssistant->setVisible(true);
    if (variation < type.Variations.size())
        showVariantFields(article, variation);
}

void RGPFinalLensPage::showVariantFields(int article, int variation)
{
    // A new variant clears the material choice and the colour list, which the fitter picks again.
    m_material->setCurrentIndex(-1);
    m_colour->clear();
    m_colour->setVisible(false);
    m_colourLabel->setVisible(false);

    const TVelmoEdit &r0Flat = m_measuring.flatRadiusEdit();
    // Geometry indexes up to 2 have a separate steep radius on the measuring page; higher ones use
    // the flat radius for both.
    const TVelmoEdit &r0Steep = m_measuring.geometryIndex() <= 2 ? m_measuring.steepRadiusEdit() : r0Flat;
    const TVariation &v = m_services.catalog.lensTypes().at(article).Variations.at(variation);
    for (const TDataFields &field : v.Fields) {
        const QString id = Text::upperAscii(field.Id);
        if (isCalculatedField(id))
            continue;
        if (TVelmoEdit *edit = m_edits.value(id)) {
            edit->setVisible(true);
            // A catalog default of 0 keeps the edit's previous default.
            if (field.Default != 0)
                edit->setDefaultValue(field.Default);
            edit->setRoundIt(field.RoundTo);
            // A coarse step (0.1 or more) leaves the decimals the input was made with.
            if (field.Digits != 0)
                edit->setDigits(field.Digits);
            else if (const int decimals = Numbers::decimalsOfStep(field.RoundTo); decimals > 1)
                edit->setDigits(decimals);
            edit->setMinValue(field.MinValue);
            edit->setMaxValue(field.MaxValue);
            const TVelmoEdit *preset = id == u"RADIUSBASECURVE" ? &r0Flat
                : id == u"RADIUSBASECURVE2"                     ? &r0Steep
                                                                : nullptr;
            if (preset) {
                // The base radii take both the value and the text of the measuring page's radius;
                // setText leaves formatting and the range check to the next exit or settle().
                edit->setDefaultValue(preset->toFloat());
                edit->setText(preset->text());
            }
        }
        if (QLabel *label = m_labels.value(id))
            label->setVisible(true);
    }
}

void RGPFinalLensPage::chooseMaterial()
{
    // colourChoice decides which colours are offered and whether the list is shown and enabled.
    const ColourChoice choice = colourChoice(m_services.catalog, typeText(), material());
    m_colour->clear();
    m_colour->addItems(choice.colours);
    m_colour->setVisible(choice.shown);
    m_colourLabel->setVisible(choice.shown);
    m_colour->setEnabled(choice.enabled);
    // With no colour text and a single colour, that one is preselected; a text not in the list
    // selects none.
    const QString preset
        = choice.text.isEmpty() && choice.colours.size() == 1 ? choice.colours.first() : choice.text;
    m_colour->setCurrentIndex(m_colour->findText(preset));
}

void RGPFinalLensPage::radiusEntered(TVelmoEdit *edit)
{
    // After a front-toric or spherical measuring lens the final lens starts
    // with equal radii: the steep radius takes the flat one as it now stands.
    if (edit != m_edits.value(QStringLiteral("RADIUSBASECURVE2")))
        return;
    const LensKind kind = m_measuring.measuringLens().Kind;
    if (kind != LensKind::VPT && kind != LensKind::SPH)
        return;
    const TVelmoEdit *flat = m_edits.value(QStringLiteral("RADIUSBASECURVE"));
    // An empty flat radius leaves the steep one as it is.
    if (!flat || flat->text().isEmpty())
        return;
    // Example: flat 7.80 and steep 7.65 rewrites the steep field to "7.80" on entering it; equal
    // values leave the text untouched.
    if (edit->toFloat() != flat->toFloat())
        edit->setText(Numbers::fixed(flat->toFloat(), 2));
}

bool RGPFinalLensPage::leaveNext()
{
    // Read once, so the empty check and the geometry check see the same values.
    const ParameterInputs inputs = parameterInputs();
    const QString empty = firstEmptyRequiredField(m_services.catalog.dataFields(), inputs);
    if (!empty.isEmpty()) {
        m_services.messages.show(MessageService::Icon::Error, RGPTexts::kIncomplete);
        // Focus moves to the first empty required field when this page has an edit for it.
        if (TVelmoEdit *edit = m_edits.value(empty))
            edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The geometry rules get the type trimmed and upper-cased; every problem found goes into one
    // report.
    const QStringList problems = geometryProblems(
        wizardGeometryValues(inputs), Text::upperAscii(Text::trimmed(typeText())), GeometryCheck::Wizard);
    if (!problems.isEmpty()) {
        // Any problem keeps the page where it is.
        QApplication::beep();
        m_services.messages.show(MessageService::Icon::Error, geometryReport(problems));
        return false;
    }
    // Without a calculation callback the page is left once the checks pass; with one, its result
    // decides.
    return m_calculate ? m_calculate() : true;
}
