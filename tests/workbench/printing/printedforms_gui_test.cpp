/*
 * Builds order positions as the rigid-lens wizard, the soft-lens wizard and the catalog order page
 * would leave them for the shipped catalog, stores each one through the fixture's database, prints
 * the open order list to a PDF and reads the text back. The first test finds, for each stored
 * parameter column, the template field that holds its tag, fills it with the value at the
 * catalog's decimals, and expects that text in the PDF; option columns are checked through the
 * options text instead. The second test checks single regressions on both the printed form and the
 * detail-dialog text. A third test checks that the shipped default template row names every
 * parameter column. Only PrintedFormsTest holds state, the shipped catalog, and its job() builds a
 * PrintJob that writes to a given path.
 */
#include "../databasefixture.h"
#include "../pdftext.h"
#include "../wizardcatalog.h"
#include "catalog/catalogconfig.h"
#include "catalogorder/catalogorderrules.h"
#include "data/orbaschema.h"
#include "dialogs/tdetailform.h"
#include "lensorder/optiondialogrules.h"
#include "lensorder/rigidlensorder.h"
#include "numbers.h"
#include "order/torbadataobj.h"
#include "printing/printjob.h"
#include "printing/printstore.h"
#include "text.h"
#include "wizards/softlensorder.h"
#include "wizards/softlenspanel.h"

#include <QApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The shipped templates over every kind the wizards and the catalog order page store from the
// shipped catalog: each position is stored, printed alone as the fax order and read back from
// the PDF.
namespace {

// Option lines print in the options text, not in the templates.
const QStringList kOptionColumns { "JunctionDesign", "Thicknessreduction", "SpecialGrave",
    "FrontOpticDiameter", "BorderLineType", "BorderLine", "BorderLineAngle", "VentilationPosition",
    "OPTIONS" };

// One position to print, with the name that SCOPED_TRACE shows when a check on it fails.
struct FormCase
{
    QString name;
    OrderPosition position;
};

// What a fitter enters: one step above the lowest value, or the first item of a list.
QString entered(const TDataFields &field)
{
    // A list field takes the Value of its first item; a numeric field takes MinValue plus RoundTo,
    // so MinValue 7 and RoundTo 0.05 give the number 7.05, written by Numbers::shortest.
    if (!field.ListItems.isEmpty())
        return field.ListItems.first().Value;
    return Numbers::shortest(field.MinValue + field.RoundTo);
}

// Collects each DeliveryTypeID once, in the order the variations first name it, so an article
// whose variations share an ID yields a single case for it.
QStringList variantsOf(const TContactLensType &article)
{
    QStringList variants;
    for (const TVariation &v : article.Variations)
        if (!variants.contains(v.DeliveryTypeID))
            variants << v.DeliveryTypeID;
    return variants;
}

// Compares the code with kindSuffix of each listed kind in turn; a code that matches none of them
// falls back to SPH.
LensKind kindOf(const QString &code)
{
    for (const LensKind kind :
        { LensKind::RT, LensKind::BT, LensKind::BTX, LensKind::VPT, LensKind::BTC, LensKind::MAC }) {
        if (kindSuffix(kind) == code)
            return kind;
    }
    return LensKind::SPH;
}

bool isHard(const TContactLensType &article)
{
    return article.CLType.compare(QLatin1String("HARD"), Qt::CaseInsensitive) == 0;
}

// A position of the rigid-lens wizard as the calculation and the final-lens page leave it.
OrderPosition rigidWizardPosition(const TXMLCatalog &catalog, const TContactLensType &article,
    const QString &variant, const QList<ChosenOption> &options)
{
    // Columns named here get a default ParameterInput; every other field of the variant gets
    // entered(field), marked true and paired with its MinValue.
    static const QStringList calculated { "SPHERE", "CYLINDER", "AXISCYLINDER", "DIOPTRESTEAP",
        "AXISCOMPLETE" };
    RigidLensSnapshot s;
    // An article without a variation is named by Name, one with a variation by TypeName; the same
    // text keys the colourChoice lookup below.
    s.typeText = article.Variation.isEmpty() ? article.Name : article.TypeName;
    s.variantText = variant;
    s.material = article.Materials.value(0).Name;
    const ColourChoice colours = colourChoice(catalog, s.typeText, s.material);
    s.colourShown = colours.shown;
    s.colour = colours.text;
    // The final-lens numbers are the same for every case; only Kind follows the article's
    // variation code.
    s.finalLens.Kind = kindOf(article.Variation);
    s.finalLens.FvFl = -3.0;
    s.finalLens.FvSt = -4.245;
    s.finalLens.Sph = -2.5;
    s.finalLens.Cyl = -1.25;
    s.finalLens.Axis = 175;
    s.finalLens.Ag = 10.4;
    // Fields are read from every variation named variant, and their ids are upper-cased so that
    // the calculated list matches whatever case the catalog uses.
    for (const TVariation *variation : variationsNamed(article, variant)) {
        for (const TDataFields &field : variation->Fields) {
            const QString id = field.Id.toUpper();
            s.inputs.insert(id,
                calculated.contains(id) ? ParameterInput {}
                                        : ParameterInput { entered(field), true, field.MinValue });
        }
    }
    s.reference = QStringLiteral("Müller");
    s.fitter = QStringLiteral("Anna");
    s.options = options;
    const RigidLensOrder order = buildRigidLensOrder(catalog, s);
    // EXPECT rather than ASSERT, so an incomplete order still returns its position, the loop goes
    // on, and the message says what is missing.
    EXPECT_TRUE(order.complete()) << order.message.toStdString();
    return order.position;
}

// The rigid-lens wizard's positions: every rigid article and variant, with an option.
QList<FormCase> rigidWizardCases(const TXMLCatalog &catalog)
{
    QList<FormCase> cases;
    for (const TContactLensType &article : catalog.lensTypes()) {
        // Only hard articles that have variations take this path; soft types go through
        // softWizardCases, and every article also goes through catalogPageCases.
        if (!isHard(article) || article.Variations.isEmpty())
            continue;
        for (const QString &variant : variantsOf(article))
            cases.append({ QStringLiteral("rigid wizard ") + article.Name + u' ' + variant,
                rigidWizardPosition(
                    catalog, article, variant, { parseOptionString(u"IA_STK|STK=K#STKB=0.4#STKL=90#") }) });
    }
    return cases;
}

// A position of the soft-lens wizard with every input its panel shows for the type.
OrderPosition softWizardPosition(TXMLCatalog &catalog, const QString &type)
{
    const SoftLensPanel panel = softLensPanel(catalog, type);
    auto number = [](const SoftNumericInput &input) {
        // One step above the minimum, written with the input's digits: min 8.0, step 0.1 and 2
        // digits give the text "8.10" and the number 8.1.
        const double value = input.min + input.step;
        return SoftLensSnapshot::Number { Numbers::fixed(value, input.digits), true, value };
    };
    SoftLensSnapshot lens;
    lens.type = type;
    // Falls back to the given material when the panel lists none.
    lens.material = panel.materials.value(0, QStringLiteral("Hydrogel 55"));
    // A panel without a base curve marks it as not shown, rather than leaving the snapshot's
    // default in place.
    if (panel.baseCurve)
        lens.baseCurve = number(*panel.baseCurve);
    else
        lens.baseCurve.shown = false;
    if (panel.radiusClasses)
        lens.radiusClass = { panel.radiusClasses->value(0), true };
    lens.diameter = number(panel.diameter);
    lens.sphere = number(panel.sphere);
    if (panel.cylinder)
        lens.cylinder = number(*panel.cylinder);
    if (panel.axis)
        lens.axis = number(*panel.axis);
    if (panel.nearZones)
        lens.nearZone = { panel.nearZones->value(0), true };
    if (panel.additions)
        lens.addition = { panel.additions->value(0), true };
    QString variant;
    // A negative typeIndex finds no article, so no profile is set and variant stays empty; the "a
    // position without a variant" row relies on this with an off-catalog type.
    if (panel.typeIndex >= 0) {
        const TContactLensType &article = catalog.lensTypes().at(panel.typeIndex);
        // The profile field is looked up by a case-insensitive Id over all variations, and a later
        // match overwrites an earlier one.
        for (const TVariation &v : article.Variations)
            for (const TDataFields &f : v.Fields)
                if (f.Id.compare(QLatin1String("CorneoSkleralProfils"), Qt::CaseInsensitive) == 0)
                    lens.profile = { entered(f), true };
        // The parameter set chosen for the entered values decides the variant's DeliveryTypeID; a
        // negative setIndex leaves the variant empty.
        const int set = chooseSoftParameterSet(article, lens).setIndex;
        variant = set >= 0 ? article.Variations.at(set).DeliveryTypeID : QString();
    }
    lens.reference = QStringLiteral("Zoë");
    return softLensPosition(lens, variant);
}

// The soft-lens wizard's positions: every type of its list.
QList<FormCase> softWizardCases(TXMLCatalog &catalog)
{
    QList<FormCase> cases;
    for (const QString &type : softLensTypeList(catalog)) {
        // The "-" entry of the list is not a type and gets no case.
        if (type != u"-")
            cases.append({ QStringLiteral("soft wizard ") + type, softWizardPosition(catalog, type) });
    }
    return cases;
}

// A position of the catalog order page with every field entered; values names the ones
// entered otherwise.
OrderPosition catalogPagePosition(const TContactLensType &article, const QString &variant,
    const QList<ChosenOption> &options, const QHash<QString, QString> &values = {})
{
    TOrbaDataObj store;
    // The order details go first into the same TOrbaDataObj whose DataTable then becomes the
    // position.
    storeOrderDetails(store, { false, true, QStringLiteral("Praxis Nord"), {}, std::nullopt });
    CatalogOrderEntry entry;
    entry.typeName = article.TypeName;
    entry.variation = article.Variation;
    entry.material = article.Materials.value(0).Name;
    if (!article.Materials.value(0).Colors.isEmpty())
        entry.color = article.Materials.value(0).Colors.first().Name;
    entry.variant = variant;
    // Only fields of variations whose DeliveryTypeID equals variant are added. A values entry
    // overrides entered(f) by exact, case-sensitive Id, as with {"Sphere", "-3.125"}, and the last
    // flag is true for EDIT fields.
    for (const TVariation &v : article.Variations)
        if (v.DeliveryTypeID == variant)
            for (const TDataFields &f : v.Fields)
                entry.params.append({ f.Id, values.value(f.Id, entered(f)), f.Caption, f.Kind == u"EDIT" });
    entry.options = options;
    storeOrderEntry(store, entry);
    return OrderPosition(store.DataTable());
}

// The catalog order page's positions: every article and variant.
QList<FormCase> catalogPageCases(const TXMLCatalog &catalog)
{
    QList<FormCase> cases;
    for (const TContactLensType &article : catalog.lensTypes()) {
        for (const QString &variant : variantsOf(article)) {
            // Hard articles get two options so that their option columns are stored; soft articles
            // get none.
            const QList<ChosenOption> options = isHard(article)
                ? QList<ChosenOption> { parseOptionString(u"IA_MTR|MTR=2#"),
                      parseOptionString(u"IA_PRS|PRS=1.5#") }
                : QList<ChosenOption> {};
            cases.append({ QStringLiteral("catalog page ") + article.Name + u' ' + variant,
                catalogPagePosition(article, variant, options) });
        }
    }
    return cases;
}

// Turns each whitespace run into one space and trims the ends, so template tabs and line breaks
// compare with PDF text: "a\t b\n" becomes "a b".
QString squeezed(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The field of the position's templates that holds the tag of name, filled with value.
std::optional<QString> printedField(const PrintFormatSet &set, const QString &name, const QString &value)
{
    // Matches the tag without regard to case and returns the first tab-separated field, of any
    // line, that holds it, with that first occurrence replaced. For example, "Sph: [SPHERE] dpt"
    // with "-2.50" gives "Sph: -2.50 dpt". It returns nullopt when no template holds the tag.
    const QString tag = u'[' + name + u']';
    for (const QString *text : PrintFormatSet(set).texts()) {
        for (const QString &line : text->split(u'\n')) {
            for (QString field : line.split(u'\t')) {
                const qsizetype at = field.indexOf(tag, 0, Qt::CaseInsensitive);
                if (at >= 0)
                    return squeezed(field.replace(at, tag.size(), value));
            }
        }
    }
    return std::nullopt;
}

// The fixture adds a client to the master data and requires the shipped catalog to list at least
// one lens type before any test runs.
class PrintedFormsTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Großmann");
        client.clientId = QStringLiteral("4711");
        ASSERT_TRUE(db.masterData().saveClient(client));
        ASSERT_TRUE(shipped.catalog.lensTypes().size() > 0);
    }

    // Every printout goes to pdf, every error the job reports fails the test, and the positions it
    // faxes are marked with the order medium "Fax".
    PrintJob job(const QString &pdf)
    {
        PrintJob::Services s;
        s.database = &db;
        s.digits = catalogFieldDigits(shipped.catalog);
        s.maker = shipped.catalog.address();
        s.chooseOutput = [pdf] { return OutputChoice::pdf(pdf); };
        s.showError = [](const QString &m) { ADD_FAILURE() << m.toStdString(); };
        s.markFaxed = [this](const QStringList &ids) {
            return db.positions().markOrdersSent(ids, QStringLiteral("Fax"));
        };
        return PrintJob(s);
    }

    ShippedCatalog shipped;
};

TEST_F(PrintedFormsTest, EveryStoredValueOfEveryKindIsOnTheForm)
{
    QList<FormCase> cases = rigidWizardCases(shipped.catalog);
    cases += softWizardCases(shipped.catalog);
    cases += catalogPageCases(shipped.catalog);
    // A floor on the case count, so an empty catalog or a broken builder cannot pass by testing
    // nothing.
    ASSERT_GE(cases.size(), 60);

    const FieldDigits digits = catalogFieldDigits(shipped.catalog);
    const QStringList parameters = OrbaSchema::orderItemParameterColumns();
    const QList<PrintFormatEntry> formats = PrintStore(db).printFormats();
    const TAddress maker = shipped.catalog.address();
    int number = 0;
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The checks below read the lines the database kept, not the lines that were built, so
        // storage losses show up as failures too.
        const qint64 id = insertPosition(c.position.lines());
        const OrderPosition stored(db.positions().orderItemLines(id));
        const QString pdf = dir.filePath(QStringLiteral("form%1.pdf").arg(++number));
        ASSERT_EQ(job(pdf).printOrderList(false), PrintJob::Outcome::Printed);
        const QString text = pdfText(pdf);
        // A bracket left in the text means some tag was not filled.
        EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
        for (const QString &part : { maker.Name, maker.Street, maker.Zip + u' ' + maker.City,
                 QStringLiteral("Fax: ") + maker.Fax, QStringLiteral("Tel.: ") + maker.Phone })
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

        const QString options = squeezed(optionsText(stored, PrintKind::OrderList));
        EXPECT_TRUE(text.contains(options)) << options.toStdString() << "\n" << text.toStdString();

        // The templates are chosen from the stored TYP, UTYP and VARIANTE, as the print chooses
        // them.
        const PrintFormatSet set = cascadePrintFormat(formats, stored.value(QStringLiteral("TYP")),
            stored.value(QStringLiteral("UTYP")), stored.value(QStringLiteral("VARIANTE")));
        for (const QString &line : stored.lines()) {
            const auto [name, raw] = OrderPosition::split(line);
            // A line is checked when it is a parameter column that is not an option column; MAT
            // and COLOR are checked in addition.
            const bool parameter = parameters.contains(name, Qt::CaseInsensitive)
                && !kOptionColumns.contains(name, Qt::CaseInsensitive);
            if (!parameter && name != u"MAT" && name != u"COLOR")
                continue;
            QString value = raw;
            const std::optional<double> number = Numbers::parse(raw, u'.');
            // A number whose column has decimals gets at least that many: "-2.5" with 2 becomes
            // "-2.50", while "-3.125" keeps all three.
            if (const std::optional<int> places = digits(name); places && number)
                value = Numbers::fixedAtLeast(*number, *places);
            const std::optional<QString> field = printedField(set, name, value);
            // A column with no tag in any template records a failure and the loop moves on to the
            // other columns.
            if (!field) {
                ADD_FAILURE() << "no place on the form for " << name.toStdString();
                continue;
            }
            EXPECT_TRUE(text.contains(*field)) << field->toStdString() << "\n" << text.toStdString();
        }
    }
}

// A missing name records a failure and falls back to the first article, so the returned reference
// stays valid; SetUp has already asserted that the catalog is not empty.
const TContactLensType &articleNamed(const TXMLCatalog &catalog, const QString &name)
{
    const int index = catalog.IndexOfArticle(name);
    EXPECT_GE(index, 0) << name.toStdString();
    return catalog.lensTypes().at(std::max(index, 0));
}

// The option as its dialog hands it over after "Hinzufügen" with these texts in its rows.
ChosenOption dialogOption(const TXMLCatalog &catalog, const QString &id, const QStringList &texts)
{
    // Takes the first catalog option with this id and builds its choice from its dialog rows and
    // the given texts; an unknown id fails and returns an empty option.
    for (const TOptions &option : catalog.options())
        if (option.Id == id)
            return chosenOption(option, optionDialogRows(option, 0), texts);
    ADD_FAILURE() << "no option " << id.toStdString();
    return {};
}

// What the detail dialog shows of a position: its templates and its options.
QString detailText(const OrderPosition &stored, const PrintStore &store)
{
    // The order list hands the dialog every column under its upper-case name.
    OrderPosition position;
    for (const QString &line : stored.lines()) {
        const auto [key, value] = OrderPosition::split(line);
        // Values are kept as stored; only the keys are upper-cased with Text::upperAscii.
        position.append(Text::upperAscii(key), value);
    }
    PositionDetails d = positionDetails(position, store.printFormats(), store.positionColumns());
    QStringList texts;
    for (const QString *text : d.texts.texts())
        texts << *text;
    // The templates and the options are joined by line breaks and squeezed, the same way the
    // printed form's fields are compared.
    return squeezed(texts.join(u'\n') + u'\n' + d.options);
}

// Values that once left the form wrong or alone: each position is stored, printed alone as the
// fax order and read back from the PDF, and shown as the detail dialog shows it.
TEST_F(PrintedFormsTest, EveryChosenValueReadsAsOrdered)
{
    const TXMLCatalog &catalog = shipped.catalog;
    const TContactLensType &asfera = articleNamed(catalog, QStringLiteral("Asfera"));
    const TContactLensType &k2 = articleNamed(catalog, QStringLiteral("Keratokonus K2-RT"));
    // One regression case. The form prints option texts in upper case while the dialog keeps their
    // case, so each row lists its expected texts for each place separately.
    struct Row
    {
        const char *name;
        OrderPosition position;
        QStringList onForm;
        QStringList inDetails;
        QStringList nowhere; // neither on the form nor in the detail dialog
        // A line the database must hold, compared without regard to case; an empty storedLine
        // skips that check.
        QString storedLine;
    };
    // For example, "-3.5" in a field with two decimals prints as "Sph: -3.50 dpt" on the form, but
    // the dialog shows "-3.5", and "-3.125" never appears rounded to "-3.13 " in either place.
    const Row rows[] = {
        { "edge width and angle of an option without an edge type",
            rigidWizardPosition(catalog, asfera, QStringLiteral("BASIS"),
                { dialogOption(catalog, QStringLiteral("IA_RAND"), { "mittel", "0.8", "45" }) }),
            { "MTR MITTEL /", "STK 0.8 in 45°" }, { "MTR mittel /", "STK 0.8 in 45°" }, {},
            QStringLiteral("BorderLineAngle=45") },
        { "an option without inputs",
            rigidWizardPosition(catalog, asfera, QStringLiteral("BASIS"),
                { dialogOption(catalog, QStringLiteral("IA_EPS"), {}) }),
            { "ASPHÄRISCHE RÜCKFLÄCHE /" }, { "Asphärische Rückfläche /" }, {},
            QStringLiteral("OPTIONS=Asphärische Rückfläche") },
        { "umlauts of an option value upper-cased",
            catalogPagePosition(asfera, QStringLiteral("BASIS"),
                { dialogOption(catalog, QStringLiteral("IA_TM"), { "Minuslentikulär" }) }),
            { "MD MINUSLENTIKULÄR /" }, { "MD Minuslentikulär /" }, { "MINUSLENTIKULäR" },
            QStringLiteral("THICKNESSREDUCTION=Minuslentikulär") },
        { "a value finer than the field's decimals",
            catalogPagePosition(k2, QStringLiteral("INDIV"), {}, { { "Sphere", "-3.125" } }),
            { "Sph: -3.125 dpt" }, { "Sph: -3.125 dpt" }, { "-3.13 " }, QStringLiteral("SPHERE=-3.125") },
        { "a value that needs no more decimals than the field's",
            catalogPagePosition(k2, QStringLiteral("INDIV"), {}, { { "Sphere", "-3.5" } }),
            { "Sph: -3.50 dpt" }, { "Sph: -3.5 dpt" }, {}, QStringLiteral("SPHERE=-3.5") },
        { "a position without a variant",
            softWizardPosition(shipped.catalog, CatalogConfig::softTypesOffCatalog().first()),
            { CatalogConfig::softTypesOffCatalog().first() }, {}, { "Variante" }, {} },
    };
    // One store serves all rows; detailText reads its print formats and position columns on each
    // call.
    const PrintStore store(db);
    int number = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qint64 id = insertPosition(row.position.lines());
        const OrderPosition stored(db.positions().orderItemLines(id));
        if (!row.storedLine.isEmpty()) {
            EXPECT_TRUE(stored.lines().contains(row.storedLine, Qt::CaseInsensitive))
                << stored.lines().join(u' ').toStdString();
        }
        const QString pdf = dir.filePath(QStringLiteral("row%1.pdf").arg(++number));
        ASSERT_EQ(job(pdf).printOrderList(false), PrintJob::Outcome::Printed);
        const QString form = pdfText(pdf);
        const QString details = detailText(stored, store);
        for (const QString &text : row.onForm)
            EXPECT_TRUE(form.contains(text)) << text.toStdString() << "\n" << form.toStdString();
        for (const QString &text : row.inDetails)
            EXPECT_TRUE(details.contains(text)) << text.toStdString() << "\n" << details.toStdString();
        for (const QString &text : row.nowhere) {
            EXPECT_FALSE(form.contains(text)) << text.toStdString() << "\n" << form.toStdString();
            EXPECT_FALSE(details.contains(text)) << text.toStdString() << "\n" << details.toStdString();
        }
    }
}

// Columns no shipped article uses yet still have their place, so a catalog that adds them
// prints them too.
TEST(ShippedPrintFormats, TheDefaultRowNamesEveryParameterColumn)
{
    // The first shipped row must be the DEF* default, and its joined texts must hold a bracketed
    // tag, in any case, for each parameter column except the option columns.
    const QList<OrbaSchema::PrintFormatRow> rows = OrbaSchema::shippedPrintFormats();
    ASSERT_FALSE(rows.isEmpty());
    const QString defaults = rows.first().texts.join(u'\n');
    EXPECT_EQ(rows.first().cltyp, QStringLiteral("DEF*"));
    for (const QString &column : OrbaSchema::orderItemParameterColumns()) {
        if (kOptionColumns.contains(column, Qt::CaseInsensitive))
            continue;
        EXPECT_TRUE(defaults.contains(u'[' + column + u']', Qt::CaseInsensitive)) << column.toStdString();
    }
}

} // namespace
