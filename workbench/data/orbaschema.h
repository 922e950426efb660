#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The schema of the workbench database as migration steps: step i takes a file from
// user_version i to i + 1. Each step is a list of statements with bound seed values, frozen
// once it shipped: a change is a new step.
class OrbaSchema
{
public:
    static constexpr int kVersion = 3;

    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    using Step = QList<Statement>;

    static QList<Step> steps();

    // A row of the print templates: its keys and its texts (Header, Params1 to Params5).
    struct PrintFormatRow
    {
        QString cltyp;
        QString clutyp;
        QString variante;
        QStringList texts;
    };
    // The rows the program ships, as the newest step that brings templates wrote them: the
    // default row ("DEF*" in all keys) names every parameter column, grouped as the maker's
    // form reads; rows by sub-type give a kind its own captions.
    static QList<PrintFormatRow> shippedPrintFormats();

    // Brings the file on `db` to kVersion: under the write lock, taken before the version is
    // read, every pending step and the new user_version in one transaction, so a failure
    // leaves the file at its old version. A file of a newer program is refused. False with
    // `error` set on failure.
    static bool migrate(QSqlDatabase db, QString &error);

    // An SQL identifier in double quotes, inner quotes doubled.
    static QString quoted(const QString &identifier);

    // The parameter and option columns the steps gave OrderItems: every line name a position
    // can carry.
    static QStringList orderItemParameterColumns();

    // Material criteria live in the columns Crit11 .. Crit69 (category base + position).
    static constexpr int kFirstCritColumn = 11;
    static constexpr int kLastCritColumn = 69;
};
