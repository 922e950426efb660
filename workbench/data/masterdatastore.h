#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class OrbaDatabase;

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

// Who orders and who fits: the optician's master data, the maker's numbers, the fitters
// and the commission names. Reached through OrbaDatabase::masterData().
class MasterDataStore
{
public:
    explicit MasterDataStore(OrbaDatabase &db)
        : m_db(db)
    { }
    MasterDataStore(const MasterDataStore &) = delete;
    MasterDataStore &operator=(const MasterDataStore &) = delete;

    // The first row of `client`; an empty value without a row, nothing when the table
    // cannot be read.
    std::optional<ClientData> client() const;
    bool saveClient(const ClientData &data);
    SupplierData supplier() const;

    QStringList fitters() const; // in table order
    bool addFitter(const QString &name);
    bool deleteFitter(qint64 id); // the row key `ID` of anpassd
    // A fitter renamed in place; refused for a name that is empty or blank, as adding one is,
    // and when the row is gone.
    bool renameFitter(qint64 id, const QString &name);
    static bool isFitterName(const QString &name);

    QStringList referenceNames() const;
    bool addReferenceName(const QString &name);

private:
    OrbaDatabase &m_db;
};
