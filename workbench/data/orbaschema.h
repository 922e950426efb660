#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The schema of the workbench database as migration steps: step i takes a file from
// user_version i to i + 1. Each step is a list of statements with bound seed values;
// OrbaDatabase runs them all in one transaction.
class OrbaSchema
{
public:
    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    using Step = QList<Statement>;

    static QList<Step> steps();

    // An SQL identifier in double quotes, inner quotes doubled.
    static QString quoted(const QString &identifier);

    // The parameter and option columns of OrderItems: every line name a position can carry.
    static QStringList orderItemParameterColumns();

    // Material criteria live in the columns Crit11 .. Crit69 (category base + position).
    static constexpr int kFirstCritColumn = 11;
    static constexpr int kLastCritColumn = 69;
};
