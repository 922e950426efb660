// The detail dialog: a stored position's values, its order status, its print templates filled
// from its lines with the leftover placeholders removed, and its options.
#include "../databasefixture.h"
#include "../wizardcatalog.h"
#include "catalogorder/catalogorderrules.h"
#include "dialogs/tdetailform.h"
#include "lensorder/optiondialogrules.h"
#include "numbers.h"
#include "order/torbadataobj.h"
#include "pages/orderlistpage.h"
#include "printing/printrow.h"
#include "printing/printstore.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

PrintFormatEntry entry(const char *typ, const char *utyp, const char *variant, const char *header,
    const char *params1 = "", const char *params2 = "")
{
    PrintFormatEntry e { QString::fromUtf8(typ), QString::fromUtf8(utyp), QString::fromUtf8(variant), {} };
    e.texts.header = QString::fromUtf8(header);
    e.texts.params[0] = QString::fromUtf8(params1);
    e.texts.params[1] = QString::fromUtf8(params2);
    return e;
}

// One position per article and delivery variation of the shipped catalog, made as the
// catalog order page makes it (the wizards' positions carry a subset of these lines): every
// field at the end of its range or its last list value, the first material and colour, every
// option the article offers with its first values, and long texts around them.
QList<std::pair<std::string, OrderPosition>> orderablePositions(const TXMLCatalog &catalog)
{
    QList<std::pair<std::string, OrderPosition>> positions;
    for (const TContactLensType &article : catalog.lensTypes()) {
        QList<ChosenOption> options;
        for (const TOptions &option : catalog.options()) {
            if (!article.OptionalArticles.contains(option.Id))
                continue;
            const QList<OptionDialogRow> rows = optionDialogRows(option, 0);
            QStringList texts;
            for (const OptionDialogRow &row : rows)
                texts << (row.isList ? row.items.constFirst() : Numbers::fixed(row.maximum, row.digits));
            options << chosenOption(option, rows, texts);
        }
        for (const TVariation &variation : article.Variations) {
            CatalogOrderEntry entry;
            entry.typeName = article.TypeName;
            entry.variation = article.Variation;
            if (!article.Materials.isEmpty()) {
                entry.material = article.Materials.constFirst().Name;
                if (!article.Materials.constFirst().Colors.isEmpty())
                    entry.color = article.Materials.constFirst().Colors.constFirst().Name;
            }
            entry.variant = variation.DeliveryTypeID;
            for (const TDataFields &field : variation.Fields) {
                const bool isList = !field.ListItems.isEmpty();
                TDataFields definition;
                const int digits = catalog.GetDataField(field.Id, definition) ? definition.Digits : 2;
                entry.params << ParamInput { field.Id,
                    isList ? field.ListItems.constLast().Name : Numbers::fixed(field.MinValue, digits),
                    field.Caption, !isList };
            }
            entry.options = options;
            TOrbaDataObj store;
            storeOrderDetails(store,
                { false, true,
                    QStringLiteral("Familie Dr. Müller-Lüdenscheidt, Praxis am Schlossgarten, Kontrolle nach "
                                   "dem Urlaub im Juli"),
                    QStringLiteral("Bitte grün einfärben, Rand gut polieren\nZweite Linse folgt\nEilt: "
                                   "Kundin fliegt am Montag"),
                    QStringLiteral("Jürgen Müller-Westerhagen") });
            storeOrderEntry(store, entry);
            positions.append({ (article.Name + u' ' + variation.DeliveryTypeID).toStdString(),
                OrderPosition(store.DataTable()) });
        }
    }
    return positions;
}

// The label shows its whole text: every line at full height, and as wide as the text, or cut
// with the whole text as its tooltip.
bool showsWhole(const QLabel &label)
{
    const QRect area = label.contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = label.fontMetrics().boundingRect(
        QRect(0, 0, label.wordWrap() ? area.width() : 100000, 100000), flags, label.text());
    if (needed.height() > area.height())
        return false;
    return needed.width() <= area.width() || label.toolTip() == label.text();
}

// Whether one of the texts holds the placeholder of a line name.
bool names(const PrintFormatSet &set, const QString &name)
{
    const QString tag = u'[' + name + u']';
    if (set.header.contains(tag, Qt::CaseInsensitive))
        return true;
    for (const QString &text : set.params) {
        if (text.contains(tag, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

TEST(PositionDetails, ValuesDefaultsAndTemplates)
{
    const QList<PrintFormatEntry> formats { entry("DEF*", "DEF*", "DEF*", "[TYP] [VARIANTE]", "Std") };
    struct Case
    {
        const char *name;
        QStringList lines;
        QList<PrintFormatEntry> formats;
        PositionDetails expected;
    };
    PositionDetails defaults;
    defaults.texts.header = QStringLiteral(""); // no TYP or VARIANTE line
    defaults.texts.params[0] = QStringLiteral("Std");

    PositionDetails sent = defaults;
    sent.commission = QStringLiteral("O´Brien");
    sent.side = QStringLiteral("Links");
    sent.deliveryDate = QStringLiteral("20.12.2026");
    sent.fitter = QStringLiteral("Jürgen");
    sent.exchange = QStringLiteral("o.R.");
    sent.status = QStringLiteral("Bestellt am 13.12.2026 via EMail");
    sent.notice = QStringLiteral("eilt");
    sent.texts.header = QStringLiteral("Fluorat 30 BASIS");
    // The values keep their case.
    sent.options = QStringLiteral("MTR weich   /PRS 1.5   /VEN VEN peripher   /STK b x in 30°");

    PositionDetails prompt = defaults;
    prompt.exchange = QStringLiteral("o.R.");

    PositionDetails exact = defaults;
    exact.texts.header = QStringLiteral("R 7.80");
    exact.texts.params[0] = QStringLiteral("Achse ");

    const QList<Case> cases {
        { "nothing stored but the defaults", {}, formats, defaults },
        { "a sent position",
            { "TYP=Fluorat 30", "VARIANTE=BASIS", "REFERENCENAME=O´Brien", "SIDE=Links",
                "DELIVERYDATE=20.12.2026", "FITTER=Jürgen", "EXCHANGE=falsch", "GENERATIONDATE=13.12.2026",
                "BESTELLMEDIUM=EMail", "NOTICE=eilt", "JUNCTIONDESIGN=weich", "PRISM=1.5",
                "VENTILATIONPOSITION=VEN peripher", "BORDERLINETYPE=b", "BORDERLINE=x",
                "BORDERLINEANGLE=30" },
            formats, sent },
        { "the fitter prompt is no fitter; 0 is without return", { "FITTER=Bitte auswählen", "EXCHANGE=0" },
            formats, prompt },
        { "leftover placeholders go with the character after them, no default row needed",
            { "TYP=A", "UTYP=B", "VARIANTE=C", "RADIUSBASECURVE=7.80" },
            { entry("A", "B", "C", "[AXIS] R [RADIUSBASECURVE]", "Achse [AXIS]") }, exact },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PositionDetails d = positionDetails(OrderPosition(c.lines), c.formats);
        EXPECT_EQ(d.commission, c.expected.commission);
        EXPECT_EQ(d.side, c.expected.side);
        EXPECT_EQ(d.deliveryDate, c.expected.deliveryDate);
        EXPECT_EQ(d.fitter, c.expected.fitter);
        EXPECT_EQ(d.exchange, c.expected.exchange);
        EXPECT_EQ(d.status, c.expected.status);
        EXPECT_EQ(d.notice, c.expected.notice);
        EXPECT_EQ(d.options, c.expected.options);
        EXPECT_EQ(d.texts.header, c.expected.texts.header);
        EXPECT_EQ(d.texts.params[0], c.expected.texts.params[0]);
    }
}

TEST(LeftoverPlaceholders, RemovalEnds)
{
    const std::pair<const char *, const char *> cases[] = {
        { "[AXIS] R 7.80", "R 7.80" },
        { "R 7.80 [AXIS]", "R 7.80 " },
        { "a [X][Y] b", "a b" },
        { "Achse:[AXIS]mm", "Achse:mm" },
        { "offen [ohne Ende", "offen [ohne Ende" },
        { "zu] [X] ok", "zu] ok" },
        { "", "" },
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(removeLeftoverPlaceholders(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

class DetailFormTest : public DatabaseFixture
{
};

// The order list's "Details anzeigen" shows the current position as stored.
TEST_F(DetailFormTest, OrderListShowsAStoredPosition)
{
    QSqlQuery q(db.connection());
    // The dialog's mechanism on a plain default row, not on the shipped form.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM PrintFormat WHERE cltyp <> 'DEF*'")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE PrintFormat SET Header = '', Params1 = '', "
                                      "Params2 = 'r0: [RADIUSBASECURVE]  dg: [DIAMETER]  Sph: [SPHERE]', "
                                      "Params3 = '', Params4 = '', Params5 = ''")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO PrintFormat (cltyp, clutyp, variante, Header, Params1) "
                                      "VALUES ('Fluorat 30', 'BT', 'Standard', 'Linse [TYP] [UTYP]', "
                                      "'r0 [RADIUSBASECURVE] Achse [AXISCYLINDER] Sph [SPHERE]')")));
    const qint64 id = insertPosition({ "TYP=Fluorat 30", "UTYP=BT", "VARIANTE=Standard", "MAT=Fluorat 30",
        "RadiusBasecurve=7.80", "Sphere=-2.50", "SIDE=Rechts", "EXCHANGE=0", "REFERENCENAME=Zoë Öztürk",
        "FITTER=Jürgen Müller", "JunctionDesign=weich", "Prism=1.5" });
    ASSERT_TRUE(db.positions().markOrdersSent({ QString::number(id) }, QStringLiteral("EMail")));
    const QString sentOn = db.positions().orderItemText(id, QStringLiteral("generationDate"));
    ASSERT_FALSE(sentOn.isEmpty());

    WorkbenchServices services;
    services.database = &db;
    services.messages = &messages;
    OrderListPage page(services);
    page.attachDatabase();
    page.showPositions(true);
    ASSERT_TRUE(page.selectId(id));

    QMap<QString, QString> shown;
    QString title;
    page.setDialogRunner([&](QDialog &dialog) {
        dialog.show();
        title = dialog.windowTitle();
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->objectName().isEmpty())
                shown.insert(label->objectName(), label->text());
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    page.showDetails();

    EXPECT_EQ(title, QStringLiteral("Details anzeigen"));
    const QMap<QString, QString> expected {
        { "ComLabel", "Zoë Öztürk" }, { "SideLabel", "Rechts" }, { "LtvLabel", "Normal" },
        { "FitterLabel", "Jürgen Müller" }, { "ExchangeLabel", "o.R." },
        { "statusLabel", "Bestellt am " + sentOn + " via EMail" }, { "NoticeLabel", "-" },
        { "HeaderLabel", "Linse Fluorat 30 BT" }, { "Params1Label", "r0 7.80 Achse Sph -2.50" },
        { "Params2Label", "r0: 7.80 dg: Sph: -2.50" }, // from the default row
        { "OptionLabel", "PRS 1.5   /MTR weich   /" }, // in column order, values as stored
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(shown.value(it.key()).simplified(), it.value().simplified());
    }
}

// Every article and variation the catalog order page can store, shown as the order list
// shows it: no label of the dialog is cut without its text as tooltip or squeezed below its
// lines' height, the dialog stays on the screen, every value the shipped templates name is
// on the template labels and the options keep their case.
TEST_F(DetailFormTest, EveryOrderableKindShowsItsValuesUncut)
{
    ShippedCatalog shipped;
    const QList<std::pair<std::string, OrderPosition>> positions = orderablePositions(shipped.catalog);
    ASSERT_GT(positions.size(), 40);
    const QList<PrintFormatEntry> formats = PrintStore(db).printFormats();
    const QStringList optionNames { QStringLiteral("JUNCTIONDESIGN"), QStringLiteral("THICKNESSREDUCTION"),
        QStringLiteral("SPECIALGRAVE"), QStringLiteral("PRISM"), QStringLiteral("FRONTOPTICDIAMETER"),
        QStringLiteral("BORDERLINE"), QStringLiteral("BORDERLINEANGLE"), QStringLiteral("BORDERLINETYPE"),
        QStringLiteral("VENTILATIONPOSITION") };
    WorkbenchServices services;
    services.database = &db;
    services.messages = &messages;
    const QStringList templateLabels { QStringLiteral("HeaderLabel"), QStringLiteral("Params1Label"),
        QStringLiteral("Params2Label"), QStringLiteral("Params3Label"), QStringLiteral("Params4Label"),
        QStringLiteral("Params5Label") };
    for (const auto &[name, position] : positions) {
        SCOPED_TRACE(name);
        const qint64 id = insertPosition(position.lines());
        ASSERT_GE(id, 0);
        TDetailForm form(services);
        for (const QString &line : db.positions().orderItemLines(id)) {
            const auto [key, value] = OrderPosition::split(line);
            form.AddDetailValue(key, value);
        }
        form.show();
        QApplication::processEvents();

        EXPECT_LE(form.frameGeometry().width(), form.screen()->availableGeometry().width());
        EXPECT_LE(form.frameGeometry().height(), form.screen()->availableGeometry().height());
        for (const QLabel *label : form.findChildren<QLabel *>()) {
            SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
            EXPECT_TRUE(showsWhole(*label));
        }

        QString shown;
        for (const QString &labelName : templateLabels)
            shown += form.findChild<QLabel *>(labelName)->text() + u'\n';
        const PrintFormatSet templates = cascadePrintFormat(formats, position.value(QStringLiteral("TYP")),
            position.value(QStringLiteral("UTYP")), position.value(QStringLiteral("VARIANTE")));
        const QString options = form.findChild<QLabel *>(QStringLiteral("OptionLabel"))->text();
        for (const QString &line : form.position().lines()) {
            const auto [key, value] = OrderPosition::split(line);
            SCOPED_TRACE(line.toStdString());
            if (names(templates, key)) {
                EXPECT_TRUE(shown.contains(value));
            }
            if (optionNames.contains(key)) {
                EXPECT_TRUE(options.contains(value));
            }
        }
        form.close();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
