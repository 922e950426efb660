#pragma once

#include "windowkeys.h"

#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// A commission box whose history holds "WEBER, ANNA" and "WEBER, ANNABELLE", driven by keys:
// a typed text is kept as typed when the box is left with Tab, whatever the history holds;
// an entry chosen from a list, the box's own or the one offered while typing, is taken.
// `stored` reads what the position would store.
inline void expectTypedCommissionKept(QComboBox *box, const std::function<QString()> &stored)
{
    box->clear();
    box->addItems({ QStringLiteral("WEBER, ANNA"), QStringLiteral("WEBER, ANNABELLE") });
    struct Case
    {
        const char *name;
        std::function<void()> keys;
        QString kept;
    };
    const Case cases[] = {
        { "typed in another case", [box] { WindowKeys::type(box, "Weber, Anna"); },
            QStringLiteral("Weber, Anna") },
        { "typed as the start of an entry", [box] { WindowKeys::type(box, "WEBER, ANNA"); },
            QStringLiteral("WEBER, ANNA") },
        { "typed shorter than an entry", [box] { WindowKeys::type(box, "WEBER, A"); },
            QStringLiteral("WEBER, A") },
        { "chosen from the box's list",
            [box] { WindowKeys::chooseByKeyboard(box, QStringLiteral("WEBER, ANNABELLE")); },
            QStringLiteral("WEBER, ANNABELLE") },
        { "chosen from the list offered while typing",
            [box] {
                WindowKeys::type(box, "WEBER, ANNAB");
                WindowKeys::press(box, Qt::Key_Down);
                WindowKeys::press(box, Qt::Key_Return);
            },
            QStringLiteral("WEBER, ANNABELLE") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        c.keys();
        WindowKeys::press(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->currentText(), c.kept);
        EXPECT_EQ(stored(), c.kept);
    }
}
