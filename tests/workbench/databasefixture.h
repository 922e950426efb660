#pragma once

#include "data/orbadatabase.h"
#include "order/orderposition.h"
#include "recordingmessageservice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh workbench database in a temporary folder and a message service that records
// what would have been shown.
class DatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("OrbA.db")))) << db.errorText().toStdString();
    }

    qint64 insertPosition(const QStringList &lines)
    {
        qint64 id = -1;
        EXPECT_TRUE(db.positions().insertOrderItem(
            OrderPosition(lines), QStringLiteral("tester"), QStringLiteral("K-1"), &id));
        return id;
    }

    QTemporaryDir dir;
    OrbaDatabase db;
    RecordingMessageService messages;
};
