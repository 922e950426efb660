/*
 * Checks TOrbaDataObj's keyed store. Keys are trimmed and upper-cased, and SetValue answers the
 * entry's index. A new key takes a template id from a short-name lookup. DataTable and
 * FillDataTable render the entries as KEY=value in storage order.
 */
#include "order/torbadataobj.h"

#include <gtest/gtest.h>

TEST(TOrbaDataObj, StoringAnExistingKeyUpdatesItInPlace)
{
    TOrbaDataObj store;
    EXPECT_EQ(store.SetValue(u" side "_qs, u" Rechts "_qs), 0);
    EXPECT_EQ(store.SetValue(u"\tTyp\r\n"_qs, u"X"_qs), 1);
    // " side " was stored as SIDE, so this call finds index 0 and replaces the value without
    // adding an entry.
    EXPECT_EQ(store.SetValue(u"SIDE"_qs, u"Links"_qs), 0);
    EXPECT_EQ(store.DataTable(), (QStringList { u"SIDE=Links"_qs, u"TYP=X"_qs }));
}

TEST(TOrbaDataObj, NewKeysTakeTheirTemplateFromTheFirstMatchingShortName)
{
    const struct
    {
        QString name;
        QString datField;
    } cases[] = {
        { u"r0"_qs, u"RadiusBasecurve"_qs },
        { u"RadiusBasecurve"_qs, QString() },
        { u"dptst"_qs, u"Cylinder"_qs },
        { u"r11"_qs, u"2. Radius 90\u00B0"_qs },
        { u"r21"_qs, u"3. Radius 180\u00B0"_qs },
        { u" AFLM "_qs, u"aflm"_qs },
        { u"none"_qs, QString() },
        { QString(), QString() },
    };
    TOrbaDataObj store;
    // Only short names match, trimmed and without regard to case: the long name RadiusBasecurve
    // and an empty name get no template.
    for (const auto &c : cases) {
        const int index = store.SetValue(c.name, u"1"_qs);
        EXPECT_EQ(store.values().at(index).DatField, c.datField) << c.name.toStdString();
    }
    // An update keeps the template id found when the key was first stored.
    store.SetValue(u"R0"_qs, u"7.80"_qs);
    EXPECT_EQ(store.values().at(0).DatField, u"RadiusBasecurve"_qs);
}

TEST(TOrbaDataObj, IntegerValuesAppendWithoutTemplateAndAnswerMinusOne)
{
    TOrbaDataObj store;
    // SetIntValue answers -1 when it appends and the existing index when it updates, as the second
    // call on Exchange returns 0.
    EXPECT_EQ(store.SetIntValue(u"Exchange"_qs, -1), -1);
    EXPECT_EQ(store.DataTable(), QStringList { u"EXCHANGE=-1"_qs });
    EXPECT_EQ(store.SetIntValue(u"Exchange"_qs, 0), 0);
    EXPECT_EQ(store.DataTable(), QStringList { u"EXCHANGE=0"_qs });

    // r0 is appended at index 1 but, unlike with SetValue, without a template id.
    EXPECT_EQ(store.SetIntValue(u"r0"_qs, 8), -1);
    EXPECT_EQ(store.values().at(1).DatField, QString());
}

TEST(TOrbaDataObj, FillDataTableReplacesTheCallersList)
{
    TOrbaDataObj store;
    store.SetValue(u"notice"_qs, QString());
    QStringList list { u"old"_qs };
    store.FillDataTable(list);
    EXPECT_EQ(list, QStringList { u"NOTICE="_qs });

    store.ClearValues();
    store.FillDataTable(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(TOrbaDataObj, NegativeDigitsAreStoredAsZero)
{
    TOrbaDataObj store;
    EXPECT_EQ(store.digits(), 2);
    store.SetDigits(-3);
    EXPECT_EQ(store.digits(), 0);
    store.SetDigits(4);
    EXPECT_EQ(store.digits(), 4);
}
