#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One stored value: the key, its value and the catalog template id that the
// key stands for when it is a short field name.
struct TOrbaDataArray
{
    QString Name;
    QString Value;
    QString DatField;

    bool operator==(const TOrbaDataArray &) const = default;
};

// An option with its parameter values.
struct TOrbaOption
{
    QString id;
    QString name;
    std::array<TOrbaDataArray, 5> values;

    bool operator==(const TOrbaOption &) const = default;
};

// Collects the values of one order position under their names and hands them
// out as order position lines "NAME=value", in the order in which the keys
// were first stored. Keys are upper case and unique.
class TOrbaDataObj
{
public:
    TOrbaDataObj() = default;

    // Stores a text value and returns the index of its entry.
    int SetValue(const QString &name, const QString &value);
    // Stores the decimal text of value. Returns the index of the entry it
    // updated, or -1 when it appended a new one (whose DatField stays empty).
    int SetIntValue(const QString &name, int value);

    void ClearValues() { m_values.clear(); }
    void ClearOptions() { m_options.clear(); }

    // Replaces the content of list by the value lines.
    void FillDataTable(QStringList &list) const;
    QStringList DataTable() const;

    // The catalog template id of a short field name; empty when the name is
    // none of the table's short names. The first matching row wins.
    static QString TemplateOfDatField(const QString &shortName);

    const QList<TOrbaDataArray> &values() const { return m_values; }
    const QList<TOrbaOption> &options() const { return m_options; }

    // Kept with the store for its callers; a negative value is stored as 0.
    int digits() const { return m_digits; }
    void SetDigits(int digits) { m_digits = digits < 0 ? 0 : digits; }

private:
    // Index of the entry with key, or -1. The last match counts.
    int indexOfKey(const QString &key) const;

    QList<TOrbaDataArray> m_values;
    QList<TOrbaOption> m_options;
    int m_digits = 2;
};
