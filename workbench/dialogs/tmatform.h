#pragma once

#include "services/workbenchservices.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct MaterialRow;

// Lens family of the material assistant.
enum class TMatType
{
    HARD,
    SOFT
};

// The three kinds of criteria, in the order of their radio buttons.
enum class MatCategory
{
    Supposition = 0, // "Voraussetzungen"
    Property = 1, // "Materialeigenschaften"
    Tearfilm = 2, // "Tränenfilmbedingungen"
};

// The family's value in the column Typ of the materials: 1 rigid, 0 soft.
int materialTyp(TMatType family);
// How the assistant's top panel names the family.
QString materialFamilyCaption(TMatType family);

// The category's word in the criteria table.
QString matCategoryWord(MatCategory category);
// The Crit column number that holds the criterion at position (from 1) of a category: the
// second soft prerequisite is 52, the first rigid material property 11.
int criterionColumn(TMatType type, MatCategory category, int position);

// What the details of a material show: the title, the text, the technical lines and, for a
// material the lens type is not available in, a footer naming the type.
struct MaterialInfo
{
    QString title;
    QString text;
    QString details;
    QString footer;
};
MaterialInfo materialInfo(const MaterialRow &material, bool available, const QString &clTyp);

// How the wizards and the catalog order page ask: the family, the lens type and the
// materials they offer for it go in, the dialog runs modally, and the chosen material comes
// back (empty after "Abbrechen").
QString chooseMaterial(const WorkbenchServices &services, QWidget *parent, TMatType type,
    const QString &clTyp, const QStringList &offered);

inline constexpr auto kNoMaterialMessage = u"Kein geeignetes Material gefunden !...";
inline constexpr auto kNoViewerMessage = u"Acrobat-Reader nicht installiert, Anzeige nicht möglich !...";
inline constexpr auto kNoOverviewMessage
    = u"Die Datei [%s], die die Übersicht enthält kann nicht gefunden werden !...";

// "Material-Assistent": recommends materials of the lens family by a criterion of the
// database, best first, marks those the lens type is offered in, shows a material's details
// on a double click, opens the overview document and hands the chosen material back.
class TMatForm : public QDialog
{
    Q_OBJECT

public:
    // Runs the details box modally; tests look at it instead.
    using DialogRunner = std::function<int(QMessageBox &)>;

    explicit TMatForm(const WorkbenchServices &services, QWidget *parent = nullptr);

    TMatType MatType() const { return m_type; }
    // Sets the family and starts over with its prerequisites.
    void setMatType(TMatType type);
    QString ClTyp() const { return m_clTyp; }
    void setClTyp(const QString &type);
    QString SelectedMat() const { return m_selected; }

    // The materials the caller offers for the lens type (kept upper-case and trimmed).
    void ClearTypeMaterials();
    void AddTypeMaterial(const QString &name);
    bool IsTypeMaterial(const QString &name) const;

    void LoadCriteria(MatCategory category);
    void ResetSelection();
    void setDialogRunner(DialogRunner runner);

    MatCategory category() const { return m_category; }
    QComboBox *SelectBox() const { return m_selectBox; }
    QTreeWidget *ResultList() const { return m_resultList; }
    QWidget *ResultPanel() const { return m_resultPanel; }
    QPushButton *SelectBtn() const { return m_selectButton; }

public slots:
    void SelectBoxSelect(int index);
    void ResultListDblClick();
    void ListBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseCategory(MatCategory category);
    void clearResult();
    void currentItemChanged(QTreeWidgetItem *item);

    WorkbenchServices m_services;
    DialogRunner m_runDialog;
    TMatType m_type = TMatType::HARD;
    MatCategory m_category = MatCategory::Supposition;
    QString m_clTyp;
    QString m_selected;
    QStringList m_typeMaterials;

    QLabel *m_topPanel;
    QRadioButton *m_boxes[3];
    QComboBox *m_selectBox;
    QWidget *m_resultPanel;
    QLabel *m_infoLabel;
    QTreeWidget *m_resultList;
    QLabel *m_detailLabel;
    QPushButton *m_selectButton;
};
