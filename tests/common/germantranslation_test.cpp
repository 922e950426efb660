/*
 * Checks that installing the German translation into a running application changes what
 * QCoreApplication::translate returns for some of Qt's own texts. The default QLocale and the C
 * library's LC_NUMERIC setting must keep the values they had before the install.
 */
#include "germantranslation.h"

#include <QCoreApplication>
#include <QLocale>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

// Qt's own texts turn German; the locales that numbers could depend on stay untouched.
TEST(GermanTranslation, QtTextsTurnGermanAndTheLocalesStay)
{
    int argc = 1;
    char name[] = "translation_test";
    char *argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    // Both locales are read before the install, so the final checks compare against what the
    // process started with rather than against a fixed locale name.
    const QLocale qtLocale;
    const std::string cNumeric = std::setlocale(LC_NUMERIC, nullptr);

    QString error;
    ASSERT_TRUE(GermanTranslation::install(app, &error)) << error.toStdString();
    const struct
    {
        const char *context;
        const char *source;
        const char *german;
    } cases[] = { { "QPlatformTheme", "&Yes", "&Ja" }, { "QPlatformTheme", "&No", "&Nein" },
        { "QLineEdit", "Cu&t", "&Ausschneiden" }, { "QLineEdit", "&Paste", "Einf&ügen" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.german));
    }
    EXPECT_EQ(QLocale(), qtLocale);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), cNumeric);
}
