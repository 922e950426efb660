// The shipped catalog and field definitions: what the workbench and the run
// command rely on, and that the writer's output of them reads back the same.
#include "catalogtesting.h"

#include <QSet>

namespace {

// Builds a path into the shipped data directory: the ORBA_DATA_DIR string literal is joined with
// "/" at compile time, so "Catalog.XML" becomes that directory followed by /Catalog.XML.
QString shipped(const char *name)
{
    return QStringLiteral(ORBA_DATA_DIR "/") + QLatin1StringView(name);
}

// Each test gets a fresh RecordingCatalog loaded from the shipped catalog, so a test that also
// loads the definitions or writes a file does not change what the other tests see.
class ShippedCatalog : public ::testing::Test
{
protected:
    // The catalog is loaded before every test. The assertion stops the test if any error was
    // recorded, and it prints all errors joined by '|' so one failure shows every message.
    void SetUp() override
    {
        r.catalog.setCatalogFile(shipped("Catalog.XML"));
        ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    }

    // Looks an article up by its full name. An unknown name fails the current test but does not
    // stop it.
    const TContactLensType &article(const QString &name)
    {
        const int index = r.catalog.IndexOfArticle(name);
        EXPECT_GE(index, 0) << name.toStdString();
        // An unknown name gives index -1, so the index is clamped to 0. The caller then gets the
        // first article and its later checks fail on wrong values rather than indexing with -1.
        return r.catalog.lensTypes().at(std::max(index, 0));
    }

    // Holds the catalog under test together with the error messages it reported, which the fixture
    // and the test bodies read.
    RecordingCatalog r;
};

TEST_F(ShippedCatalog, HeadAndAddressComeFromTheMainAddress)
{
    EXPECT_EQ(r.catalog.catalogName(), u"Velmo Dodavuvorivad Linsenkatalog");
    EXPECT_FALSE(r.catalog.version().isEmpty());
    EXPECT_EQ(r.catalog.lines(), 3); // declaration, comment, Catalog
    const TAddress &address = r.catalog.address();
    // The maker's name in the catalog must equal the configured one, so the catalog file and the
    // configuration cannot drift apart unnoticed.
    EXPECT_EQ(address.Name, CatalogConfig::makerName());
    EXPECT_EQ(address.City, u"Göttingen");
    EXPECT_EQ(address.Street, u"Am Kreuzgraben 14");
    EXPECT_FALSE(address.Email.isEmpty());
    EXPECT_FALSE(address.VatID.isEmpty());
    EXPECT_FALSE(address.Ceo.isEmpty());
}

TEST_F(ShippedCatalog, RigidDesignCoversEveryKindOfTheCalculation)
{
    // Each calculated kind has its own article named type, dash, kind (for example "Kerafit-BTX"),
    // which keeps "Kerafit" as TypeName and the kind alone as Variation.
    for (const char *kind : { "RT", "BT", "BTX", "VPT", "BTC", "MAC" }) {
        const TContactLensType &lens = article(QStringLiteral("Kerafit-") + QLatin1StringView(kind));
        EXPECT_EQ(lens.TypeName, u"Kerafit");
        EXPECT_EQ(lens.Variation, QLatin1StringView(kind));
        EXPECT_EQ(lens.CLType, u"HARD");
        EXPECT_FALSE(lens.Variations.isEmpty());
    }
    // The bare design name is the spherical article, and it carries no variation code.
    const TContactLensType &spherical = article(QStringLiteral("Kerafit"));
    EXPECT_TRUE(spherical.Variation.isEmpty());

    QStringList rigid;
    // Asks for hard types that offer the RT variant, using the RGP filter. The result is compared
    // as an ordered list, so the order in the catalog is part of what is checked.
    r.catalog.GetLensTypesOfVariation(
        rigid, QStringLiteral("hard"), QStringLiteral("RT"), QString(), CatalogConfig::rgpFilter());
    EXPECT_EQ(rigid,
        QStringList({ "Kerafit", "Asfera", "Reverso 2", "Reverso 3", "Reverso 4", "Reverso 4 Nacht",
            "Myostop", "Keratoflex" }));
}

TEST_F(ShippedCatalog, ReverseGeometryDesignHasBasisAndIndividualOfEqualSize)
{
    const TContactLensType &lens = article(QStringLiteral("Reverso 3-RT"));
    // Index 0 must be BASIS and index 1 must be INDIV; the size assertion guards the two indexed
    // reads below.
    ASSERT_EQ(lens.Variations.size(), 2);
    EXPECT_EQ(lens.Variations[0].DeliveryTypeID, u"BASIS");
    EXPECT_EQ(lens.Variations[1].DeliveryTypeID, u"INDIV");
    // Equal field counts in both sets are the case in which the wizard may switch to BASIS, as a
    // later test spells out.
    EXPECT_EQ(lens.Variations[0].Fields.size(), lens.Variations[1].Fields.size());

    bool configured = false;
    // Configured design names are compared with the upper-cased type name, so "Reverso 3" must
    // appear in the configuration as "REVERSO 3".
    for (const auto &design : CatalogConfig::reverseGeometryDesigns())
        configured = configured || design.Name == lens.TypeName.toUpper();
    EXPECT_TRUE(configured);
}

TEST_F(ShippedCatalog, SoftLensesMatchTheDesignWords)
{
    QStringList soft;
    // Soft types are queried with the same RGP filter as the rigid list above.
    r.catalog.GetLensTypes(soft, QStringLiteral("soft"), QString(), CatalogConfig::rgpFilter());
    const auto &words = CatalogConfig::softDesignWords();
    // Matches on substrings, so one type name may satisfy several design words at once.
    auto anyContains = [&](const QString &word) {
        return std::any_of(
            soft.cbegin(), soft.cend(), [&](const QString &name) { return name.contains(word); });
    };
    EXPECT_TRUE(soft.contains(u"AQUAMED")); // spherical
    EXPECT_TRUE(anyContains(words.ToricSuffixes[0]));
    EXPECT_TRUE(anyContains(words.ToricSuffixes[1]));
    EXPECT_TRUE(anyContains(words.NearZoneWord));
    EXPECT_TRUE(anyContains(words.RadiusClassWord));
    EXPECT_TRUE(anyContains(words.ProfileWord));
    // The design words never split a name into type and code.
    for (const QString &code : CatalogConfig::excludedLensTypeWords())
        EXPECT_FALSE(r.catalog.lensTypeTable().contains(code));
}

TEST_F(ShippedCatalog, MaterialsAreThoseOfTheDatabase)
{
    // These five are the only allowed materials: every article may use only these, and at the end
    // all five must actually be used somewhere.
    const QSet<QString> known { "Fluorat 30", "Fluorat 60", "Fluorat 92", "Hydrogel 55",
        "Silikon-Hydrogel 46" };
    QSet<QString> used;
    for (const TContactLensType &lens : r.catalog.lensTypes()) {
        // An article without any material fails here, and its name is reported.
        EXPECT_FALSE(lens.Materials.isEmpty()) << lens.Name.toStdString();
        for (const TMaterialType &material : lens.Materials) {
            EXPECT_TRUE(known.contains(material.Name)) << material.Name.toStdString();
            used.insert(material.Name);
        }
    }
    EXPECT_EQ(used, known);
    EXPECT_EQ(
        r.catalog.GetStandardColor(QStringLiteral("Kerafit-RT"), QStringLiteral("Fluorat 60")), u"blau");
    QStringList colors;
    // GetColors fills the list and returns how many colours it added; three are expected for
    // Fluorat 30 on Kerafit-RT.
    EXPECT_EQ(r.catalog.GetColors(QStringLiteral("Kerafit-RT"), QStringLiteral("Fluorat 30"), colors), 3);
    EXPECT_TRUE(colors.contains(u"grün"));
}

TEST_F(ShippedCatalog, FiltersAndNavigation)
{
    // A name that is not an article yields -1, with no nearest match.
    EXPECT_EQ(r.catalog.IndexOfArticle(QStringLiteral("Kerafit Austausch-RT")), -1);

    // The navigation is a tree of folders, then groups, then items. Each group label must pass the
    // filter built from the unvalid types, no group may be empty, and every item must name an
    // existing article.
    const TNavigation &navigation = r.catalog.navigation();
    EXPECT_EQ(navigation.Label, CatalogConfig::navigationRoot());
    QStringList folders;
    for (const TNavigationFolders &folder : navigation.Folders) {
        folders.append(folder.Label);
        for (const TNavigationItems &group : folder.Items) {
            EXPECT_TRUE(CatalogReader::TypeFilter(CatalogConfig::unvalidTypes()).passes(group.Label));
            EXPECT_FALSE(group.Items.isEmpty()) << group.Label.toStdString();
            for (const TNavigationItemDescr &item : group.Items)
                EXPECT_GE(r.catalog.IndexOfArticle(item.ArticleName), 0);
        }
    }
    // Folder labels are compared in order with the configured valid folders.
    EXPECT_EQ(folders, CatalogConfig::validFolders());
}

TEST_F(ShippedCatalog, DefinitionsLabelEveryFieldAndOptionsUseTheOptionKeys)
{
    // Loads the field definitions on top of the catalog that is already loaded. Errors from this
    // load go into the same recorded list.
    r.catalog.setDefinitionFile(shipped("datafields.xml"));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();

    // Once the definitions are loaded, every field of every variation of every article must have a
    // caption.
    for (const TContactLensType &lens : r.catalog.lensTypes()) {
        for (const TVariation &variation : lens.Variations) {
            for (const TDataFields &field : variation.Fields)
                EXPECT_FALSE(field.Caption.isEmpty())
                    << lens.Name.toStdString() << " " << field.Id.toStdString();
        }
    }
    TDataFields degree;
    // Looks a definition up by its caption, which contains a degree sign and is therefore read as
    // UTF-8. Both the definition and its template id must resolve to the same dat field, r02.
    ASSERT_TRUE(r.catalog.GetDataField(QString::fromUtf8("1. Radius 180°"), degree));
    EXPECT_EQ(degree.DatField, u"r02");
    EXPECT_EQ(TXMLCatalog::DatFieldOfTemplate(degree.Id), u"r02");

    // The allowed option keys. An option's field ids and its param fields must both come from this
    // set.
    const QSet<QString> keys { "MTR", "TM", "SGR", "PRS", "DV0", "STK", "STKB", "STKL", "PVEN", "EPS" };
    QSet<QString> optionIds;
    for (const TOptions &option : r.catalog.options()) {
        optionIds.insert(option.Id);
        for (const TDataFields &field : option.Fields)
            EXPECT_TRUE(keys.contains(field.Id)) << field.Id.toStdString();
        for (const TDATFields &param : option.Params)
            EXPECT_TRUE(keys.contains(param.Field)) << param.Field.toStdString();
    }
    // Every optional article that an article lists must be the Id of a loaded option.
    for (const TContactLensType &lens : r.catalog.lensTypes()) {
        for (const QString &id : lens.OptionalArticles)
            EXPECT_TRUE(optionIds.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(r.catalog.fieldLists().size(), 2);
}

TEST_F(ShippedCatalog, WrittenCatalogReadsBackIntoTheSameModel)
{
    // setGenerateXML writes the current model to the temporary file, and any write errors are
    // recorded like load errors.
    CatalogFiles files;
    r.catalog.setGenerateXML(files.path(QStringLiteral("written.xml")));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();

    // A second, independent catalog reads the written file. Comparing the whole model checks the
    // round trip, not just the article count.
    RecordingCatalog again;
    again.catalog.setCatalogFile(files.path(QStringLiteral("written.xml")));
    EXPECT_TRUE(again.errors.isEmpty()) << again.errors.join(u'|').toStdString();
    // The article count is compared first, so a mismatch reports a plain number before the full
    // model comparison.
    EXPECT_EQ(again.catalog.lensTypes().size(), r.catalog.lensTypes().size());
    EXPECT_EQ(again.catalog.model(), r.catalog.model());
}

// Returns the delivery type ids of an article's variations in catalog order, because the tests
// compare them with ordered lists.
QStringList variationIds(const TContactLensType &lens)
{
    QStringList ids;
    for (const TVariation &variation : lens.Variations)
        ids.append(variation.DeliveryTypeID);
    return ids;
}

// Returns the field ids of one variation in their catalog order.
QStringList fieldIds(const TVariation &variation)
{
    QStringList ids;
    for (const TDataFields &field : variation.Fields)
        ids.append(field.Id);
    return ids;
}

// Returns a pointer into lens.Variations for the first variation with the given delivery type id,
// or nullptr if there is none. The pointer is only usable while lens is.
const TVariation *variationOf(const TContactLensType &lens, const QString &deliveryTypeId)
{
    for (const TVariation &variation : lens.Variations) {
        if (variation.DeliveryTypeID == deliveryTypeId)
            return &variation;
    }
    return nullptr;
}

// The rigid wizard sets the variant from the design's -RT article and then
// looks up the calculated kind's article (bare name for a spherical result)
// with that variant; every design of its type list must answer.
TEST_F(ShippedCatalog, RigidWizardFindsEveryArticleOfEachDesignWithItsVariants)
{
    // The empty kind stands for the bare spherical article; the others are the suffixes of the
    // calculated kinds.
    const QStringList allKinds { "", "-RT", "-BT", "-BTX", "-VPT", "-BTC", "-MAC" };
    struct Design
    {
        const char *name;
        QStringList delivered;
    };
    // The suffixes each design delivers. Every kind in allKinds that a design does not list must
    // be unknown as an article.
    const Design designs[] {
        { "Kerafit", allKinds },
        { "Asfera", { "", "-RT", "-BT", "-VPT", "-BTC" } },
        { "Reverso 2", { "", "-RT" } },
        { "Reverso 3", { "", "-RT", "-VPT" } },
        { "Reverso 4", { "", "-RT" } },
        { "Reverso 4 Nacht", { "", "-RT" } },
        { "Myostop", { "", "-RT" } },
        { "Keratoflex", { "", "-RT" } },
    };
    const QStringList basisAndIndividual { "BASIS", "INDIV" };
    for (const Design &design : designs) {
        // Puts the design and the kind into every failure message raised inside the loops.
        SCOPED_TRACE(design.name);
        const QString type = QString::fromUtf8(design.name);
        for (const QString &kind : allKinds) {
            SCOPED_TRACE(kind.toStdString());
            const int index = r.catalog.IndexOfArticle(type + kind);
            if (!design.delivered.contains(kind)) {
                EXPECT_EQ(index, -1) << "a kind the design does not deliver stays unknown";
                continue;
            }
            // Stops at the first delivered article that is missing, because at(index) on -1 would
            // be out of range.
            ASSERT_GE(index, 0);
            const TContactLensType &lens = r.catalog.lensTypes().at(index);
            EXPECT_EQ(lens.CLType, u"HARD");
            EXPECT_EQ(variationIds(lens), basisAndIndividual);
            // Only the -RT articles must carry both base-curve ids, in both their BASIS and INDIV
            // sets.
            if (kind == u"-RT") {
                for (const TVariation &variation : lens.Variations) {
                    EXPECT_TRUE(fieldIds(variation).contains(u"RadiusBasecurve"))
                        << variation.DeliveryTypeID.toStdString();
                    EXPECT_TRUE(fieldIds(variation).contains(u"RadiusBaseCurve2"))
                        << variation.DeliveryTypeID.toStdString();
                }
            }
        }
    }
}

TEST_F(ShippedCatalog, RigidArticlesReachMissingValuesRangeChecksAndTheSwitchToBasis)
{
    r.catalog.setDefinitionFile(shipped("datafields.xml"));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    // Ids the wizard calculates itself. They are compared upper-cased, so "Sphere" and "SPHERE"
    // are treated alike.
    const QStringList calculated { "SPHERE", "CYLINDER", "AXISCYLINDER", "AXISCOMPLETE", "DIOPTRESTEAP" };
    // The INDIV fields of Kerafit-RT stand for what page 3 shows. Dereferencing assumes that
    // variation exists.
    const QStringList shownOnPage3
        = fieldIds(*variationOf(article(QStringLiteral("Kerafit-RT")), QStringLiteral("INDIV")));
    // Returns, in field order, the fields of a variation that page 3 does not show and the wizard
    // does not calculate; these are the ones it must still ask for.
    auto hiddenFields = [&](const TVariation &variation) {
        QStringList hidden;
        for (const QString &id : fieldIds(variation)) {
            if (!shownOnPage3.contains(id) && !calculated.contains(id.toUpper()))
                hidden.append(id);
        }
        return hidden;
    };

    // The front-toric article asks for its prism with the catalog's range.
    const TVariation *vpt = variationOf(article(QStringLiteral("Kerafit-VPT")), QStringLiteral("INDIV"));
    ASSERT_NE(vpt, nullptr);
    EXPECT_EQ(hiddenFields(*vpt), QStringList { "Prism" });

    // The bitoric one asks for a zone without range, which the definitions bound.
    const TVariation *bitoric = variationOf(article(QStringLiteral("Kerafit-BT")), QStringLiteral("INDIV"));
    ASSERT_NE(bitoric, nullptr);
    EXPECT_EQ(hiddenFields(*bitoric), QStringList { "BackOpticDiameter" });
    // The last field of the bitoric INDIV set is the free zone. Its minimum, maximum and rounding
    // must add up to zero in the catalog, while the definition found by its id has a positive
    // rounding step.
    const TDataFields &free = bitoric->Fields.last();
    EXPECT_DOUBLE_EQ(free.MinValue + free.MaxValue + free.RoundTo, 0.0);
    TDataFields definition;
    ASSERT_TRUE(r.catalog.GetDataField(free.Id, definition));
    EXPECT_GT(definition.RoundTo, 0.0);

    // Unequal BASIS and INDIV sizes check INDIV with messages; equal sizes may switch to BASIS.
    const TContactLensType &bt = article(QStringLiteral("Kerafit-BT"));
    // Kerafit-BT has different BASIS and INDIV sizes; each article in the loop below must have
    // equal sizes.
    EXPECT_NE(bt.Variations[0].Fields.size(), bt.Variations[1].Fields.size());
    for (const char *name :
        { "Kerafit", "Kerafit-RT", "Kerafit-BTX", "Kerafit-VPT", "Kerafit-BTC", "Asfera-VPT" }) {
        const TContactLensType &lens = article(QString::fromUtf8(name));
        EXPECT_EQ(lens.Variations[0].Fields.size(), lens.Variations[1].Fields.size()) << name;
    }

    // A design offering a variant choice and one that does not, among the reverse geometries.
    bool withChoice = false;
    bool withoutChoice = false;
    for (const auto &design : CatalogConfig::reverseGeometryDesigns()) {
        // Every configured reverse-geometry design must be a known type. The configuration must
        // contain at least one design with a variant choice and at least one without.
        const int index = r.catalog.IndexOfType(design.Name);
        EXPECT_GE(index, 0) << design.Name.toStdString();
        withChoice = withChoice || design.OffersVariantChoice;
        withoutChoice = withoutChoice || !design.OffersVariantChoice;
    }
    EXPECT_TRUE(withChoice && withoutChoice);

    // Page 4 offers the options only with two codes or more, and leaves the excluded ones out.
    EXPECT_EQ(article(QStringLiteral("Reverso 3-RT")).OptionalArticles, QStringList { "IA_SGR" });
    EXPECT_TRUE(article(QStringLiteral("Asfera-VPT")).OptionalArticles.contains(u"IA_FARBZUSCHLAG"));
}

TEST_F(ShippedCatalog, MaterialsComeWithSeveralColoursOneOrNone)
{
    struct Row
    {
        const char *article;
        const char *material;
        QStringList colors;
        const char *standard;
    };
    // The rows cover several colours, exactly one, and none. An empty standard means no standard
    // colour, as for Asfera-RT with two colours.
    const Row rows[] {
        { "Kerafit-RT", "Fluorat 30", { "klar", "blau", "grün" }, "klar" },
        { "Asfera-RT", "Fluorat 92", { "blau", "grün" }, "" },
        { "Reverso 3-RT", "Fluorat 60", { "blau" }, "blau" },
        { "Reverso 3-RT", "Fluorat 92", {}, "" },
        { "Keratokonus K2-RT", "Fluorat 92", { "blau" }, "blau" },
        { "Siloxa", "Silikon-Hydrogel 46", { "hellblau" }, "hellblau" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.article) + " " + row.material);
        const QString name = QString::fromUtf8(row.article);
        const QString material = QString::fromUtf8(row.material);
        QStringList colors;
        // The returned count must equal the row's colour count, and the colours are compared in
        // order.
        EXPECT_EQ(r.catalog.GetColors(name, material, colors), row.colors.size());
        EXPECT_EQ(colors, row.colors);
        EXPECT_EQ(r.catalog.GetStandardColor(name, material), QString::fromUtf8(row.standard));
    }
    const TContactLensType &single = article(QStringLiteral("Reverso 3-RT"));
    EXPECT_FALSE(single.Materials[0].Colors[0].IsStandard) << "one colour, not marked standard";
}

TEST_F(ShippedCatalog, SoftTypesCarryTheParameterSetsTheWizardTries)
{
    struct Row
    {
        const char *type;
        QStringList sets;
        const char *listFeature; // in the last set; empty for none
        double lastDiameterMinimum;
    };
    // Each row gives the set ids in order, the list field expected in the last set, and that set's
    // minimum diameter. For example, AQUAMED ends with SONDER, whose Diameter starts at 13.0.
    const Row rows[] {
        { "AQUAMED", { "BASIS", "INDIV", "SONDER" }, "", 13.0 },
        { "AQUAMED-TO", { "BASIS", "INDIV" }, "", 13.5 },
        { "AQUAMED MULTI", { "BASIS", "INDIV" }, "NearProfile", 13.5 },
        { "AQUAMED VARIO", { "BASIS", "INDIV" }, "BaseCurveType", 13.5 },
        { "SILOXA", { "BASIS" }, "", 14.0 },
        { "SILOXA-TX", { "BASIS" }, "", 14.0 },
        { "LIMBUS SKLERA", { "BASIS", "INDIV" }, "CorneoSkleralProfils", 14.0 },
    };
    QStringList soft;
    r.catalog.GetLensTypes(soft, QStringLiteral("soft"), QString(), CatalogConfig::rgpFilter());
    QStringList listed;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        const QString type = QString::fromUtf8(row.type);
        listed.append(type);
        const int index = r.catalog.IndexOfType(type);
        ASSERT_GE(index, 0);
        const TContactLensType &lens = r.catalog.lensTypes().at(index);
        EXPECT_EQ(variationIds(lens), row.sets);
        const TVariation &last = lens.Variations.last();
        // If the last set has no Diameter field, the minimum stays at -1 and the comparison fails
        // instead of matching by chance.
        double minimum = -1;
        QString listFeature;
        // A later LIST field overwrites an earlier one, so the last LIST field other than
        // NahWirkungszone is the one that counts. It is compared upper-cased against the row.
        for (const TDataFields &field : last.Fields) {
            if (field.Id == u"Diameter")
                minimum = field.MinValue;
            if (field.Kind == u"LIST" && field.Id != u"NahWirkungszone")
                listFeature = field.Id;
        }
        EXPECT_DOUBLE_EQ(minimum, row.lastDiameterMinimum);
        EXPECT_EQ(listFeature.toUpper(), QString::fromUtf8(row.listFeature).toUpper());
    }
    // The soft list from GetLensTypes must equal the rows in exact order, so a soft type added to
    // the catalog fails here until a row is added for it.
    EXPECT_EQ(soft, listed);

    // The toric catalog type takes cylinder and axis from its sets.
    EXPECT_TRUE(fieldIds(article(QStringLiteral("Aquamed-TO")).Variations.last()).contains(u"AxisCylinder"));
    // A type joining the radius-class, near-zone and toric words is left to the design-word rules.
    const auto &words = CatalogConfig::softDesignWords();
    // No soft type may contain the radius-class word, the near-zone word and a toric suffix all at
    // once.
    for (const QString &type : soft) {
        EXPECT_FALSE(type.contains(words.RadiusClassWord) && type.contains(words.NearZoneWord)
            && (type.contains(words.ToricSuffixes[0]) || type.contains(words.ToricSuffixes[1])))
            << type.toStdString();
    }
}

TEST_F(ShippedCatalog, OrderPageArticlesReachEveryVariantRule)
{
    // Several variations of equal size, none of them BASIS; one step of an eighth.
    const TContactLensType &keratoconus = article(QStringLiteral("Keratokonus K2-RT"));
    // The Keratokonus article names its sets STANDARD and INDIV, so neither of them is BASIS.
    EXPECT_EQ(variationIds(keratoconus), QStringList({ "STANDARD", "INDIV" }));
    EXPECT_EQ(keratoconus.Variations[0].Fields.size(), keratoconus.Variations[1].Fields.size());
    // The array holds 100 default fields. GetVariationFields must report 5 for INDIV, and the
    // search for a 0.125 step then runs over the whole array.
    TDataArray fields(100);
    ASSERT_EQ(
        r.catalog.GetVariationFields(QStringLiteral("Keratokonus K2-RT"), QStringLiteral("INDIV"), fields),
        5);
    EXPECT_TRUE(
        std::any_of(fields.cbegin(), fields.cend(), [](const TDataFields &f) { return f.RoundTo == 0.125; }));

    // Three variations (the page preselects the second) and a single one.
    EXPECT_EQ(article(QStringLiteral("Aquamed")).Variations.size(), 3);
    EXPECT_EQ(article(QStringLiteral("Siloxa")).Variations.size(), 1);

    // Every lens article of the catalog is offered under BESTELLUNG.
    QSet<QString> offered;
    // Collects the article names of every item in every group of every folder, so each lens
    // article can be checked for a place in the navigation.
    for (const TNavigationFolders &folder : r.catalog.navigation().Folders)
        for (const TNavigationItems &group : folder.Items)
            for (const TNavigationItemDescr &item : group.Items)
                offered.insert(item.ArticleName);
    for (const TContactLensType &lens : r.catalog.lensTypes())
        EXPECT_TRUE(offered.contains(lens.Name)) << lens.Name.toStdString();
}

TEST_F(ShippedCatalog, OptionsOfferEveryInputKind)
{
    r.catalog.setDefinitionFile(shipped("datafields.xml"));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    // Finds an option by its id. An unknown id records a failure and returns a static empty
    // option, so the chained reads below get defaults instead of crashing.
    auto option = [&](const QString &id) -> const TOptions & {
        for (const TOptions &o : r.catalog.options()) {
            if (o.Id == id)
                return o;
        }
        ADD_FAILURE() << "no option " << id.toStdString();
        static const TOptions none;
        return none;
    };
    // value(0) returns a default field when the list is empty, so a missing field fails the count
    // check rather than reading out of range.
    EXPECT_EQ(option(QStringLiteral("IA_MTR")).Fields.value(0).ListItems.size(), 3); // a list
    EXPECT_EQ(
        option(QStringLiteral("IA_LENT")).Fields.value(0).ListItems.size(), 1); // one item: a free input
    EXPECT_GT(option(QStringLiteral("IA_VOZ")).Fields.value(0).RoundTo, 0.0); // a decimal input
    EXPECT_EQ(option(QStringLiteral("IA_SGR")).Fields.value(0).RoundTo, 0.0); // a text input
    // IA_RAND has four fields, and its first caption must be "Übergangsart".
    EXPECT_EQ(option(QStringLiteral("IA_RAND")).Fields.size(), 4); // a fourth field without a row
    EXPECT_EQ(option(QStringLiteral("IA_RAND")).Fields.value(0).Caption, u"Übergangsart"); // the label wins
    // IA_FARBZUSCHLAG has no fields. IA_EPS has no fields but does have params, so the options
    // come in both of these shapes.
    EXPECT_TRUE(option(QStringLiteral("IA_FARBZUSCHLAG")).Fields.isEmpty());
    EXPECT_TRUE(option(QStringLiteral("IA_EPS")).Fields.isEmpty());
    EXPECT_FALSE(option(QStringLiteral("IA_EPS")).Params.isEmpty());
}

} // namespace
