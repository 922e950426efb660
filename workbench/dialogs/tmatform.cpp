/*
 * Builds and drives the material assistant. A lens family is set first, then the radio buttons
 * choose one of three categories, whose criteria come from the database into the combo box.
 * Choosing a criterion lists the materials stored for that family and criterion column, each
 * marked by whether the caller offered it for the lens type. Each earlier step clears what follows
 * it. Free helper functions turn the family and category into the database's Typ value, category
 * word and Crit column, and turn a material row into the text of the details box. Only a material
 * marked available enables "Auswählen", and its name is what chooseMaterial returns.
 */
#include "dialogs/tmatform.h"

#include "data/orbadatabase.h"
#include "dialogs/materialoverview.h"
#include "numbers.h"
#include "services/messageservice.h"
#include "text.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Item data role on column 0 that holds whether the material is in the offered list;
// currentItemChanged and the details box read it back.
constexpr int kAvailableRole = Qt::UserRole + 1;

} // namespace

int materialTyp(TMatType family)
{
    return family == TMatType::SOFT ? 0 : 1;
}

QString materialFamilyCaption(TMatType family)
{
    return family == TMatType::SOFT ? QStringLiteral("Weichlinsen-Materialien")
                                    : QStringLiteral("Formstabile Materialien");
}

// The returned word is the filter passed to matCriteria, so Tearfilm gives the short "Tränenfilm"
// and not its radio button caption; Supposition and any unmatched value reach the shared return.
QString matCategoryWord(MatCategory category)
{
    switch (category) {
    case MatCategory::Property:
        return QStringLiteral("Materialeigenschaften");
    case MatCategory::Tearfilm:
        return QStringLiteral("Tränenfilm");
    case MatCategory::Supposition:
        break;
    }
    return QStringLiteral("Voraussetzungen");
}

// Each family has a base in tens per category, indexed by the enum value (Supposition 0, Property
// 1, Tearfilm 2), and the 1-based position is added: soft Tearfilm position 3 gives 60 + 3 = 63,
// rigid Supposition position 1 gives 20 + 1 = 21.
int criterionColumn(TMatType type, MatCategory category, int position)
{
    static constexpr int kRigidBase[] = { 20, 10, 30 };
    static constexpr int kSoftBase[] = { 50, 40, 60 };
    const int index = static_cast<int>(category);
    return (type == TMatType::SOFT ? kSoftBase[index] : kRigidBase[index]) + position;
}

// Puts the description and mean usage into the text, nine label and value lines joined by newlines
// into the details (refractive index with three decimals, weight with two), and a footer only for
// an unavailable material, with clTyp passed to Numbers::format for its %s.
MaterialInfo materialInfo(const MaterialRow &m, bool available, const QString &clTyp)
{
    MaterialInfo info;
    info.title = m.name;
    info.text = m.description + QLatin1String("\n") + QStringLiteral("Mittlere Nutzungsdauer : ") + m.usage;
    const QStringList lines {
        QStringLiteral("Zusammensetzung  :  ") + m.formula,
        QStringLiteral("DK-Wert  :  ") + QString::number(m.dk),
        QStringLiteral("Brechzahl  :  ") + Numbers::fixed(m.nh, 3),
        QStringLiteral("Spez. Gewicht  :  ") + Numbers::fixed(m.weight, 2),
        QStringLiteral("Härte (Rockwell)  :  ") + QString::number(m.rockwell),
        QStringLiteral("Härte (Shore)  :  ") + QString::number(m.shore),
        QStringLiteral("UV-Absorber  :  \t\t") + (m.uv ? QStringLiteral("JA") : QStringLiteral("NEIN")),
        QStringLiteral("Standardfarbe  :  ") + m.defaultColor,
        QStringLiteral("Sonstige Farben  :  ") + m.colors,
    };
    info.details = lines.join(u'\n');
    // An available material leaves the footer empty, and ResultListDblClick then adds no blank
    // lines for it.
    if (!available)
        info.footer = Numbers::format(
            QStringLiteral("Das Material ist für den Linsentyp [%s] NICHT verfügbar!"), { clTyp });
    return info;
}

// Lays out the widgets from top to bottom. The default runner executes the box modally until
// setDialogRunner replaces it. The constructor ends with setMatType(HARD), so a fresh form already
// shows the rigid caption and the rigid prerequisites.
TMatForm::TMatForm(const WorkbenchServices &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_runDialog([](QMessageBox &box) { return box.exec(); })
{
    setObjectName(QStringLiteral("MatForm"));
    setWindowTitle(tr("Material-Assistent"));
    resize(365, 392);

    m_topPanel = new QLabel(this);
    m_topPanel->setObjectName(QStringLiteral("TopPanel"));
    m_topPanel->setAlignment(Qt::AlignCenter);
    QFont topFont = m_topPanel->font();
    topFont.setBold(true);
    topFont.setPointSizeF(topFont.pointSizeF() * 1.2);
    m_topPanel->setFont(topFont);
    m_topPanel->setMinimumHeight(32);

    auto *group = new QGroupBox(tr(" Auswahl des geeigneten Kontaktlinsen-Materials nach : "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    const char *boxNames[] = { "SuppositionBox", "PropertyBox", "TearfilmBox" };
    const QString captions[]
        = { tr("Voraussetzungen"), tr("Materialeigenschaften"), tr("Tränenfilmbedingungen") };
    auto *groupLayout = new QVBoxLayout(group);
    auto *boxRow = new QHBoxLayout;
    // Button i stands for MatCategory i, so the button order must follow the enum order. The
    // buttons react to clicked, not toggled, so the setChecked in ResetSelection does not reload
    // the criteria.
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new QRadioButton(captions[i], group);
        m_boxes[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        boxRow->addWidget(m_boxes[i]);
        connect(m_boxes[i], &QRadioButton::clicked, this,
            [this, i] { chooseCategory(static_cast<MatCategory>(i)); });
    }
    m_boxes[0]->setChecked(true);
    groupLayout->addLayout(boxRow);
    auto *criterionRow = new QHBoxLayout;
    criterionRow->addWidget(new QLabel(tr("Kriterium:"), group));
    m_selectBox = new QComboBox(group);
    m_selectBox->setObjectName(QStringLiteral("SelectBox"));
    criterionRow->addWidget(m_selectBox, 1);
    groupLayout->addLayout(criterionRow);
    // activated comes only from a user choice, not from the clear and setCurrentIndex(-1) done
    // while loading, so loading the criteria never starts a search.
    connect(m_selectBox, &QComboBox::activated, this, &TMatForm::SelectBoxSelect);

    m_resultPanel = new QWidget(this);
    m_resultPanel->setObjectName(QStringLiteral("ResultPanel"));
    m_infoLabel = new QLabel(m_resultPanel);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_resultList = new QTreeWidget(m_resultPanel);
    m_resultList->setObjectName(QStringLiteral("ResultList"));
    m_resultList->setColumnCount(2);
    m_resultList->setHeaderLabels({ tr("Name"), tr("Beschreibung") });
    m_resultList->setColumnWidth(0, 120);
    m_resultList->setRootIsDecorated(false);
    m_resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The item is null after a clear or setCurrentItem(nullptr), which disables "Auswählen".
    connect(m_resultList, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *item) { currentItemChanged(item); });
    connect(m_resultList, &QTreeWidget::itemDoubleClicked, this, &TMatForm::ResultListDblClick);
    m_detailLabel = new QLabel(m_resultPanel);
    m_detailLabel->setObjectName(QStringLiteral("DetailLabel"));
    auto *resultLayout = new QVBoxLayout(m_resultPanel);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(m_infoLabel);
    resultLayout->addWidget(m_resultList, 1);
    resultLayout->addWidget(m_detailLabel);

    auto *closeButton = new QPushButton(tr("Abbrechen"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    // Cancelling empties the chosen name, so chooseMaterial returns an empty string.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        m_selected.clear();
        reject();
    });
    auto *listButton = new QPushButton(tr("Übersicht"), this);
    listButton->setObjectName(QStringLiteral("ListBtn"));
    connect(listButton, &QPushButton::clicked, this, &TMatForm::ListBtnClick);
    m_selectButton = new QPushButton(tr("Auswählen"), this);
    m_selectButton->setObjectName(QStringLiteral("SelectBtn"));
    // Stays disabled until an available material becomes the current item.
    m_selectButton->setEnabled(false);
    connect(m_selectButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(closeButton);
    buttons->addWidget(listButton);
    buttons->addStretch();
    buttons->addWidget(m_selectButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_topPanel);
    layout->addWidget(group);
    layout->addWidget(m_resultPanel, 1);
    layout->addStretch();
    layout->addLayout(buttons);

    setMatType(TMatType::HARD);
}

// A null runner brings back the default exec, so m_runDialog is never empty when it is called.
void TMatForm::setDialogRunner(DialogRunner runner)
{
    m_runDialog = runner ? std::move(runner) : DialogRunner([](QMessageBox &box) { return box.exec(); });
}

// Order matters: ResetSelection puts the category back to Supposition and hides the old results
// before LoadCriteria fills the combo for the new family.
void TMatForm::setMatType(TMatType type)
{
    m_type = type;
    m_topPanel->setText(materialFamilyCaption(type));
    ResetSelection();
    LoadCriteria(MatCategory::Supposition);
}

// Kept trimmed and in upper case; it is only used to name the lens type in the footer of the
// details.
void TMatForm::setClTyp(const QString &type)
{
    m_clTyp = Text::upperAscii(Text::trimmed(type));
}

void TMatForm::ClearTypeMaterials()
{
    m_typeMaterials.clear();
}

// Names pass through the same Text::trimmed and Text::upperAscii as in IsTypeMaterial, so both
// sides compare in one form; empty names are dropped and duplicates are kept.
void TMatForm::AddTypeMaterial(const QString &name)
{
    const QString key = Text::upperAscii(Text::trimmed(name));
    if (!key.isEmpty())
        m_typeMaterials.append(key);
}

bool TMatForm::IsTypeMaterial(const QString &name) const
{
    return m_typeMaterials.contains(Text::upperAscii(Text::trimmed(name)));
}

// Hides the panel as well as the list, so no earlier recommendation stays on screen, and takes
// away the select button.
void TMatForm::clearResult()
{
    m_resultList->clear();
    m_resultList->hide();
    m_resultPanel->hide();
    m_selectButton->setEnabled(false);
}

void TMatForm::ResetSelection()
{
    m_boxes[0]->setChecked(true);
    m_category = MatCategory::Supposition;
    m_selectBox->clear();
    clearResult();
}

void TMatForm::chooseCategory(MatCategory category)
{
    m_selectBox->clear();
    clearResult();
    LoadCriteria(category);
}

// Without a database the combo stays empty. Otherwise the criteria for the soft flag and category
// word are added in the order returned, and none is made current, so the user must pick one. An
// item's index later becomes its position in criterionColumn.
void TMatForm::LoadCriteria(MatCategory category)
{
    m_category = category;
    m_selectBox->clear();
    if (!m_services.database)
        return;
    for (const MatCriterion &c :
        m_services.database->materials().matCriteria(m_type == TMatType::SOFT, matCategoryWord(category)))
        m_selectBox->addItem(c.criteria);
    m_selectBox->setCurrentIndex(-1);
}

// Stops for a negative index, an empty text or no database. Index 0 is the first criterion, so the
// position is index + 1: rigid Property at index 0 gives column 10 + 1 = 11.
void TMatForm::SelectBoxSelect(int index)
{
    if (index < 0 || m_selectBox->currentText().isEmpty() || !m_services.database)
        return;
    clearResult();
    const int column = criterionColumn(m_type, m_category, index + 1);
    const MaterialStore &db = m_services.database->materials();
    const QStringList names = db.materialsByCriterion(materialTyp(m_type), column);
    // With no hit, the message is shown and the result panel stays hidden after clearResult.
    if (names.isEmpty()) {
        m_services.messages->show(MessageService::Icon::Information, QString::fromUtf16(kNoMaterialMessage));
        return;
    }
    const QIcon yes = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon no = style()->standardIcon(QStyle::SP_DialogCancelButton);
    // Materials keep the order of materialsByCriterion. A name with no stored row gets an empty
    // description. The tick or cross icon shows availability.
    for (const QString &name : names) {
        const std::optional<MaterialRow> m = db.material(name);
        auto *item = new QTreeWidgetItem(m_resultList, { name, m ? m->description : QString() });
        const bool available = IsTypeMaterial(name);
        item->setData(0, kAvailableRole, available);
        item->setIcon(0, available ? yes : no);
    }
    // No item is made current, so "Auswählen" stays disabled until the user picks one.
    m_resultList->setCurrentItem(nullptr);
    m_resultList->show();
    m_resultPanel->show();
}

// m_selected is only overwritten by an available item; moving to an unavailable one disables the
// button but leaves the earlier name in place.
void TMatForm::currentItemChanged(QTreeWidgetItem *item)
{
    const bool available = item && item->data(0, kAvailableRole).toBool();
    m_selectButton->setEnabled(available);
    if (available)
        m_selected = item->text(0);
}

// With no stored row, an error names the material. Otherwise the title, the text with its optional
// footer, and the technical lines as detailed text go into a plain-text box, run through
// m_runDialog.
void TMatForm::ResultListDblClick()
{
    QTreeWidgetItem *item = m_resultList->currentItem();
    if (!item || !m_services.database)
        return;
    const std::optional<MaterialRow> m = m_services.database->materials().material(item->text(0));
    if (!m) {
        m_services.messages->show(MessageService::Icon::Error,
            tr("Zum Material [%1] sind keine Angaben gespeichert.").arg(item->text(0)));
        return;
    }
    const MaterialInfo info = materialInfo(*m, item->data(0, kAvailableRole).toBool(), m_clTyp);
    QMessageBox box(QMessageBox::Information, tr("Materialinformation"), info.title, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("TaskDialog"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(
        info.text + (info.footer.isEmpty() ? QString() : QLatin1String("\n\n") + info.footer));
    box.setDetailedText(info.details);
    m_runDialog(box);
}

// Looks for the family's overview file in the program folder. A missing file is reported with its
// path, and an openUrl that fails is reported as no viewer available.
void TMatForm::ListBtnClick()
{
    const QString path = QDir(m_services.folders.program).filePath(materialOverviewFileName(m_type));
    if (!QFileInfo::exists(path)) {
        m_services.messages->show(
            MessageService::Icon::Error, Numbers::format(QString::fromUtf16(kNoOverviewMessage), { path }));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_services.messages->show(MessageService::Icon::Error, QString::fromUtf16(kNoViewerMessage));
}

void TMatForm::showEvent(QShowEvent *event)
{
    m_infoLabel->setText(tr("Empfohlene Materialien:"));
    m_detailLabel->setText(tr("Für Details Materialname doppelt anklicken..."));
    QDialog::showEvent(event);
}

// setMatType after construction repeats the reset for the given family. exec blocks until accept
// or reject, and the result is m_selected: empty after "Abbrechen", otherwise the last available
// material that was made current.
QString chooseMaterial(const WorkbenchServices &services, QWidget *parent, TMatType type,
    const QString &clTyp, const QStringList &offered)
{
    TMatForm form(services, parent);
    form.setMatType(type);
    form.setClTyp(clTyp);
    form.ClearTypeMaterials();
    for (const QString &name : offered)
        form.AddTypeMaterial(name);
    form.exec();
    return form.SelectedMat();
}
