#include "data/orbaschema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Criteria of the material assistant: family, category and texts. Within one family and
// category the row order decides the Crit column (base + position from 1).
struct CriteriaGroup
{
    bool soft;
    const char *category;
    QStringList texts;
};

const QList<CriteriaGroup> &criteriaGroups()
{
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

struct MaterialSeed
{
    const char *name;
    int typ;
    int order;
    double nh;
    const char *description;
    const char *usage;
    const char *formula;
    int dk;
    double weight;
    int rockwell;
    int shore;
    bool uv;
    const char *defaultColor;
    const char *colors;
    // Rank per criterion (0 = does not apply), keyed by Crit column.
    QList<QPair<int, int>> ranks;
};

const QList<MaterialSeed> &materialSeeds()
{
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

QStringList critColumns()
{
    QStringList columns;
    for (int base = 10; base <= 60; base += 10)
        for (int p = 1; p <= 9; ++p)
            columns << QStringLiteral("Crit%1").arg(base + p);
    return columns;
}

OrbaSchema::Step version1()
{
    OrbaSchema::Step step;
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
    for (const QString &c : OrbaSchema::orderItemParameterColumns())
        columns << OrbaSchema::quoted(c) + QLatin1String(" TEXT");
    add(QLatin1String("CREATE TABLE OrderItems (") + columns.join(QLatin1String(", ")) + QLatin1Char(')'));
    add(QStringLiteral("CREATE INDEX OrderItemsByStatus ON OrderItems (orderItemStatus, ID)"));

    add(QStringLiteral(
        "CREATE TABLE client (clientName TEXT, clientid TEXT, street TEXT, zip TEXT, city TEXT, "
        "isoCountryCode TEXT, phone TEXT, fax TEXT, responsemail TEXT)"));
    add(QStringLiteral("CREATE TABLE anpassd (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Anpasser TEXT NOT NULL COLLATE NOCASE)"));
    add(QStringLiteral("CREATE TABLE ReferenceName (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Kommission TEXT NOT NULL COLLATE NOCASE)"));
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
    for (const QString &c : critColumns())
        materialColumns << c + QLatin1String(" INTEGER NOT NULL DEFAULT 0");
    add(QLatin1String("CREATE TABLE Materialien (") + materialColumns.join(QLatin1String(", "))
        + QLatin1Char(')'));
    add(QStringLiteral("CREATE TABLE MatSelection (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Soft BOOLEAN NOT NULL DEFAULT 0, RGP BOOLEAN NOT NULL DEFAULT 0, "
                       "Category TEXT NOT NULL COLLATE NOCASE, Criteria TEXT NOT NULL)"));
    add(QStringLiteral("CREATE TABLE PrintFormat (cltyp TEXT NOT NULL COLLATE NOCASE, "
                       "clutyp TEXT NOT NULL COLLATE NOCASE, variante TEXT NOT NULL COLLATE NOCASE, "
                       "Header TEXT, Params1 TEXT, Params2 TEXT, Params3 TEXT, Params4 TEXT, Params5 TEXT)"));
    add(QStringLiteral(
        "CREATE TABLE PrintTable (header TEXT, params1 TEXT, params2 TEXT, params3 TEXT, "
        "params4 TEXT, params5 TEXT, options TEXT, fitter TEXT, ReferenceName TEXT, eyeside TEXT, "
        "exchange TEXT, DeliveryDate TEXT, Notice TEXT)"));

    add(QStringLiteral(
        "CREATE VIEW QryOrderInfo AS SELECT clientid AS ClientId, clientName AS ClientName, "
        "responsemail AS responseMail, street AS Strasse, city AS Ort, zip AS PLZ, isoCountryCode "
        "FROM client ORDER BY rowid"));
    add(QStringLiteral("CREATE VIEW QryParamPrint AS SELECT * FROM PrintTable"));
    add(QStringLiteral(
        "CREATE VIEW rave AS SELECT * FROM OrderItems WHERE orderItemStatus = 0 AND Aktiv = 1"));

    // Seed: what the program needs from the first start.
    add(QStringLiteral("INSERT INTO PrintFormat (cltyp, clutyp, variante, Header, Params1, Params2, Params3, "
                       "Params4, Params5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { QStringLiteral("DEF*"), QStringLiteral("DEF*"), QStringLiteral("DEF*"),
            QStringLiteral("[TYP] [UTYP]  Variante: [VARIANTE]"),
            QStringLiteral("Material: [MAT]  Farbe: [COLOR]"),
            QStringLiteral("r0: [RADIUSBASECURVE]  dg: [DIAMETER]  Sph: [SPHERE]"),
            QStringLiteral("Zyl: [CYLINDER]  Achse: [AXISCYLINDER]  Prisma: [PRISM]"),
            QStringLiteral("Auge: [SIDE]"), QString() });
    add(QStringLiteral("INSERT INTO Supplier (ServiceTelefon, Telefon, Telefax, email) VALUES (?, ?, ?, ?)"),
        { QStringLiteral("+49 (0)7231 4470-20"), QStringLiteral("+49 (0)7231 4470-0"),
            QStringLiteral("+49 (0)7231 4470-99"), QStringLiteral("service@velmo-linsen.de") });
    for (const CriteriaGroup &g : criteriaGroups())
        for (const QString &text : g.texts)
            add(QStringLiteral(
                    "INSERT INTO MatSelection (Soft, RGP, Category, Criteria) VALUES (?, ?, ?, ?)"),
                { g.soft ? 1 : 0, g.soft ? 0 : 1, QString::fromUtf8(g.category), text });
    for (const MaterialSeed &m : materialSeeds()) {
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
        const QStringList marks(values.size(), QStringLiteral("?"));
        add(QLatin1String("INSERT INTO Materialien (") + names.join(QLatin1String(", "))
                + QLatin1String(") VALUES (") + marks.join(QLatin1String(", ")) + QLatin1Char(')'),
            values);
    }
    return step;
}

} // namespace

QStringList OrbaSchema::orderItemParameterColumns()
{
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

QString OrbaSchema::quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

QList<OrbaSchema::Step> OrbaSchema::steps()
{
    return { version1() };
}

bool OrbaSchema::migrate(QSqlDatabase db, QString &error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = query.lastError().text();
        return false;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kVersion) {
        error = QStringLiteral("database version %1 is newer than this program (%2)")
                    .arg(version)
                    .arg(kVersion);
        return false;
    }
    if (version == kVersion)
        return true;

    const QList<Step> pending = steps();
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    auto rollBack = [&db, &query, &error](const QString &text) {
        error = text;
        query.finish();
        db.rollback();
        return false;
    };
    for (int v = version; v < kVersion; ++v) {
        for (const Statement &s : pending.at(v)) {
            if (!query.prepare(s.sql))
                return rollBack(s.sql + QLatin1String(": ") + query.lastError().text());
            for (const QVariant &value : s.values)
                query.addBindValue(value);
            if (!query.exec())
                return rollBack(s.sql + QLatin1String(": ") + query.lastError().text());
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion)))
        return rollBack(query.lastError().text());
    query.finish();
    if (!db.commit())
        return rollBack(db.lastError().text());
    return true;
}
