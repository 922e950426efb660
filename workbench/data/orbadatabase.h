#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LogFile;
class QSqlQueryModel;

// The optician's master data (table `client`, first row).
struct ClientData
{
    QString clientName;
    QString clientId;
    QString street;
    QString zip;
    QString city;
    QString isoCountryCode;
    QString phone;
    QString fax;
    QString responseMail;

    bool operator==(const ClientData &) const = default;
};

// The maker's service-centre numbers (table `Supplier`, first row).
struct SupplierData
{
    QString serviceTelefon;
    QString telefon;
    QString telefax;
    QString email;
};

// One row of `Materialien` as the wizards and the material assistant read it.
struct MaterialRow
{
    QString name;
    int typ = 0; // 1 rigid, 0 soft
    int order = 0;
    double nh = 0.0;
    QString description;
    QString usage;
    QString formula;
    int dk = 0;
    double weight = 0.0;
    int rockwell = 0;
    int shore = 0;
    bool uv = false;
    QString defaultColor;
    QString colors;
};

// One row of `MatSelection`.
struct MatCriterion
{
    bool soft = false;
    bool rgp = false;
    QString category;
    QString criteria;
};

// The six template texts of one `PrintFormat` row.
struct PrintFormatRow
{
    QString header;
    QString params[5];
};

// The workbench database: one SQLite file ("OrbA.db" beside the program) on its own named
// connection. open() creates the schema on first use and migrates older files by
// PRAGMA user_version. Every value is a bound parameter; column names that come from
// position lines are checked against the table and quoted.
class OrbaDatabase
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kSchemaVersion = 1;

    explicit OrbaDatabase(QString connectionName = QStringLiteral("orba"));
    ~OrbaDatabase();
    OrbaDatabase(const OrbaDatabase &) = delete;
    OrbaDatabase &operator=(const OrbaDatabase &) = delete;

    // Opens (creating and migrating) the file; false with errorText() on failure.
    bool open(const QString &filePath);
    bool isOpen() const;
    void close();
    QString errorText() const { return m_error; }
    QString filePath() const { return m_path; }
    QSqlDatabase connection() const;

    // Unknown position-line names and failed statements are written here when set.
    void setLog(LogFile *log) { m_log = log; }
    // Time source of the insert and the marking (tests pin it).
    void setClock(Clock clock);
    // Texts as the lists show them: short date, and short date with long time.
    static QString dateText(const QDate &date);
    static QString dateTimeText(const QDateTime &dateTime);

    // ---- order positions ----
    // Stores one position from name=value lines in one transaction: the creator, the time and
    // the client number, then every line with a non-empty name and value into the column of
    // that name (case-insensitive). A name that is no column is skipped and logged. The new
    // ID comes from the insert itself.
    bool insertOrderItem(
        const QStringList &lines, const QString &user, const QString &clientId, qint64 *newId = nullptr);
    // Marks the positions done through `medium` ("EMail", "Fax") in one transaction:
    // true when all were marked, false when one failed (then none is marked).
    bool markOrdersSent(QStringList ids, const QString &medium);
    // The columns of OrderItems in table order.
    QStringList orderItemColumns() const;
    // The exact spelling of a column of OrderItems, or empty when there is none.
    QString orderItemColumn(const QString &name) const;
    // Lists in `model` the positions whose column `field` (any case) equals value ("true" and
    // "false" stand for the flags); false, logged, when field is no column of OrderItems.
    bool filterOrderItems(QSqlQueryModel &model, const QString &field, const QString &value) const;
    // Lists every row of a table or view (any case) in `model`; false, logged, for an unknown name.
    bool openTable(QSqlQueryModel &model, const QString &table) const;
    // Statement texts of the order list's data set.
    static QString filterStatement(bool done); // positions open (false) or done (true)

    bool setOrderItemActive(qint64 id, bool active);
    bool setOrderItemsActive(bool done, bool active); // every open/done position
    bool deleteOrderItem(qint64 id);
    // Writes one text column of a position; the column must exist in OrderItems.
    bool setOrderItemText(qint64 id, const QString &column, const QString &value);
    QString orderItemText(qint64 id, const QString &column) const;
    // Every column of one position as name=value lines (empty values left out).
    QStringList orderItemLines(qint64 id) const;

    // ---- master data ----
    // The first row of `client`; an empty value without a row, nothing when the table
    // cannot be read.
    std::optional<ClientData> client() const;
    bool saveClient(const ClientData &data);
    SupplierData supplier() const;

    QStringList fitters() const; // in table order
    bool addFitter(const QString &name);
    bool deleteFitter(qint64 id); // the row key `ID` of anpassd
    // Copies a position into a new open, active one created by `user` now; its new ID.
    bool duplicateOrderItem(qint64 id, const QString &user, qint64 *newId = nullptr);

    QStringList referenceNames() const;
    bool addReferenceName(const QString &name);

    // ---- materials and print templates ----
    QList<MaterialRow> materials(int typ) const; // by Reihenfolge, then name
    std::optional<MaterialRow> material(const QString &name) const; // case-insensitive
    QList<MatCriterion> matCriteria(bool soft, const QString &category) const;
    // Names of the materials of `typ` whose column Crit<column> is non-zero, best first.
    QStringList materialsByCriterion(int typ, int column) const;
    std::optional<PrintFormatRow> printFormat(
        const QString &cltyp, const QString &clutyp, const QString &variante) const;

private:
    bool exec(const QString &statement, const QVariantList &values = {});
    bool migrate();
    bool fail(const QString &where, const QString &text);
    void logLine(const QString &title, const QString &text) const;
    QStringList rowsOfColumn(const QString &statement, const QVariantList &values = {}) const;

    QString m_connectionName;
    QString m_path;
    QString m_error;
    LogFile *m_log = nullptr;
    Clock m_clock;
    mutable QStringList m_columns; // cache of OrderItems' columns
};

// The Linux login name of the user running the program.
QString currentUserName();
