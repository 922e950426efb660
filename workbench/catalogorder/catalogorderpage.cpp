/*
 * Implements a page for ordering one catalog lens position. The top panel leads from article
 * through variant, material, colour and options. The bottom grid holds parameter panels built from
 * a plan read off the catalog. chooseArticle fills the materials and variants. materialChanged
 * fills the colours and, for HARD lenses, the options. The parameter button plans and builds the
 * panels. The add button checks completeness, the basis variant and the geometry, runs the
 * pre-order dialog, stores the entry and emits the finished position. m_choice, m_options and
 * m_paramControls hold the state these steps share.
 */
#include "catalogorder/catalogorderpage.h"

#include "catalog/txmlcatalog.h"
#include "catalogorder/editablecombo.h"
#include "catalogorder/tpreorderform.h"
#include "lensorder/rigidlensgeometry.h"
#include "lensorder/rigidlensranges.h"
#include "lensorder/toptionform.h"
#include "services/messageservice.h"
#include "text.h"
#include "widgets/cuttexttip.h"
#include "widgets/entrypicked.h"
#include "widgets/tvelmoeditx.h"
#include "widgets/tvelmospinbuttonx.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The boxes show these prompts as edit text. materialChanged compares the material box's text
// against kChooseMaterial and kNoMaterial, so a changed prompt must still match those checks.
const QString kChooseVariant = QStringLiteral("Bitte wählen Sie die Ausführung");
const QString kChooseMaterial = QStringLiteral("Bitte wählen Sie das Material");
const QString kChooseColor = QStringLiteral("Bitte wählen Sie die Farbe");
const QString kChooseOptions = QStringLiteral("Bitte wählen Sie die Optionen");
const QString kNoMaterial = QStringLiteral("Keine Materialauswahl möglich!");
const QString kNoColor = QStringLiteral("Keine Farbauswahl möglich!");
const QString kChooseListItem = QStringLiteral("Bitte wählen");
const QColor kActiveColor(221, 239, 254);
// The top panel's designed height and the chosen-options list's designed place; the list
// grows from there with its entries and the panel with it.
constexpr int kTopHeight = 105;
// This is the list's smallest size as well as its place: fitOptionList never makes it smaller than
// 136x46.
constexpr QRect kOptionList(608, 26, 136, 46);
// This gap is kept both to the right of the list, before the panel's edge, and below it.
constexpr int kOptionListGap = 4;

// Shows a text in an editable box from its start, so a long prompt reads from its first word.
void showText(QComboBox *box, const QString &text)
{
    box->setEditText(text);
    box->lineEdit()->setCursorPosition(0);
}

// Replaces the list of an editable box without a selection, showing text.
void fillBox(QComboBox *box, const QStringList &items, const QString &text)
{
    // Blocking signals keeps clear, addItems and setCurrentIndex from firing currentTextChanged,
    // so materialChanged and the colour and option handlers never see the intermediate texts.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // Adding items to an empty combo box selects the first one. Resetting to -1 undoes that, so
    // the prompt shows with nothing picked.
    box->setCurrentIndex(-1);
    showText(box, text);
}

} // namespace

CatalogOrderPage::CatalogOrderPage(
    const WorkbenchServices &services, ClientNumber clientNumber, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_clientNumber(std::move(clientNumber))
{
    // The choice always holds one material with one colour and one option slot.
    m_choice.Materials = { TMaterialType { {}, { TMaterialColor {} } } };
    // The colour and option handlers and materialChanged write Materials[0], Colors[0] and
    // OptionalArticles[0] without checks, so these single entries must stay in place.
    m_choice.OptionalArticles = { QString() };
    // The panels are laid out for the program's small dialog font.
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("TOP_BEST_PANEL"));
    m_top->setFixedHeight(kTopHeight);
    buildTopPanel(m_top);
    column->addWidget(m_top);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BOT_BEST_PANEL"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    // The grid is only a layout surface for the panels: no lines, no text, the button face.
    m_grid = new QWidget(bottom);
    m_grid->setObjectName(QStringLiteral("AlignGrid"));
    // The grid is at least kColumns by kRows cells, so the last cell, where the add button goes,
    // is always inside it.
    m_grid->setMinimumSize(
        ParamGrid::kColumns * ParamGrid::kCellWidth, ParamGrid::kRows * ParamGrid::kCellHeight);
    m_grid->setBackgroundRole(QPalette::Button);
    m_grid->setAutoFillBackground(true);
    bottomLayout->addWidget(m_grid);
    // The top panel has a fixed height, so stretch 1 gives all the remaining height to the grid's
    // panel.
    column->addWidget(bottom, 1);
}

CatalogOrderPage::~CatalogOrderPage() = default;

void CatalogOrderPage::buildTopPanel(QWidget *top)
{
    m_variantBox = editableCombo(top, "VAR_BOX", { 7, 16, 177, 22 });
    showText(m_variantBox, kChooseVariant);
    m_optionBox = editableCombo(top, "OPT_Box", { 7, 51, 177, 22 });
    // Only materialChanged enables this box, and only for a HARD article.
    m_optionBox->setEnabled(false);
    m_materialBox = editableCombo(top, "MAT_BOX", { 217, 16, 177, 22 });
    showText(m_materialBox, kChooseMaterial);
    m_materialBox->setEnabled(false);
    m_colorBox = editableCombo(top, "COLOR_Box", { 217, 50, 177, 22 });
    showText(m_colorBox, kChooseColor);
    m_colorBox->setEnabled(false);
    // The prompts and long names are wider than the boxes: they show whole in a tooltip.
    for (QComboBox *box : { m_variantBox, m_optionBox, m_materialBox, m_colorBox })
        CutTextTip::install(box);

    m_materialButton = new QPushButton(QStringLiteral("Material-Assistent"), top);
    m_materialButton->setObjectName(QStringLiteral("MaterialBtn"));
    m_materialButton->setGeometry(428, 16, 136, 23);
    m_materialButton->setEnabled(false);
    m_paramButton = new QPushButton(QStringLiteral("Parameter eingeben"), top);
    m_paramButton->setObjectName(QStringLiteral("ParamBtn"));
    m_paramButton->setGeometry(428, 50, 136, 23);
    m_paramButton->setEnabled(false);
    m_paramButton->setAutoDefault(true); // Enter on the button builds the panels too

    m_optionLabel = new QLabel(QStringLiteral("gewählte Ausführungen:"), top);
    m_optionLabel->setObjectName(QStringLiteral("OPT_LABEL"));
    m_optionLabel->move(608, 8);
    // The label and list stay hidden until optionPicked adds the first option. orderEntry orders
    // options only while the list is visible.
    m_optionLabel->hide();
    m_optionList = new QListWidget(top);
    m_optionList->setObjectName(QStringLiteral("OPT_LISTBOX"));
    m_optionList->setGeometry(kOptionList);
    m_optionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CutTextTip::install(m_optionList);
    m_optionList->hide();

    connect(m_variantBox, &QComboBox::currentTextChanged, this, &CatalogOrderPage::variantChanged);
    connect(m_materialBox, &QComboBox::currentTextChanged, this, &CatalogOrderPage::materialChanged);
    // Typing into the colour or option box with nothing picked leaves the choice alone.
    connect(m_colorBox, &QComboBox::currentTextChanged, this, [this] {
        const int index = m_colorBox->currentIndex();
        // The index is -1 when the typed text matches no entry, and then nothing is written.
        if (index >= 0 && index < m_colorBox->count())
            m_choice.Materials[0].Colors[0].Name = m_colorBox->itemText(index);
    });
    connect(m_optionBox, &QComboBox::currentTextChanged, this, [this] {
        const int index = m_optionBox->currentIndex();
        if (index >= 0 && index < m_optionBox->count())
            m_choice.OptionalArticles[0] = m_optionBox->itemText(index);
    });
    onEntryPicked(m_optionBox, this, [this](int) { optionPicked(); });
    connect(m_paramButton, &QPushButton::clicked, this, &CatalogOrderPage::LoadParamFields);
}

void CatalogOrderPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The definitions are reloaded only when the program itself shows the page, and only
    // when a catalog exists.
    if (event->spontaneous() || !m_services.catalog)
        return;
    // The field definitions are read afresh whenever the page comes up.
    const QString definitions = QDir(m_services.folders.working).filePath(QStringLiteral("datafields.xml"));
    // When the file is missing, the catalog is not handed any file and an error is shown instead.
    if (QFileInfo::exists(definitions))
        m_services.catalog->setDefinitionFile(definitions);
    else
        m_services.messages->show(
            MessageService::Icon::Error, QStringLiteral("Es fehlt die ORBA-direct Definitionsdatei!"));
}

// ---- choice ----

void CatalogOrderPage::ResetOrderEntry()
{
    // The choice boxes go back to their prompts and are disabled, the option list is hidden and
    // emptied, and the chosen options are dropped. The variant box and the parameter panels are
    // left alone; positionStored removes the panels separately.
    fillBox(m_materialBox, {}, kChooseMaterial);
    m_materialBox->setEnabled(false);
    fillBox(m_colorBox, {}, kChooseColor);
    m_colorBox->setEnabled(false);
    fillBox(m_optionBox, {}, kChooseOptions);
    m_optionBox->setEnabled(false);
    m_optionList->hide();
    m_optionLabel->hide();
    m_optionList->clear();
    // Empty, the list shrinks back to 136x46, since its width and height fall back to the designed
    // size. Its bottom row is then 26+46-1 = 71, which gives 71+1+4 = 76 and is below 105, so the
    // top panel returns to 105.
    fitOptionList();
    m_options.clear();
    m_paramButton->setEnabled(false);
}

void CatalogOrderPage::chooseArticle(const QString &name)
{
    // The name is stored before the lookup, so it stays set even when the lookup stops here.
    m_choice.Name = name;
    QStringList materials;
    // A zero return leaves the boxes and variants as they were. A nonzero return with no materials
    // is handled just below.
    if (!m_services.catalog || m_services.catalog->GetMaterialsOfArticle(name, materials) == 0)
        return;
    if (materials.isEmpty()) {
        fillBox(m_materialBox, {}, kNoMaterial);
        m_materialBox->setEnabled(false);
        m_materialButton->setEnabled(false);
    } else {
        // The box keeps showing its current text, the prompt or earlier text, over the new list,
        // with no entry picked.
        fillBox(m_materialBox, materials, m_materialBox->currentText());
        m_materialBox->setEnabled(true);
        m_materialBox->setFocus();
        m_materialButton->setEnabled(true);
    }
    // loadVariantList sets m_articleIndex, which chosenArticle reads, so the type fields can only
    // be copied after this call.
    loadVariantList();
    if (const TContactLensType *article = chosenArticle()) {
        m_choice.TypeName = article->TypeName;
        m_choice.Variation = article->Variation;
        m_choice.CLType = article->CLType;
    }
}

const TContactLensType *CatalogOrderPage::chosenArticle() const
{
    // Any index outside the catalog's lens types gives null, and every caller checks for it.
    if (!m_services.catalog || m_articleIndex < 0 || m_articleIndex >= m_services.catalog->lensTypes().size())
        return nullptr;
    return &m_services.catalog->lensTypes().at(m_articleIndex);
}

void CatalogOrderPage::loadVariantList()
{
    // The catalog is used without a check. The only caller, chooseArticle, has already returned
    // when there is no catalog.
    m_articleIndex = m_services.catalog->IndexOfArticle(m_choice.Name);
    const TContactLensType *article = chosenArticle();
    if (!article)
        return;
    // The blocker keeps clearing and refilling from reaching variantChanged, which would remove
    // the panels.
    const QSignalBlocker quiet(m_variantBox);
    m_variantBox->clear();
    if (article->Variations.size() <= 1) {
        // An article without variations has nothing to choose and builds no panels.
        m_variantBox->setEditText(
            article->Variations.isEmpty() ? QString() : article->Variations[0].DeliveryTypeID);
        // The hidden box still supplies this text as currentText to LoadParamFields and
        // orderEntry.
        m_variantBox->hide();
        m_materialBox->setEnabled(true);
        return;
    }
    for (const TVariation &variation : article->Variations)
        m_variantBox->addItem(variation.DeliveryTypeID);
    // Index 1 preselects the second variation: for A, B and C, the box shows B. Signals are
    // blocked here, so this does not run variantChanged.
    m_variantBox->setCurrentIndex(1);
    m_variantBox->show();
}

void CatalogOrderPage::variantChanged()
{
    if (m_variantBox->signalsBlocked())
        return;
    // Panels built for the previous variant are removed, and they come back only through
    // LoadParamFields.
    RemoveParamPanels();
    m_materialBox->setEnabled(true);
    m_materialBox->setFocus();
    m_materialButton->setEnabled(true);
}

void CatalogOrderPage::materialChanged()
{
    const QString material = m_materialBox->currentText();
    // The box's prompts name no material: nothing follows from them.
    if (material == kChooseMaterial || material == kNoMaterial)
        return;
    // Typed text that matches no material is stored too. orderEntry then passes the box text
    // through materialOfArticle, and AddToOrderListClick checks it with firstIncompleteEntry.
    m_choice.Materials[0].Name = material;
    const TXMLCatalog &catalog = *m_services.catalog;
    QString color = catalog.GetStandardColor(m_choice.Name, material);
    QStringList colors;
    catalog.GetColors(m_choice.Name, material, colors);
    // With no standard colour the prompt is shown. With no colours at all, kNoColor replaces
    // either text and the box is disabled.
    if (color.isEmpty())
        color = kChooseColor;
    fillBox(m_colorBox, colors, colors.isEmpty() ? kNoColor : color);
    m_colorBox->setEnabled(!colors.isEmpty());
    m_paramButton->setEnabled(true);

    // Only HARD articles get an option list. For any other type the option box stays as
    // ResetOrderEntry left it.
    if (m_choice.CLType == QLatin1String("HARD")) {
        QStringList options;
        if (const TContactLensType *article = chosenArticle())
            for (const QString &code : offeredOptionCodes(*article))
                options << optionDisplayName(code, catalog.options());
        fillBox(m_optionBox, options, m_optionBox->currentText());
        m_optionBox->setEnabled(true);
    }
}

void CatalogOrderPage::optionPicked()
{
    // Every option whose Name matches opens its dialog in turn. After an insert the box text is
    // cleared, so later options with the same name no longer match. A cancelled dialog ends the
    // whole loop.
    for (const TOptions &option : m_services.catalog->options()) {
        if (option.Name != m_optionBox->currentText())
            continue;
        // The order page gives the option dialog no diameter to bound its inputs.
        TOptionForm dialog(window());
        dialog.setOption(option, 0);
        dialog.exec();
        // A cancelled dialog leaves the box text, the list and m_options unchanged.
        if (!dialog.doInsert())
            return;
        m_optionLabel->show();
        m_optionList->show();
        m_optionList->addItem(option.Name);
        fitOptionList();
        // m_options follows the list's entries in order: the list shows the names, and m_options
        // holds what each dialog chose. ResetOrderEntry clears both together.
        m_options.append(dialog.chosenOption());
        // Blocking keeps the clearing below from reaching the handlers connected to the option
        // box.
        const QSignalBlocker quiet(m_optionBox);
        m_optionBox->setCurrentIndex(-1);
        m_optionBox->setEditText(QString());
    }
}

void CatalogOrderPage::fitOptionList()
{
    // Every chosen option in view: as tall as the entries, the top panel growing with the
    // list, and as wide as the widest entry up to the page's edge (beyond it an entry is cut
    // and shows whole in its tooltip).
    const int frame = 2 * m_optionList->frameWidth();
    // For example, with a frame width of 1 and six rows of 16 px, the height is 98. The list's
    // bottom row is then 26+98-1 = 123, and the top panel grows to 123+1+4 = 128.
    int height = frame;
    for (int row = 0; row < m_optionList->count(); ++row)
        height += m_optionList->sizeHintForRow(row);
    int width = qMax(kOptionList.width(), m_optionList->sizeHintForColumn(0) + frame);
    // Before the top panel is laid out it may be narrower than the designed list. Then room is at
    // most 136, and the width is not capped.
    const int room = m_top->width() - kOptionList.x() - kOptionListGap;
    if (room > kOptionList.width())
        width = qMin(width, room);
    m_optionList->resize(width, qMax(kOptionList.height(), height));
    // geometry().bottom() is the last row inside the list, hence the +1.
    m_top->setFixedHeight(qMax(kTopHeight, m_optionList->geometry().bottom() + 1 + kOptionListGap));
}

// ---- panels ----

void CatalogOrderPage::RemoveParamPanels()
{
    if (!paramPanelsBuilt())
        return;
    // With updates off, the grid repaints once, after all the deletions.
    m_grid->setUpdatesEnabled(false);
    // The last created first; a panel takes its edit, spin button, list and label with it.
    for (qsizetype i = m_paramControls.size() - 1; i >= 0; --i)
        if (m_paramControls.at(i)->parentWidget() == m_grid)
            delete m_paramControls.at(i);
    m_paramControls.clear();
    m_panels.clear();
    // The button may be the one whose click is running.
    m_addButton->hide();
    m_addButton->deleteLater();
    // A null button tells later code that no add button exists.
    m_addButton = nullptr;
    m_grid->setUpdatesEnabled(true);
}

void CatalogOrderPage::LoadParamFields()
{
    const ParamPanelPlan plan
        = planParamPanels(*m_services.catalog, m_choice.Name, m_variantBox->currentText());
    // Panels from an earlier plan are removed, so none stay for a choice the plan rejects.
    if (!plan.problem.isEmpty()) {
        RemoveParamPanels();
        m_services.messages->show(MessageService::Icon::Information, plan.problem);
        return;
    }
    buildParamPanels(plan.panels);
}

void CatalogOrderPage::buildParamPanels(const QList<ParamPanel> &panels)
{
    // Building always starts from an empty grid, so a second call replaces the panels.
    RemoveParamPanels();
    m_grid->setUpdatesEnabled(false);
    m_panels = panels;
    // A panel puts its frame and up to two inputs into m_paramControls, so three per panel is the
    // most needed.
    m_paramControls.reserve(panels.size() * 3);
    QList<QWidget *> focusChain;
    for (const ParamPanel &plan : panels)
        addPanel(plan, focusChain);

    // The inputs take the focus in the order of the panels' tab order.
    QList<std::pair<int, QWidget *>> ordered;
    // addPanel appends exactly one input per panel, in panel order, so input i pairs with
    // panels[i].tabOrder.
    for (qsizetype i = 0; i < focusChain.size(); ++i)
        ordered.append({ panels.at(i).tabOrder, focusChain.at(i) });
    // The sort is stable, so panels with equal tab orders keep their plan order. Tab orders 2, 1,
    // 2 give the focus order second, first, third.
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1).second, ordered.at(i).second);

    m_addButton = new QPushButton(QStringLiteral("Auf Bestellliste setzen"), m_grid);
    m_addButton->setObjectName(QStringLiteral("AddToOrderListButton"));
    // The button sits at the top-left of the last column and row. Its 150x50 size does not follow
    // the cell size.
    m_addButton->setGeometry((ParamGrid::kColumns - 1) * ParamGrid::kCellWidth,
        (ParamGrid::kRows - 1) * ParamGrid::kCellHeight, 150, 50);
    connect(m_addButton, &QPushButton::clicked, this, &CatalogOrderPage::AddToOrderListClick);
    m_addButton->show();
    m_grid->setUpdatesEnabled(true);
}

void CatalogOrderPage::addPanel(const ParamPanel &plan, QList<QWidget *> &focusChain)
{
    auto *panel = new QFrame(m_grid);
    panel->setObjectName(QStringLiteral("Panel_") + Text::upperAscii(plan.id));
    panel->setGeometry(plan.bounds);
    m_paramControls << panel;
    if (!plan.isList) {
        auto *edit = new TVELMOEditX(panel);
        edit->setObjectName(QStringLiteral("Param_") + Text::upperAscii(plan.id));
        edit->setGeometry(8, 18, 70, 20);
        edit->setActiveColor(kActiveColor);
        edit->setMinValue(plan.minimum);
        edit->setMaxValue(plan.maximum);
        edit->setRoundIt(plan.roundTo);
        edit->setDigits(plan.digits);
        edit->setDoCheckRange(true);
        edit->setDoFormatValue(true);
        edit->editLabel()->setText(plan.caption);
        CutTextTip::install(edit->editLabel());
        edit->setMidpoint(plan.midpoint);
        edit->setDbId(plan.id);
        edit->setToolTip(plan.hint);
        // Qt drops the connection when the edit, its sender, is destroyed, so the lambda never
        // runs with a deleted edit.
        connect(edit, &TVelmoEdit::outOfRange, this, [this, edit] { paramOutOfRange(edit); });
        m_paramControls << edit;

        // The spin button takes the same range as the edit. spinClicked reads the range and step
        // from the spin button and the midpoint from the edit.
        auto *spin = new TVELMOSpinButtonX(panel);
        spin->setGeometry(78, 18, 25, 20);
        spin->setMinValue(plan.minimum);
        spin->setMaxValue(plan.maximum);
        spin->setStep(plan.step);
        connect(spin, &TVELMOSpinButtonX::downClicked, this,
            [this, edit, spin] { spinClicked(edit, spin, SpinDirection::Down); });
        connect(spin, &TVELMOSpinButtonX::upClicked, this,
            [this, edit, spin] { spinClicked(edit, spin, SpinDirection::Up); });
        m_paramControls << spin;
        focusChain << edit;
    } else {
        auto *list = new QComboBox(panel);
        list->setObjectName(QStringLiteral("Param_") + Text::upperAscii(plan.id));
        list->setGeometry(8, 18, 95, 20);
        list->setPlaceholderText(kChooseListItem);
        // paramInputs reads the tooltip back as the parameter's id and the accessible name back as
        // its caption, so changing either changes what is ordered.
        list->setToolTip(plan.id);
        list->setAccessibleName(plan.caption);
        list->addItems(plan.items);
        // Nothing is preselected, so the placeholder shows, and paramInputs reports empty text
        // until the user picks an entry.
        list->setCurrentIndex(-1);
        m_paramControls << list;
        auto *label = new QLabel(plan.caption, panel);
        label->move(8, 3);
        CutTextTip::install(label);
        focusChain << list;
    }
    // A child added to a grid that is already visible stays hidden until it is shown explicitly.
    panel->show();
}

QList<ParamInput> CatalogOrderPage::paramInputs() const
{
    QList<ParamInput> inputs;
    // Inputs come out in creation order, panel by panel. Frames and spin buttons match neither
    // cast and are skipped.
    for (QWidget *control : m_paramControls) {
        if (auto *edit = qobject_cast<TVELMOEditX *>(control)) {
            // The last value is true for an edit and false for a list.
            inputs.append({ edit->dbId(), edit->text(), edit->editLabel()->text(), true });
        } else if (auto *list = qobject_cast<QComboBox *>(control)) {
            const QString text = list->currentIndex() >= 0 ? list->currentText() : QString();
            inputs.append({ list->toolTip(), text, list->accessibleName(), false });
        }
    }
    return inputs;
}

void CatalogOrderPage::spinClicked(TVELMOEditX *edit, TVELMOSpinButtonX *spin, SpinDirection direction)
{
    // The edit's text is replaced by the text spinText computes from the edit's current text and
    // midpoint and from the spin button's range and step.
    edit->setText(spinText(
        edit->text(), edit->midpoint(), spin->minValue(), spin->maxValue(), spin->step(), direction));
}

void CatalogOrderPage::paramOutOfRange(TVELMOEditX *edit)
{
    m_services.messages->show(
        MessageService::Icon::Plain, QStringLiteral("Der Wert befindet sich außerhalb des Lieferbereiches!"));
    // The offending value is cleared and the focus sent back, so the user enters the value again.
    edit->clear();
    edit->setFocus();
}

// ---- adding the position ----

bool CatalogOrderPage::checkGeometry()
{
    GeometryValues values;
    // Only edit values, keyed by their id, go into the geometry check; list choices do not.
    for (QWidget *control : m_paramControls)
        if (auto *edit = qobject_cast<TVELMOEditX *>(control))
            setGeometryValue(values, edit->dbId(), edit->toFloat());
    const QStringList problems = geometryProblems(
        values, Text::upperAscii(Text::trimmed(m_choice.TypeName)), GeometryCheck::OrderPage);
    if (problems.isEmpty())
        return true;
    // After the beep and the report, returning false stops AddToOrderListClick before the
    // pre-order dialog.
    QApplication::beep();
    m_services.messages->show(MessageService::Icon::Error, geometryReport(problems));
    return false;
}

QStringList CatalogOrderPage::articleMaterials() const
{
    QStringList materials;
    // Without a catalog the list is empty. The lookup's return value is not used here.
    if (m_services.catalog)
        m_services.catalog->GetMaterialsOfArticle(m_choice.Name, materials);
    return materials;
}

CatalogOrderEntry CatalogOrderPage::orderEntry() const
{
    CatalogOrderEntry entry;
    entry.typeName = m_choice.TypeName;
    entry.variation = m_choice.Variation;
    entry.material = materialOfArticle(articleMaterials(), m_materialBox->currentText());
    // A colour is taken only when an entry is picked, so a prompt such as kNoColor never lands in
    // the entry.
    if (m_colorBox->currentIndex() >= 0)
        entry.color = m_colorBox->currentText();
    entry.variant = m_variantBox->currentText();
    entry.params = paramInputs();
    // Options are ordered only while the list shows, that is, after at least one insert since the
    // last reset.
    if (m_optionList->isVisibleTo(this))
        entry.options = m_options;
    return entry;
}

void CatalogOrderPage::AddToOrderListClick()
{
    // Values a spin click wrote, or a field the button's key left, go on as leaving them shows.
    if (!settleEntries(m_grid))
        return;
    // A material the article lacks, or a list left at its prompt, would order the text
    // the box shows.
    const QString missing
        = firstIncompleteEntry(articleMaterials(), m_materialBox->currentText(), paramInputs());
    // A null result means every entry is complete. Any other string, even an empty one, names the
    // missing field and stops the add.
    if (!missing.isNull()) {
        m_services.messages->show(
            MessageService::Icon::Error, QStringLiteral("Daten unvollständig in Feld:") + u' ' + missing);
        return;
    }
    // paramInputs is read again here, after settleEntries has settled the fields.
    const BasisCheck check = checkBasisVariant(chosenArticle(), m_variantBox->count(), paramInputs());
    // This message is shown whether or not proceed is set, so the add can still continue after it.
    if (!check.emptyInput.isNull())
        m_services.messages->show(MessageService::Icon::Error,
            QStringLiteral("Daten unvollständig in Feld:") + u' ' + check.emptyInput);
    if (!check.proceed)
        return;
    if (check.switchToBasis) {
        // The position is ordered as BASIS; the panels stay as they are.
        const QSignalBlocker quiet(m_variantBox);
        // MatchFixedString makes the match ignore case. When no BASIS entry exists, for example
        // because the box is hidden, the box's text becomes BASIS instead.
        const int basis = m_variantBox->findText(QStringLiteral("BASIS"), Qt::MatchFixedString);
        if (basis >= 0)
            m_variantBox->setCurrentIndex(basis);
        else
            m_variantBox->setEditText(QStringLiteral("BASIS"));
    }
    // The geometry is checked after any switch to BASIS.
    if (!checkGeometry())
        return;

    {
        // The dialog exists only inside this block, so it is destroyed before the client number is
        // checked.
        TPreOrderForm dialog(m_services, m_store, window());
        dialog.exec();
    }
    // An empty m_clientNumber skips this check. One that returns empty text stops the add after
    // the dialog.
    if (m_clientNumber && m_clientNumber().isEmpty()) {
        m_services.messages->show(
            MessageService::Icon::Error, QStringLiteral("Bitte geben Sie Ihre Stammdaten vollständig ein!"));
        return;
    }
    storeOrderEntry(m_store, orderEntry());
    // m_bestLines is filled from the store, emitted as the position, then cleared, so the next
    // position starts with no lines.
    m_store.FillDataTable(m_bestLines);
    emit orderPositionFinished(OrderPosition(m_bestLines));
    m_bestLines.clear();
}

void CatalogOrderPage::positionStored()
{
    // Yes asks for the next lens, resets the choice boxes and removes the panels. No asks for the
    // order list and leaves the page as it is.
    if (m_services.messages->askYesNo(
            QStringLiteral("Die Contactlinse wurde auf die Bestellliste übernommen!\r\n"
                           "Wollen Sie eine weitere Linse eingeben?"),
            {}, MessageService::DefaultAnswer::Yes, MessageService::Icon::Information)) {
        emit nextLensRequested();
        ResetOrderEntry();
        RemoveParamPanels();
    } else {
        emit orderListRequested();
    }
}
