#pragma once

#include "catalog/catalogrecords.h"
#include "catalogorder/catalogorderrules.h"
#include "catalogorder/parampanelplan.h"
#include "order/orderposition.h"
#include "order/torbadataobj.h"
#include "services/workbenchservices.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class TVELMOEditX;
class TVELMOSpinButtonX;

// The page BESTELLUNG: any article of the catalog, chosen in the navigation tree, is
// ordered here with its variant, material, colour and options; "Parameter eingeben" lays
// out one panel per parameter of the variant on a grid, and "Auf Bestellliste setzen" checks
// the values, asks for the pre-order data and hands the finished position out.
class CatalogOrderPage : public QWidget
{
    Q_OBJECT

public:
    // The client number the position would be stored with; empty when the master data lack it.
    using ClientNumber = std::function<QString()>;

    CatalogOrderPage(const WorkbenchServices &services, ClientNumber clientNumber, QWidget *parent = nullptr);
    ~CatalogOrderPage() override;

    // ---- what the tree click does to the page ----
    // The article named by a tree leaf: its materials and variants.
    void chooseArticle(const QString &name);
    // Material, colour and option boxes back to their start; the variant and panels stay.
    void ResetOrderEntry();
    // Removes the panels and the add button; nothing while there are none.
    void RemoveParamPanels();

    // ---- the steps of the page ----
    // Builds the panels of the chosen variant ("Parameter eingeben").
    void LoadParamFields();
    // Checks, asks for the pre-order data and hands out the position ("Auf Bestellliste setzen").
    void AddToOrderListClick();
    // The window has stored the position handed out: asks whether another lens follows.
    void positionStored();

    // ---- state other parts read ----
    const TContactLensType &orderChoice() const { return m_choice; }
    int articleIndex() const { return m_articleIndex; }
    bool paramPanelsBuilt() const { return !m_addButton.isNull(); }
    // The run-time controls in creation order: each panel, then its edit and spin button
    // or its list.
    const QList<QWidget *> &paramControls() const { return m_paramControls; }
    const QList<ParamPanel> &paramPanels() const { return m_panels; }
    QPushButton *addToOrderListButton() const { return m_addButton; }
    // "Material-Assistent" and the material box it fills; the window opens the assistant.
    QPushButton *materialButton() const { return m_materialButton; }
    QComboBox *materialBox() const { return m_materialBox; }
    // The material change, as choosing in the box runs it; a prompt in the box changes nothing.
    void materialChanged();
    QWidget *alignGrid() const { return m_grid; }
    const TOrbaDataObj &dataObj() const { return m_store; }
    // The inputs as the fitter left them, in panel order.
    QList<ParamInput> paramInputs() const;

signals:
    // A finished position; the window stores it and calls positionStored() on success.
    void orderPositionFinished(const OrderPosition &position);
    // After a stored position: the fitter enters another lens / goes to the order list.
    void nextLensRequested();
    void orderListRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTopPanel(QWidget *top);
    void loadVariantList();
    void variantChanged();
    // An option picked from the list: its values asked in the option dialog.
    void optionPicked();
    // Sizes the chosen-options list to its entries.
    void fitOptionList();
    void buildParamPanels(const QList<ParamPanel> &panels);
    void addPanel(const ParamPanel &plan, QList<QWidget *> &focusChain);
    void spinClicked(TVELMOEditX *edit, TVELMOSpinButtonX *spin, SpinDirection direction);
    void paramOutOfRange(TVELMOEditX *edit);
    bool checkGeometry();
    CatalogOrderEntry orderEntry() const;
    // The materials the catalog offers for the chosen article.
    QStringList articleMaterials() const;
    const TContactLensType *chosenArticle() const;

    WorkbenchServices m_services;
    ClientNumber m_clientNumber;
    TOrbaDataObj m_store; // the values of the position being added
    TContactLensType m_choice;
    int m_articleIndex = -1;
    QList<ChosenOption> m_options; // the accepted options, in the order of OPT_LISTBOX
    QList<ParamPanel> m_panels;
    QList<QWidget *> m_paramControls;
    QStringList m_bestLines; // the lines of the position being handed out

    QWidget *m_top = nullptr;
    QComboBox *m_variantBox = nullptr;
    QComboBox *m_optionBox = nullptr;
    QComboBox *m_materialBox = nullptr;
    QComboBox *m_colorBox = nullptr;
    QPushButton *m_materialButton = nullptr;
    QPushButton *m_paramButton = nullptr;
    QLabel *m_optionLabel = nullptr;
    QListWidget *m_optionList = nullptr;
    QWidget *m_grid = nullptr;
    QPointer<QPushButton> m_addButton; // set while the panels are built
};
