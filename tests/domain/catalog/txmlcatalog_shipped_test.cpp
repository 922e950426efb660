// The shipped catalog and field definitions: what the workbench and the run
// command rely on, and that the writer's output of them reads back the same.
#include "catalogtesting.h"

#include <QSet>

namespace {

QString shipped(const char *name)
{
    return QStringLiteral(ORBA_DATA_DIR "/") + QLatin1StringView(name);
}

class ShippedCatalog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        r.catalog.setCatalogFile(shipped("Catalog.XML"));
        ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    }

    const TContactLensType &article(const QString &name)
    {
        const int index = r.catalog.IndexOfArticle(name);
        EXPECT_GE(index, 0) << name.toStdString();
        return r.catalog.lensTypes().at(std::max(index, 0));
    }

    RecordingCatalog r;
};

TEST_F(ShippedCatalog, HeadAndAddressComeFromTheMainAddress)
{
    EXPECT_EQ(r.catalog.catalogName(), u"Velmo Dodavuvorivad Linsenkatalog");
    EXPECT_FALSE(r.catalog.version().isEmpty());
    EXPECT_EQ(r.catalog.lines(), 3); // declaration, comment, Catalog
    const TAddress &address = r.catalog.address();
    EXPECT_EQ(address.Name, CatalogConfig::makerName());
    EXPECT_EQ(address.City, u"Göttingen");
    EXPECT_EQ(address.Street, u"Am Kreuzgraben 14");
    EXPECT_FALSE(address.Email.isEmpty());
    EXPECT_FALSE(address.VatID.isEmpty());
    EXPECT_FALSE(address.Ceo.isEmpty());
}

TEST_F(ShippedCatalog, RigidDesignCoversEveryKindOfTheCalculation)
{
    for (const char *kind : { "RT", "BT", "BTX", "VPT", "BTC", "MAC" }) {
        const TContactLensType &lens = article(QStringLiteral("Kerafit-") + QLatin1StringView(kind));
        EXPECT_EQ(lens.TypeName, u"Kerafit");
        EXPECT_EQ(lens.Variation, QLatin1StringView(kind));
        EXPECT_EQ(lens.CLType, u"HARD");
        EXPECT_FALSE(lens.Variations.isEmpty());
    }
    const TContactLensType &spherical = article(QStringLiteral("Kerafit"));
    EXPECT_TRUE(spherical.Variation.isEmpty());

    QStringList rigid;
    r.catalog.GetLensTypesOfVariation(
        rigid, QStringLiteral("hard"), QStringLiteral("RT"), QString(), CatalogConfig::rgpFilter());
    EXPECT_EQ(rigid, QStringList({ "Kerafit", "Asfera", "Reverso 3" }));
}

TEST_F(ShippedCatalog, ReverseGeometryDesignHasBasisAndIndividualOfEqualSize)
{
    const TContactLensType &lens = article(QStringLiteral("Reverso 3-RT"));
    ASSERT_EQ(lens.Variations.size(), 2);
    EXPECT_EQ(lens.Variations[0].DeliveryTypeID, u"BASIS");
    EXPECT_EQ(lens.Variations[1].DeliveryTypeID, u"INDIV");
    EXPECT_EQ(lens.Variations[0].Fields.size(), lens.Variations[1].Fields.size());

    bool configured = false;
    for (const auto &design : CatalogConfig::reverseGeometryDesigns())
        configured = configured || design.Name == lens.TypeName.toUpper();
    EXPECT_TRUE(configured);
}

TEST_F(ShippedCatalog, SoftLensesMatchTheDesignWords)
{
    QStringList soft;
    r.catalog.GetLensTypes(soft, QStringLiteral("soft"), QString(), CatalogConfig::rgpFilter());
    const auto &words = CatalogConfig::softDesignWords();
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
    const QSet<QString> known { "Fluorat 30", "Fluorat 60", "Fluorat 92", "Hydrogel 55",
        "Silikon-Hydrogel 46" };
    QSet<QString> used;
    for (const TContactLensType &lens : r.catalog.lensTypes()) {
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
    EXPECT_EQ(r.catalog.GetColors(QStringLiteral("Kerafit-RT"), QStringLiteral("Fluorat 30"), colors), 3);
    EXPECT_TRUE(colors.contains(u"grün"));
}

TEST_F(ShippedCatalog, FiltersAndNavigation)
{
    EXPECT_EQ(r.catalog.IndexOfArticle(QStringLiteral("Kerafit Austausch-RT")), -1);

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
    EXPECT_EQ(folders, CatalogConfig::validFolders());
}

TEST_F(ShippedCatalog, DefinitionsLabelEveryFieldAndOptionsUseTheOptionKeys)
{
    r.catalog.setDefinitionFile(shipped("datafields.xml"));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();

    for (const TContactLensType &lens : r.catalog.lensTypes()) {
        for (const TVariation &variation : lens.Variations) {
            for (const TDataFields &field : variation.Fields)
                EXPECT_FALSE(field.Caption.isEmpty())
                    << lens.Name.toStdString() << " " << field.Id.toStdString();
        }
    }
    TDataFields degree;
    ASSERT_TRUE(r.catalog.GetDataField(QString::fromUtf8("1. Radius 180°"), degree));
    EXPECT_EQ(degree.DatField, u"r02");
    EXPECT_EQ(TXMLCatalog::DatFieldOfTemplate(degree.Id), u"r02");

    const QSet<QString> keys { "MTR", "TM", "SGR", "PRS", "DV0", "STK", "STKB", "STKL", "PVEN", "EPS" };
    QSet<QString> optionIds;
    for (const TOptions &option : r.catalog.options()) {
        optionIds.insert(option.Id);
        for (const TDataFields &field : option.Fields)
            EXPECT_TRUE(keys.contains(field.Id)) << field.Id.toStdString();
        for (const TDATFields &param : option.Params)
            EXPECT_TRUE(keys.contains(param.Field)) << param.Field.toStdString();
    }
    for (const TContactLensType &lens : r.catalog.lensTypes()) {
        for (const QString &id : lens.OptionalArticles)
            EXPECT_TRUE(optionIds.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(r.catalog.fieldLists().size(), 2);
}

TEST_F(ShippedCatalog, WrittenCatalogReadsBackIntoTheSameModel)
{
    CatalogFiles files;
    r.catalog.setGenerateXML(files.path(QStringLiteral("written.xml")));
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();

    RecordingCatalog again;
    again.catalog.setCatalogFile(files.path(QStringLiteral("written.xml")));
    EXPECT_TRUE(again.errors.isEmpty()) << again.errors.join(u'|').toStdString();
    EXPECT_EQ(again.catalog.lensTypes().size(), r.catalog.lensTypes().size());
    EXPECT_EQ(again.catalog.model(), r.catalog.model());
}

} // namespace
