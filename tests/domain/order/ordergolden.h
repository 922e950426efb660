/*
 * Builds in code the order held by the golden fixture file, so reader tests can compare parsed
 * results field by field and writer tests have an input. feature() makes one configuration slot,
 * and position() makes one order item with slots placed at chosen indices. GoldenOrder puts the
 * head, client, address and two items together.
 */
#pragma once

// The order behind fixtures/order/golden.XML, shared by the writer and reader tests.

#include "order/orderrecords.h"

#include <QList>

#include <initializer_list>
#include <utility>

inline TConfigurationTag feature(const QString &templateId, const QString &value)
{
    TConfigurationTag slot;
    slot.templateID = templateId;
    slot.selectedValue = value;
    return slot;
}

// Each pair's int is a slot index in Configuration; slots that are not named keep their default,
// so the gaps stay empty.
inline TOrderItemTag position(
    const QString &articleId, std::initializer_list<std::pair<int, TConfigurationTag>> features)
{
    TOrderItemTag item;
    item.articleID = articleId;
    for (const auto &[index, slot] : features)
        item.Configuration.at(index) = slot;
    return item;
}

struct GoldenOrder
{
    TOrderTag order { u"4.2"_qs, u"Katalog M\u00fcller & S\u00f6hne"_qs, u"2026-12-12-14-30-00"_qs, u"77"_qs,
        u"Linsen <Nord> GmbH"_qs, u"12.12.2026"_qs, u"ORBADIREKT 1.0.0.0"_qs };
    TClientTag client { u"K-1001"_qs, u"Augenoptik \"Klarblick\""_qs, u"info@klarblick.example"_qs };
    TAdressTag address { u"1"_qs, u"DELIVERY"_qs, u"OPTICIAN"_qs, u"Augenoptik Klarblick"_qs, QString(),
        u"Hauptstra\u00dfe 5"_qs, u"40210"_qs, u"D\u00fcsseldorf"_qs, u"DE"_qs, u"0211 123456"_qs, QString(),
        u"info@klarblick.example"_qs };
    // goldenItems is static, and the class is complete inside default member initializers, so it
    // can be called here although it is declared below.
    QList<TOrderItemTag> items = goldenItems();

    // Slots only at 5 and 97; a value with markup characters, LF and TAB; an empty value.
    static QList<TOrderItemTag> goldenItems()
    {
        TOrderItemTag first = position(u"A-100"_qs,
            { { 5, feature(u"Sphere"_qs, u"-2.25"_qs) },
                { 97, feature(u"NOTICE"_qs, u"Zeile 1\nZeile 2\tEnde & <gut>"_qs) } });
        first.articleName = u"Formstabil \"Spezial\""_qs;
        first.adressID = u"1"_qs;
        first.clientOrderItemID = u"12"_qs;
        first.referenceName = u"Frau Gro\u00df"_qs;
        first.deliveryDate = u"20.12.2026"_qs;
        TOrderItemTag second = position(
            u"B-7"_qs, { { 0, feature(u"Diameter"_qs, QString()) }, { 1, feature(u"SIDE"_qs, u"R"_qs) } });
        return { first, second };
    }
};
