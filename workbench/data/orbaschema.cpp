#include "data/orbaschema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A step that shipped stays as it shipped: a file migrated later gets from it what a file
// migrated then got. So every step carries its own data below and reads nothing that a later
// change of the program would change; new seed rows, templates or columns are a new step.

// Criteria of the material assistant: family, category and texts. Within one family and
// category the row order decides the Crit column (base + position from 1).
struct CriteriaGroup
{
    // True for the soft-lens family; step 1 stores it as Soft and its negation as RGP.
    bool soft;
    const char *category;
    // A text's position in this list, counted from 1, is added to the group's base to give its
    // Crit column.
    QStringList texts;
};

const QList<CriteriaGroup> &criteriaGroups()
{
    // Six groups of three texts each. The seeded ranks use columns 11–13, 21–23 and 31–33 for the
    // three rigid groups and 41–43, 51–53 and 61–63 for the soft ones, which lines up with bases
    // 10 to 60 for the groups in list order.
    static const QList<CriteriaGroup> groups {
        { false, "Voraussetzungen",
            { QStringLiteral("Hoher Sauerstoffbedarf der Hornhaut"), QStringLiteral("Lange Tragezeiten"),
                QStringLiteral("Erstanpassung") } },
        { false, "Materialeigenschaften",
            { QStringLiteral("Hohe Sauerstoffdurchlässigkeit"), QStringLiteral("Hohe Formstabilität"),
                QStringLiteral("Geringes Gewicht") } },
        { false, "Tränenfilm",
            { QStringLiteral("Trockenes Auge"), QStringLiteral("Neigung zu Ablagerungen"),
                QStringLiteral("Normaler Tränenfilm") } },
        { true, "Voraussetzungen",
            { QStringLiteral("Tageslinse"), QStringLiteral("Lange Tragezeiten"),
                QStringLiteral("Empfindliche Augen") } },
        { true, "Materialeigenschaften",
            { QStringLiteral("Hoher Wassergehalt"), QStringLiteral("Hohe Sauerstoffdurchlässigkeit"),
                QStringLiteral("Einfache Handhabung") } },
        { true, "Tränenfilm",
            { QStringLiteral("Trockenes Auge"), QStringLiteral("Neigung zu Ablagerungen"),
                QStringLiteral("Normaler Tränenfilm") } },
    };
    return groups;
}

// One Materialien row as step 1 seeds it; the fields follow the column order of the INSERT built
// in version1().
struct MaterialSeed
{
    const char *name;
    int typ;
    // Stored as Reihenfolge, the place among materials of the same typ.
    int order;
    double nh;
    const char *description;
    const char *usage;
    const char *formula;
    int dk;
    double weight;
    int rockwell;
    int shore;
    // Stored as 1 or 0 in the BOOLEAN column.
    bool uv;
    const char *defaultColor;
    const char *colors;
    // Rank per criterion (0 = does not apply), keyed by Crit column.
    QList<QPair<int, int>> ranks;
};

const QList<MaterialSeed> &materialSeeds()
{
    // The typ 1 rows rank against the rigid criteria columns (11–33), the typ 0 rows against the
    // soft ones (41–63); a column absent from ranks keeps its default 0.
    static const QList<MaterialSeed> seeds {
        { "Fluorat 30", 1, 1, 1.467, "Fluor-Silikon-Acrylat, robust und gut benetzbar", "12 bis 18 Monate",
            "Fluor-Silikon-Acrylat", 30, 1.18, 118, 84, true, "blau", "blau, grün, grau, farblos",
            { { 11, 3 }, { 12, 1 }, { 13, 3 }, { 23, 1 }, { 31, 3 }, { 32, 1 }, { 33, 1 } } },
        { "Fluorat 60", 1, 2, 1.458, "Fluor-Silikon-Acrylat für den Tagesgebrauch", "12 Monate",
            "Fluor-Silikon-Acrylat", 60, 1.14, 112, 82, true, "blau", "blau, grün, grau, farblos",
            { { 11, 2 }, { 12, 2 }, { 13, 2 }, { 21, 2 }, { 22, 2 }, { 23, 2 }, { 31, 2 }, { 32, 2 },
                { 33, 2 } } },
        { "Fluorat 92", 1, 3, 1.449, "Hoch gasdurchlässiges Fluor-Silikon-Acrylat", "9 bis 12 Monate",
            "Fluor-Silikon-Acrylat", 92, 1.10, 104, 78, true, "blau", "blau, grün, farblos",
            { { 11, 1 }, { 12, 3 }, { 13, 1 }, { 21, 1 }, { 22, 1 }, { 23, 3 }, { 31, 1 }, { 32, 3 },
                { 33, 3 } } },
        { "Hydrogel 55", 0, 1, 1.410, "Hydrogel mit 55 % Wassergehalt", "12 Monate", "HEMA-Copolymer", 25,
            1.07, 0, 0, false, "hellblau", "hellblau",
            { { 41, 1 }, { 42, 2 }, { 43, 1 }, { 51, 1 }, { 53, 2 }, { 61, 2 }, { 62, 2 }, { 63, 1 } } },
        { "Silikon-Hydrogel 46", 0, 2, 1.420, "Silikon-Hydrogel mit 46 % Wassergehalt", "12 Monate",
            "Silikon-Hydrogel", 110, 1.06, 0, 0, true, "hellblau", "hellblau",
            { { 41, 2 }, { 42, 1 }, { 43, 2 }, { 51, 2 }, { 52, 1 }, { 53, 1 }, { 61, 1 }, { 62, 1 },
                { 63, 2 } } },
    };
    return seeds;
}

// The template columns of PrintFormat and the key of its default row.
const QStringList kPrintTexts { QStringLiteral("Header"), QStringLiteral("Params1"),
    QStringLiteral("Params2"), QStringLiteral("Params3"), QStringLiteral("Params4"),
    QStringLiteral("Params5") };
// One key in all three of cltyp, clutyp and variante marks the default template row.
const QString kDefaultKey = QStringLiteral("DEF*");
// Column order matches firstSupplier() and makerSupplier(), which are bound position by position.
const QStringList kSupplierColumns { QStringLiteral("ServiceTelefon"), QStringLiteral("Telefon"),
    QStringLiteral("Telefax"), QStringLiteral("email") };

// The default templates step 1 seeded; step 2 replaces them where unchanged.
QVariantList firstDefaultTexts()
{
    // Six texts for the six kPrintTexts columns. The last is a null QString, which binds as NULL,
    // so step 1 leaves Params5 NULL in the default row.
    return { QStringLiteral("[TYP] [UTYP]  Variante: [VARIANTE]"),
        QStringLiteral("Material: [MAT]  Farbe: [COLOR]"),
        QStringLiteral("r0: [RADIUSBASECURVE]  dg: [DIAMETER]  Sph: [SPHERE]"),
        QStringLiteral("Zyl: [CYLINDER]  Achse: [AXISCYLINDER]  Prisma: [PRISM]"),
        QStringLiteral("Auge: [SIDE]"), QString() };
}

// The service numbers step 1 seeded; they named another address than the catalog.
QVariantList firstSupplier()
{
    // Also the values step 2 compares against before it replaces them.
    return { QStringLiteral("+49 (0)7231 4470-20"), QStringLiteral("+49 (0)7231 4470-0"),
        QStringLiteral("+49 (0)7231 4470-99"), QStringLiteral("service@velmo-linsen.de") };
}

// The maker's numbers as step 2 shipped them, from the catalog's main address, with the
// service line.
QVariantList makerSupplier()
{
    // Bound first in step 2's Supplier UPDATE, as the new values.
    return { QStringLiteral("+49 551 30790-20"), QStringLiteral("+49 551 30790-0"),
        QStringLiteral("+49 551 30790-99"), QStringLiteral("service@velmo-dodavuvorivad.de") };
}

// "a = ? AND b = ? ..." over columns that may hold NULL for an empty text.
QString unchangedCondition(const QStringList &columns)
{
    // For Header and Params1 this gives "COALESCE(Header, '') = ? AND COALESCE(Params1, '') = ?",
    // so NULL and empty text both match a bound empty string.
    QStringList parts;
    for (const QString &c : columns)
        parts << QLatin1String("COALESCE(") + c + QLatin1String(", '') = ?");
    return parts.join(QLatin1String(" AND "));
}

// A bound NULL would make a COALESCE(...) = ? test unknown, and the row could never match, so null
// strings become empty ones. The null sixth text of firstDefaultTexts() is the case this handles.
QVariantList emptyForNull(QVariantList values)
{
    for (QVariant &v : values)
        if (v.toString().isNull())
            v = QString(QLatin1String(""));
    return values;
}

// Nine columns for each base from 10 to 60: Crit11–Crit19, Crit21–Crit29, up to Crit61–Crit69, 54
// in all; every step-1 Materialien table gets all of them.
QStringList critColumns()
{
    QStringList columns;
    for (int base = 10; base <= 60; base += 10)
        for (int p = 1; p <= 9; ++p)
            columns << QStringLiteral("Crit%1").arg(base + p);
    return columns;
}

// The parameter and option columns step 1 gave OrderItems, one per position line name.
QStringList firstParameterColumns()
{
    // orderItemParameterColumns() returns this list unchanged, so the program's column list is the
    // one step 1 created; a new column belongs in a new step.
    return {
        // Range fields of the catalog, as its template ids spell them.
        QStringLiteral("RadiusBasecurve"),
        QStringLiteral("Diameter"),
        QStringLiteral("Excentricity"),
        QStringLiteral("Sphere"),
        QStringLiteral("Cylinder"),
        QStringLiteral("AxisCylinder"),
        QStringLiteral("RadiusBaseCurve2"),
        QStringLiteral("AxisComplete"),
        QStringLiteral("DioptreSteap"),
        QStringLiteral("Radius1Flat"),
        QStringLiteral("BackOpticDiameter"),
        QStringLiteral("Prism"),
        QStringLiteral("_prsl"),
        QStringLiteral("Radius2Flat"),
        QStringLiteral("BackOpticDiameter1"),
        QStringLiteral("Radius3Flat"),
        QStringLiteral("BackOpticDiameter2"),
        QStringLiteral("BackOpticDiameter3"),
        QStringLiteral("OvalOpticZone"),
        QStringLiteral("1. Radius 180°"),
        QStringLiteral("1. Radius 270°"),
        QStringLiteral("2. Radius 90°"),
        QStringLiteral("2. Radius 180°"),
        QStringLiteral("2. Radius 270°"),
        QStringLiteral("3. Radius 180°"),
        QStringLiteral("3. Radius 270°"),
        QStringLiteral("Radius1Steap"),
        QStringLiteral("Radius2Steap"),
        QStringLiteral("Radius3Steap"),
        QStringLiteral("Excentricity90"),
        QStringLiteral("Excentricity180"),
        QStringLiteral("Excentricity270"),
        QStringLiteral("lob"),
        QStringLiteral("aflm"),
        QStringLiteral("CorneoSkleralProfils"),
        // List fields of the catalog and the soft-lens lines.
        QStringLiteral("NahWirkungszone"),
        QStringLiteral("NEARPROFILE"),
        QStringLiteral("BASECURVETYPE"),
        QStringLiteral("PROTYPE"),
        // Option lines.
        QStringLiteral("JunctionDesign"),
        QStringLiteral("Thicknessreduction"),
        QStringLiteral("SpecialGrave"),
        QStringLiteral("FrontOpticDiameter"),
        QStringLiteral("BorderLineType"),
        QStringLiteral("BorderLine"),
        QStringLiteral("BorderLineAngle"),
        QStringLiteral("VentilationPosition"),
        QStringLiteral("OPTIONS"),
    };
}

// Builds step 1 in execution order: tables, then the views over them, then the seed rows. It only
// collects statements; nothing runs until migrate().
OrbaSchema::Step version1()
{
    OrbaSchema::Step step;
    // Each call appends one Statement whose values are in placeholder order.
    auto add = [&step](const QString &sql, const QVariantList &values = {}) { step.append({ sql, values }); };

    // Position columns: the ones the program owns (spelled as the order file's banned list
    // spells them), then one per position line name.
    QStringList columns {
        QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT"),
        QStringLiteral("ImUser TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ImDate TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ClientId TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("Aktiv BOOLEAN NOT NULL DEFAULT 1"),
        QStringLiteral("orderItemStatus BOOLEAN NOT NULL DEFAULT 0"),
        QStringLiteral("Bestellmedium TEXT"),
        QStringLiteral("generationDate TEXT"),
        QStringLiteral("Typ TEXT"),
        QStringLiteral("UTyp TEXT"),
        QStringLiteral("VARIANTE TEXT"),
        QStringLiteral("MAT TEXT"),
        QStringLiteral("COLOR TEXT"),
        QStringLiteral("SIDE TEXT"),
        QStringLiteral("EXCHANGE TEXT"),
        QStringLiteral("referenceName TEXT"),
        QStringLiteral("NOTICE TEXT"),
        QStringLiteral("FITTER TEXT"),
        QStringLiteral("deliveryDate TEXT"),
    };
    // Quoted because several names hold spaces, dots or degree signs or start with a digit, for
    // example "1. Radius 180°".
    for (const QString &c : firstParameterColumns())
        columns << OrbaSchema::quoted(c) + QLatin1String(" TEXT");
    add(QLatin1String("CREATE TABLE OrderItems (") + columns.join(QLatin1String(", ")) + QLatin1Char(')'));
    // The index leads with orderItemStatus, the column the view rave filters on, with ID second.
    add(QStringLiteral("CREATE INDEX OrderItemsByStatus ON OrderItems (orderItemStatus, ID)"));

    add(QStringLiteral(
        "CREATE TABLE client (clientName TEXT, clientid TEXT, street TEXT, zip TEXT, city TEXT, "
        "isoCountryCode TEXT, phone TEXT, fax TEXT, responsemail TEXT)"));
    // COLLATE NOCASE makes equality tests on fitter and commission names ignore ASCII case.
    add(QStringLiteral("CREATE TABLE anpassd (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Anpasser TEXT NOT NULL COLLATE NOCASE)"));
    add(QStringLiteral("CREATE TABLE ReferenceName (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Kommission TEXT NOT NULL COLLATE NOCASE)"));
    // Supplier is read as a single row; step 1 seeds it and step 2 rewrites that first row.
    add(QStringLiteral(
        "CREATE TABLE Supplier (ServiceTelefon TEXT, Telefon TEXT, Telefax TEXT, email TEXT)"));

    QStringList materialColumns {
        QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT"),
        QStringLiteral("Name TEXT NOT NULL COLLATE NOCASE"),
        QStringLiteral("Typ INTEGER NOT NULL"),
        QStringLiteral("Reihenfolge INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("nh REAL"),
        QStringLiteral("Description TEXT"),
        QStringLiteral("Usage TEXT"),
        QStringLiteral("Formula TEXT"),
        QStringLiteral("DK INTEGER"),
        QStringLiteral("Weight REAL"),
        QStringLiteral("Rockwell INTEGER"),
        QStringLiteral("Shore INTEGER"),
        QStringLiteral("UV BOOLEAN NOT NULL DEFAULT 0"),
        QStringLiteral("DefaultColor TEXT"),
        QStringLiteral("Colors TEXT"),
    };
    // Every Crit column exists with default 0, so a material ranks 0 (does not apply) for any
    // criterion its seed does not name.
    for (const QString &c : critColumns())
        materialColumns << c + QLatin1String(" INTEGER NOT NULL DEFAULT 0");
    add(QLatin1String("CREATE TABLE Materialien (") + materialColumns.join(QLatin1String(", "))
        + QLatin1Char(')'));
    add(QStringLiteral("CREATE TABLE MatSelection (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Soft BOOLEAN NOT NULL DEFAULT 0, RGP BOOLEAN NOT NULL DEFAULT 0, "
                       "Category TEXT NOT NULL COLLATE NOCASE, Criteria TEXT NOT NULL)"));
    // The three key columns select a template; each of the six text columns holds one printed
    // block.
    add(QStringLiteral("CREATE TABLE PrintFormat (cltyp TEXT NOT NULL COLLATE NOCASE, "
                       "clutyp TEXT NOT NULL COLLATE NOCASE, variante TEXT NOT NULL COLLATE NOCASE, "
                       "Header TEXT, Params1 TEXT, Params2 TEXT, Params3 TEXT, Params4 TEXT, Params5 TEXT)"));
    add(QStringLiteral(
        "CREATE TABLE PrintTable (header TEXT, params1 TEXT, params2 TEXT, params3 TEXT, "
        "params4 TEXT, params5 TEXT, options TEXT, fitter TEXT, ReferenceName TEXT, eyeside TEXT, "
        "exchange TEXT, DeliveryDate TEXT, Notice TEXT)"));

    // Presents client's columns under other names, in rowid order as MasterDataStore::client()
    // reads them.
    add(QStringLiteral(
        "CREATE VIEW QryOrderInfo AS SELECT clientid AS ClientId, clientName AS ClientName, "
        "responsemail AS responseMail, street AS Strasse, city AS Ort, zip AS PLZ, isoCountryCode "
        "FROM client ORDER BY rowid"));
    add(QStringLiteral("CREATE VIEW QryParamPrint AS SELECT * FROM PrintTable"));
    // Only positions that are active and whose orderItemStatus is still 0.
    add(QStringLiteral(
        "CREATE VIEW rave AS SELECT * FROM OrderItems WHERE orderItemStatus = 0 AND Aktiv = 1"));

    // Seed: what the program needs from the first start (later steps bring it up to date).
    add(QLatin1String("INSERT INTO PrintFormat (cltyp, clutyp, variante, ") + kPrintTexts.join(u", ")
            + QLatin1String(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList { kDefaultKey, kDefaultKey, kDefaultKey } + firstDefaultTexts());
    // Seeds the single Supplier row with step 1's numbers, which step 2 compares against.
    add(QLatin1String("INSERT INTO Supplier (") + kSupplierColumns.join(u", ")
            + QLatin1String(") VALUES (?, ?, ?, ?)"),
        firstSupplier());
    // Inserted in group order and then text order, so within one family and category, ID order is
    // the order of criteriaGroups(); MaterialStore::matCriteria reads them by ID.
    for (const CriteriaGroup &g : criteriaGroups())
        for (const QString &text : g.texts)
            add(QStringLiteral(
                    "INSERT INTO MatSelection (Soft, RGP, Category, Criteria) VALUES (?, ?, ?, ?)"),
                { g.soft ? 1 : 0, g.soft ? 0 : 1, QString::fromUtf8(g.category), text });
    for (const MaterialSeed &m : materialSeeds()) {
        // names and values grow together and must keep the same order: the fourteen base columns,
        // then one Crit column per rank pair.
        QStringList names { QStringLiteral("Name"), QStringLiteral("Typ"), QStringLiteral("Reihenfolge"),
            QStringLiteral("nh"), QStringLiteral("Description"), QStringLiteral("Usage"),
            QStringLiteral("Formula"), QStringLiteral("DK"), QStringLiteral("Weight"),
            QStringLiteral("Rockwell"), QStringLiteral("Shore"), QStringLiteral("UV"),
            QStringLiteral("DefaultColor"), QStringLiteral("Colors") };
        QVariantList values { QString::fromUtf8(m.name), m.typ, m.order, m.nh,
            QString::fromUtf8(m.description), QString::fromUtf8(m.usage), QString::fromUtf8(m.formula), m.dk,
            m.weight, m.rockwell, m.shore, m.uv ? 1 : 0, QString::fromUtf8(m.defaultColor),
            QString::fromUtf8(m.colors) };
        for (const auto &[column, rank] : m.ranks) {
            names << QStringLiteral("Crit%1").arg(column);
            values << rank;
        }
        // One placeholder per value: the first seed, with 14 base values and 7 ranks, gives 21
        // columns and 21 marks.
        const QStringList marks(values.size(), QStringLiteral("?"));
        add(QLatin1String("INSERT INTO Materialien (") + names.join(QLatin1String(", "))
                + QLatin1String(") VALUES (") + marks.join(QLatin1String(", ")) + QLatin1Char(')'),
            values);
    }
    return step;
}

// The print templates as step 2 shipped them: the maker's order form.
QList<OrbaSchema::PrintFormatRow> secondPrintFormats()
{
    // One line per group of the maker's form, the group's caption first; fields separated by
    // tabs stand in columns, and a field or line whose values all print empty is left off.
    // Captions and units follow the field definitions; every parameter column has its place,
    // so every value a position carries is printed.
    const QString header = QStringLiteral("[TYP] [UTYP]  Variante: [VARIANTE]");
    // Within one text, a tab separates fields that stand in columns and a newline starts another
    // line. The bracketed names are OrderItems column names in upper case.
    const QString lens = QStringLiteral("Linse\tMaterial: [MAT]\tFarbe: [COLOR]");
    const QString backSurface = QStringLiteral(
        "Rückfläche\tr0: [RADIUSBASECURVE] mm\tr01: [RADIUSBASECURVE2] mm\tAchse: [AXISCOMPLETE]°\t"
        "Exz.: [EXCENTRICITY]\n"
        "\tdg: [DIAMETER] mm\tRadienkl.: [BASECURVETYPE]\tOptikzone: [OVALOPTICZONE]\t"
        "Profil: [CORNEOSKLERALPROFILS]\n"
        "\tExz. 90°: [EXCENTRICITY90]\tExz. 180°: [EXCENTRICITY180]\tExz. 270°: [EXCENTRICITY270]");
    // The shared tail of both power blocks, so normal and bitoric lenses print prism and near zone
    // alike.
    const QString prismAndNear = QStringLiteral(
        "\tPrisma: [PRISM] cm/m\tPrismenlage: [_PRSL]\tNahzone: [NAHWIRKUNGSZONE]\tNahprofil: [NEARPROFILE]");
    const QString power
        = QStringLiteral("Wirkung\tSph: [SPHERE] dpt\tZyl: [CYLINDER] dpt\tZyl.-Achse: [AXISCYLINDER]°\t"
                         "F'v st.: [DIOPTRESTEAP] dpt\n")
        + prismAndNear;
    // A back-surface toric lens is ordered by the powers of its two principal meridians.
    const QString bitoricPower
        = QStringLiteral("Wirkung\tF'v fl.: [SPHERE] dpt\tF'v st.: [DIOPTRESTEAP] dpt\n") + prismAndNear;
    // The degree-marked fields keep the spaces and dots of their column names, e.g. [1. RADIUS
    // 180°] for "1. Radius 180°".
    const QString zones = QStringLiteral(
        "Zonen\tD0: [BACKOPTICDIAMETER] mm\tD1: [BACKOPTICDIAMETER1] mm\tD2: [BACKOPTICDIAMETER2] mm\t"
        "D3: [BACKOPTICDIAMETER3] mm\n"
        "\tR1 fl.: [RADIUS1FLAT] mm\tR2 fl.: [RADIUS2FLAT] mm\tR3 fl.: [RADIUS3FLAT] mm\n"
        "\tR1 st.: [RADIUS1STEAP] mm\tR2 st.: [RADIUS2STEAP] mm\tR3 st.: [RADIUS3STEAP] mm\n"
        "\t1.R 180°: [1. RADIUS 180°] mm\t1.R 270°: [1. RADIUS 270°] mm\t2.R 90°: [2. RADIUS 90°] mm\n"
        "\t2.R 180°: [2. RADIUS 180°] mm\t2.R 270°: [2. RADIUS 270°] mm\t3.R 180°: [3. RADIUS 180°] mm\t"
        "3.R 270°: [3. RADIUS 270°] mm");
    const QString rest = QStringLiteral("Weitere\tAusführung: [PROTYPE]\tlob: [LOB]\taflm: [AFLM]");
    const QString anyKey = QStringLiteral("*");
    // The first row fills all six slots and is the default row that step 2 updates in place. The
    // BT and BTC rows give only the fourth slot, bitoricPower, and bind NULL for the other five.
    return {
        { kDefaultKey, kDefaultKey, kDefaultKey, { header, lens, backSurface, power, zones, rest } },
        { anyKey, QStringLiteral("BT"), anyKey, { {}, {}, {}, bitoricPower, {}, {} } },
        { anyKey, QStringLiteral("BTC"), anyKey, { {}, {}, {}, bitoricPower, {}, {} } },
    };
}

// The print templates of the maker's order form and one maker everywhere. Rows and values a
// user added or changed stay as they are.
OrbaSchema::Step version2()
{
    OrbaSchema::Step step;
    // The default row is recognised by its keys, not by its place in secondPrintFormats().
    const QVariantList defaultKeys { kDefaultKey, kDefaultKey, kDefaultKey };
    for (const OrbaSchema::PrintFormatRow &row : secondPrintFormats()) {
        QVariantList texts;
        for (const QString &t : row.texts)
            texts << t;
        const QVariantList keys { row.cltyp, row.clutyp, row.variante };
        // The default row exists from step 1, so it is updated, and only while all six texts still
        // equal what step 1 seeded; a user's change to any one of them keeps the whole row.
        if (keys == defaultKeys) {
            // Joining gives "Header = ?, Params1 = ?, …, Params5 = ?". The binding is the 6 new
            // texts, the 3 keys, then the 6 old texts for the COALESCE conditions: 15 values in
            // placeholder order.
            step.append({ QLatin1String("UPDATE PrintFormat SET ") + kPrintTexts.join(QLatin1String(" = ?, "))
                    + QLatin1String(" = ? WHERE cltyp = ? AND clutyp = ? AND variante = ? AND ")
                    + unchangedCondition(kPrintTexts),
                texts + keys + emptyForNull(firstDefaultTexts()) });
            continue;
        }
        // Other rows are added only if no row with the same three keys exists. The key columns are
        // NOCASE, so a user's row keyed "bt" also blocks it. The binding is keys, texts, keys: 12
        // values.
        step.append(
            { QLatin1String("INSERT INTO PrintFormat (cltyp, clutyp, variante, ") + kPrintTexts.join(u", ")
                    + QLatin1String(
                        ") SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM PrintFormat "
                        "WHERE cltyp = ? AND clutyp = ? AND variante = ?)"),
                keys + texts + keys });
    }
    // Only the first Supplier row changes, and only if all four fields still hold step 1's numbers
    // (NULL counted as empty); the new values come first in the binding, the old ones after.
    step.append({ QLatin1String("UPDATE Supplier SET ") + kSupplierColumns.join(QLatin1String(" = ?, "))
            + QLatin1String(" = ? WHERE rowid = (SELECT MIN(rowid) FROM Supplier) AND ")
            + unchangedCondition(kSupplierColumns),
        makerSupplier() + firstSupplier() });
    return step;
}

// The default row's heading with the variant as a field of its own (after a tab), so that a
// position without a variant prints no "Variante:" alone. A heading changed by the user stays.
const QString kHeadingBeforeVersion3 = QStringLiteral("[TYP] [UTYP]  Variante: [VARIANTE]");
// kHeadingBeforeVersion3 equals the heading step 1 seeded and step 2 kept, so a file migrated from
// version 0 in one run reaches step 3 with it.
const QString kHeadingWithVariantField = QStringLiteral("[TYP] [UTYP]\tVariante: [VARIANTE]");

OrbaSchema::Step version3()
{
    // Header is compared by plain equality, so a NULL or edited heading is left as it is.
    return { { QStringLiteral("UPDATE PrintFormat SET Header = ? WHERE cltyp = ? AND clutyp = ? AND "
                              "variante = ? AND Header = ?"),
        { kHeadingWithVariantField, kDefaultKey, kDefaultKey, kDefaultKey, kHeadingBeforeVersion3 } } };
}

} // namespace

// What a file holds after all steps when no user changed the templates: step 2's rows, with step
// 3's heading as the default row's first text. rows.first() is the default row because
// secondPrintFormats() lists it first.
QList<OrbaSchema::PrintFormatRow> OrbaSchema::shippedPrintFormats()
{
    QList<PrintFormatRow> rows = secondPrintFormats();
    rows.first().texts.first() = kHeadingWithVariantField;
    return rows;
}

QStringList OrbaSchema::orderItemParameterColumns()
{
    return firstParameterColumns();
}

// Wraps in double quotes and doubles any quote inside, so a"b becomes "a""b" and any text becomes
// one SQL identifier.
QString OrbaSchema::quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

// Position v takes a file from user_version v to v + 1, which is how migrate() indexes it. This
// list needs at least kVersion entries, and a new step is appended at the end.
QList<OrbaSchema::Step> OrbaSchema::steps()
{
    return { version1(), version2(), version3() };
}

bool OrbaSchema::migrate(QSqlDatabase db, QString &error)
{
    // The write lock comes first and the version is read under it: of two workbenches starting
    // on a new file at once, one migrates and the other waits, then finds the version it needs.
    QSqlQuery query(db);
    // Reads lastError before finish() and ROLLBACK can replace it; the message is prefixed with
    // what failed.
    auto failed = [&query, &error](const QString &what) {
        error = what + query.lastError().text();
        // Resets the statement before ROLLBACK runs on the same query.
        query.finish();
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // IMMEDIATE takes the write lock at once, waiting up to the connection's busy timeout; if it
    // fails, there is no transaction to roll back.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = query.lastError().text();
        return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(QString());
    const int version = query.value(0).toInt();
    // Released before the step statements reuse the query.
    query.finish();
    // A file from a newer program is refused untouched rather than used with an older schema.
    if (version > kVersion) {
        error = QStringLiteral("database version %1 is newer than this program (%2)")
                    .arg(version)
                    .arg(kVersion);
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // steps() is built only when there is work; at the current version the loop runs zero times
    // and only COMMIT follows.
    const QList<Step> pending = version < kVersion ? steps() : QList<Step>();
    for (int v = version; v < kVersion; ++v) {
        // If kVersion were 3, a file at version 1 would run pending.at(1) and then pending.at(2),
        // skipping step 1's CREATE statements.
        for (const Statement &s : pending.at(v)) {
            if (!query.prepare(s.sql))
                return failed(s.sql + QLatin1String(": "));
            for (const QVariant &value : s.values)
                query.addBindValue(value);
            // A failed statement rolls back everything this call did, earlier steps included, and
            // the file keeps its old version.
            if (!query.exec())
                return failed(s.sql + QLatin1String(": "));
        }
    }
    if (version < kVersion && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion)))
        return failed(QString());
    // A failed COMMIT also ends in ROLLBACK through failed().
    if (!query.exec(QStringLiteral("COMMIT")))
        return failed(QString());
    return true;
}
