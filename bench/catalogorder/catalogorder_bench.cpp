// Switching the catalog order page between two articles (tree click, material, "Parameter
// eingeben"), against building the same entry controls bare, with nothing around them: on the
// shipped catalog, and on a generated one whose articles have 60 fields each. Run it on the
// offscreen platform (QT_QPA_PLATFORM=offscreen).
#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "catalogorder/catalogorderpage.h"
#include "services/messageservice.h"
#include "widgets/tvelmoeditx.h"
#include "widgets/tvelmospinbuttonx.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>

#include <memory>

namespace {

// Fields per article and variation: the six list templates plus 54 range fields. main requires the
// two articles' panels together to number twice this.
constexpr int kFields = 60;

// The catalog knows its parameters by template id; a large article repeats them.
const char *const kRangeTemplates[] = { "RadiusBasecurve", "Diameter", "Excentricity", "Sphere", "Cylinder",
    "AxisCylinder", "RadiusBaseCurve2", "AxisComplete", "DioptreSteap", "Radius1Flat", "BackOpticDiameter",
    "Prism", "Radius2Flat", "BackOpticDiameter1", "Radius3Flat", "BackOpticDiameter2", "BackOpticDiameter3",
    "Radius1Steap", "Radius2Steap", "Radius3Steap", "Excentricity90", "Excentricity180", "Excentricity270",
    "lob", "aflm" };
// Each list template is written once per variation, with the four items A to D.
const char *const kListTemplates[] = { "OvalOpticZone", "NahWirkungszone", "NearProfile", "BaseCurveType",
    "CorneoSkleralProfils", "ProType" };
// There are 25 range ids for 54 range fields, so the ids repeat: field 30 uses template 30 % 25 =
// 5, AxisCylinder.
constexpr int kRangeTemplateCount = int(std::size(kRangeTemplates));
constexpr int kListFields = int(std::size(kListTemplates));

// Two rigid articles whose ids equal their names, each with the same list and range fields in
// BASIS and INDIV and one material with two colours; only their range maxima differ.
QByteArray generatedCatalog()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Catalog name=\"Vielfeld\" version=\"1\">"
                     "<Articles>";
    int seed = 0;
    for (const char *name : { "Vielfeld A", "Vielfeld B" }) {
        out += QByteArray("<Article id=\"") + name + "\" name=\"" + name + "\" descr=\"d\"><Features>"
            + "<FeatureEnum templateID=\"ArticleType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem "
              "value=\"contactlenses\"/></FeatureEnum>"
              "<FeatureEnum templateID=\"CLType\" deliveryTypeID=\"BASIS\"><FeatureEnumItem value=\"hard\"/>"
              "</FeatureEnum>";
        for (const char *variation : { "BASIS", "INDIV" }) {
            for (const char *id : kListTemplates) {
                out += QByteArray("<FeatureEnum templateID=\"") + id + "\" deliveryTypeID=\"" + variation
                    + "\">";
                for (const char *item : { "A", "B", "C", "D" })
                    out += QByteArray("<FeatureEnumItem value=\"") + item + "\"/>";
                out += "</FeatureEnum>";
            }
            // A maximum grows with the field index and the article: field 3 ends at 13.00 in
            // Vielfeld A and at 14.00 in Vielfeld B.
            for (int i = 0; i < kFields - kListFields; ++i) {
                out += QByteArray("<FeatureValue templateID=\"") + kRangeTemplates[i % kRangeTemplateCount]
                    + "\" deliveryTypeID=\"" + variation + "\" rangeMin=\"-10.00\" rangeMax=\""
                    + QByteArray::number(10 + i + seed) + ".00\" rangeStep=\"0.25\" includeZero=\"false\"/>";
            }
        }
        ++seed;
        out += "</Features><DeliveryRanges><DeliveryRange><Features>"
               "<FeatureEnum templateID=\"Material\" deliveryTypeID=\"MATERIAL\" includeInOrder=\"true\">"
               "<FeatureEnumItem value=\"Fluorat 60\"/></FeatureEnum>"
               "<FeatureEnum templateID=\"Color\" deliveryTypeID=\"MATERIAL\" includeInOrder=\"true\">"
               "<FeatureEnumItem value=\"klar\"/><FeatureEnumItem value=\"Standard blau\"/></FeatureEnum>"
               "</Features></DeliveryRange></DeliveryRanges></Article>";
    }
    return out + "</Articles></Catalog>\n";
}

// One definition per template id, spread over the grid's cells.
QByteArray generatedDefinitions()
{
    QByteArray out
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATAFIELDDEFINITIONS version=\"1\"><DATAFIELDS>";
    int cell = 0;
    // cell numbers the definitions in order; the column is cell / 5 % 7 and the row is cell % 5,
    // so cell 12 lands in column 2, row 2. The 31 definitions reach cell 30, column 6, so no two
    // share a cell.
    auto definition = [&](const char *id, const char *type) {
        out += QByteArray("<DATAFIELD id=\"") + id + "\" caption=\"" + id + "\" type=\"" + type
            + "\" datField=\"f\" col=\"" + QByteArray::number(cell / 5 % 7) + "\" row=\""
            + QByteArray::number(cell % 5) + "\" width=\"95\" digits=\"2\" roundTo=\"0.25\"/>";
        ++cell;
    };
    // Lists come first and take cells 0 to 5; the range ids follow from cell 6.
    for (const char *id : kListTemplates)
        definition(id, "LIST");
    for (const char *id : kRangeTemplates)
        definition(id, "FLOAT");
    return out + "</DATAFIELDS></DATAFIELDDEFINITIONS>\n";
}

// A message during a run means the setup is wrong: it is printed, nothing waits for a click.
class PrintedMessages : public MessageService
{
public:
    // Prints to stderr and returns at once, so a run never blocks on a dialog.
    void show(Icon, const QString &text, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    // Every question is printed and answered no.
    bool askYesNo(const QString &text, const QString &caption, DefaultAnswer, Icon icon) override
    {
        show(icon, text, caption);
        return false;
    }
};
PrintedMessages g_messages;

// True only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A catalog, the page on it, and what the two articles' panels hold.
struct Setup
{
    // The temporary folder fills the page's second and third folders; the generated setup also
    // writes its files here.
    QTemporaryDir dir;
    TXMLCatalog catalog;
    // Declared after catalog so that it is destroyed first, since the page is built with a pointer
    // to catalog.
    std::unique_ptr<CatalogOrderPage> page;
    QString articles[2];
    QString material;
    QList<ParamPanel> panels; // both articles', as the bare build makes them

    // The page reloads the field definitions of its working folder whenever it is shown.
    void open(const QString &folder, const QString &a, const QString &b, const QString &materialName)
    {
        const QString catalogFile = folder + QStringLiteral("/Catalog.XML");
        const QString definitionFile = folder + QStringLiteral("/datafields.xml");
        catalog.setNavigationRoot(CatalogConfig::navigationRoot());
        catalog.setValidFolders(CatalogConfig::validFolders());
        catalog.setSeparator(u'.');
        // Catalog and definitions are loaded before the page exists, so the page is built on a
        // loaded catalog.
        catalog.setCatalogFile(catalogFile);
        catalog.setDefinitionFile(definitionFile);
        articles[0] = a;
        articles[1] = b;
        material = materialName;
        // The services point at catalog and g_messages, so both must outlive the page; folder
        // comes first in the folder list, and the temporary folder fills the other two places.
        page = std::make_unique<CatalogOrderPage>(
            WorkbenchServices {
                .catalog = &catalog, .messages = &g_messages, .folders = { folder, dir.path(), dir.path() } },
            nullptr);
        // The same size as the bare benchmark's parent, so both lay their controls out on the same
        // area.
        page->resize(985, 480);
        page->show();
        // Each article is switched to once so that its panels can be recorded. The page is left on
        // the second article, as it is after every iteration, so the first switch of an iteration
        // is always a real change.
        for (const QString &article : articles) {
            switchTo(article);
            panels += page->paramPanels();
        }
    }

    void switchTo(const QString &article)
    {
        // What the tree click and the fitter do: reset, choose, pick the material, build.
        page->RemoveParamPanels();
        page->ResetOrderEntry();
        page->chooseArticle(article);
        // Needs a combo box named MAT_BOX on the page; the material is set before LoadParamFields
        // builds the fields.
        page->findChild<QComboBox *>(QStringLiteral("MAT_BOX"))->setCurrentText(material);
        page->LoadParamFields();
    }
};

// Set by main only after both setups succeed; they point to main's locals, which live until the
// benchmarks have run.
Setup *g_shipped = nullptr;
Setup *g_generated = nullptr;

void switchArticles(benchmark::State &state, Setup &setup)
{
    // Two switches per iteration, so the reported time covers one change in each direction.
    for (auto _ : state) {
        setup.switchTo(setup.articles[0]);
        setup.switchTo(setup.articles[1]);
    }
    state.counters["panels"] = double(setup.panels.size());
}

// The same entry controls, each made, set to its range and placed, then freed: nothing of
// the page around them.
void bareControls(benchmark::State &state, Setup &setup)
{
    // Shown and sized like the page, so the controls are created and shown under the same
    // conditions.
    QWidget parent;
    parent.resize(985, 480);
    parent.show();
    QList<QWidget *> made;
    // A range panel makes two widgets and a list panel one, so twice the panel count is the most
    // that one pass needs.
    made.reserve(setup.panels.size() * 2);
    for (auto _ : state) {
        for (const ParamPanel &panel : std::as_const(setup.panels)) {
            if (panel.isList) {
                auto *list = new QComboBox(&parent);
                list->addItems(panel.items);
                list->setGeometry(panel.bounds.x() + 8, panel.bounds.y() + 18, 95, 20);
                list->show();
                made << list;
            } else {
                auto *edit = new TVELMOEditX(&parent);
                edit->setMinValue(panel.minimum);
                edit->setMaxValue(panel.maximum);
                // The edit and the spin button share the 95 pixel cell width: the edit at x + 8
                // for 70, the spin at x + 78 for 25.
                edit->setGeometry(panel.bounds.x() + 8, panel.bounds.y() + 18, 70, 20);
                edit->show();
                auto *spin = new TVELMOSpinButtonX(&parent);
                spin->setStep(panel.step);
                spin->setGeometry(panel.bounds.x() + 78, panel.bounds.y() + 18, 25, 20);
                spin->show();
                made << edit << spin;
            }
        }
        // Freed each iteration, so every pass builds from nothing and the widgets under parent do
        // not pile up.
        qDeleteAll(made);
        made.clear();
    }
    state.counters["panels"] = double(setup.panels.size());
}

void BM_SwitchShippedArticles(benchmark::State &state)
{
    switchArticles(state, *g_shipped);
}
void BM_BareShippedControls(benchmark::State &state)
{
    bareControls(state, *g_shipped);
}
void BM_SwitchGeneratedArticles(benchmark::State &state)
{
    switchArticles(state, *g_generated);
}
void BM_BareGeneratedControls(benchmark::State &state)
{
    bareControls(state, *g_generated);
}

BENCHMARK(BM_SwitchShippedArticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareShippedControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchGeneratedArticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGeneratedControls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Widgets need the application object, so it comes before both setups.
    QApplication app(argc, argv);
    Setup shipped;
    shipped.open(QStringLiteral(ORBA_DATA_DIR), QStringLiteral("Reverso 4-RT"), QStringLiteral("Asfera-RT"),
        QStringLiteral("Fluorat 60"));
    Setup generated;
    // The generated files go into the setup's own temporary folder, which then serves as its
    // working folder.
    const QString catalogFile = generated.dir.filePath(QStringLiteral("Catalog.XML"));
    const QString definitionFile = generated.dir.filePath(QStringLiteral("datafields.xml"));
    if (!writeFile(catalogFile, generatedCatalog()) || !writeFile(definitionFile, generatedDefinitions()))
        return 1;
    generated.open(generated.dir.path(), QStringLiteral("Vielfeld A"), QStringLiteral("Vielfeld B"),
        QStringLiteral("Fluorat 60"));
    // Stops before any benchmark runs when the generated articles did not give 2 * 60 panels or
    // the shipped ones gave none.
    if (generated.panels.size() != 2 * kFields || shipped.panels.isEmpty()) {
        std::fprintf(stderr, "setup: %lld shipped and %lld generated panels\n",
            (long long)shipped.panels.size(), (long long)generated.panels.size());
        return 1;
    }
    g_shipped = &shipped;
    g_generated = &generated;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
