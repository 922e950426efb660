// The detail dialog: a stored position's values, its order status, its print templates filled
// from its lines as the printed form fills them (values as stored) with the leftover
// placeholders removed, in columns, and its options.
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
#include "widgets/elidedlabel.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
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

// The label shows its whole text: every line at full height, and as wide as the text (its
// fields at the label's tab stops), or cut with the whole text as its tooltip.
bool showsWhole(const QLabel &label)
{
    const QRect area = label.contentsRect();
    const int flags
        = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    QList<int> stops; // zero-terminated
    if (const auto *elided = qobject_cast<const ElidedLabel *>(&label))
        stops = elided->tabStops();
    stops.append(0);
    const QRect needed
        = label.fontMetrics().boundingRect(QRect(0, 0, label.wordWrap() ? area.width() : 100000, 100000),
            flags, label.text(), 0, stops.size() > 1 ? stops.data() : nullptr);
    if (needed.height() > area.height())
        return false;
    return needed.width() <= area.width() || label.toolTip() == label.text();
}

// The parameter labels of a dialog, Params1Label to Params5Label.
QList<const ElidedLabel *> parameterLabels(const QWidget &form)
{
    QList<const ElidedLabel *> labels;
    for (int i = 1; i <= 5; ++i)
        labels << form.findChild<const ElidedLabel *>(QStringLiteral("Params%1Label").arg(i));
    return labels;
}

// The fields of the labels' lines stand in common columns: all labels have the same tab stops,
// and every field ends before the stop of the field after it, so that field starts there.
void expectColumns(const QList<const ElidedLabel *> &labels)
{
    const QList<int> stops = labels.first()->tabStops();
    for (const ElidedLabel *label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->tabStops(), stops);
        for (const QString &line : label->text().split(u'\n')) {
            const QStringList fields = line.split(u'\t');
            ASSERT_LE(fields.size() - 1, stops.size()) << line.toStdString();
            for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
                const int start = k == 0 ? 0 : stops.at(k - 1);
                EXPECT_LT(start + label->fontMetrics().horizontalAdvance(fields.at(k)), stops.at(k))
                    << fields.at(k).toStdString();
            }
        }
    }
}

// The shipped templates' fields with their placeholders emptied, such as "r01: mm": what a
// field shows when it stands without its values.
QStringList emptyFields(const PrintFormatSet &set)
{
    static const QRegularExpression tag(QStringLiteral("\\[[^\\]]*\\]"));
    QStringList fields;
    for (const QString &text : set.params) {
        for (const QString &line : text.split(u'\n')) {
            for (const QString &field : line.split(u'\t')) {
                if (field.contains(tag))
                    fields << QString(field).remove(tag).simplified();
            }
        }
    }
    return fields;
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
        QStringList blankNames = {};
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

    PositionDetails fields = defaults;
    fields.texts.header = QStringLiteral("A ");
    fields.texts.params[0] = QStringLiteral("Rückfläche\tr0: 7.80 mm\nWirkung\tSph: -2.5 dpt\tBasis cm");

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
        { "as on the form, without digits: an empty column's field goes with caption and unit, a "
          "line of them with its caption; other placeholders go as before",
            { "TYP=A", "RADIUSBASECURVE=7.80", "SPHERE=-2.5" },
            { entry("DEF*", "DEF*", "DEF*", "[TYP] [UTYP]",
                "Rückfläche\tr0: [RADIUSBASECURVE] mm\tr01: [RADIUSBASECURVE2] mm\n\tAchse: [AXISCOMPLETE]°\n"
                "Wirkung\tSph: [SPHERE] dpt\tPrisma: [PRISM]\tBasis [BASE] cm") },
            fields, { "UTYP", "RadiusBaseCurve2", "AxisComplete", "Prism" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PositionDetails d = positionDetails(OrderPosition(c.lines), c.formats, c.blankNames);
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
        { "A\t[X]\tB\n[Y]\nC", "A\t\tB\n\nC" }, // fields and lines keep their places
        { "", "" },
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(removeLeftoverPlaceholders(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

class DetailFormTest : public DatabaseFixture
{
protected:
    // Hands the stored row to the dialog as the order list does, column by column, and shows it.
    void showStored(TDetailForm &form, qint64 id)
    {
        for (const QString &line : db.positions().orderItemLines(id)) {
            const auto [key, value] = OrderPosition::split(line);
            form.AddDetailValue(key, value);
        }
        form.show();
        QApplication::processEvents();
    }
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

// The shipped templates as the form prints them: a field whose values are empty shows neither
// caption nor unit, a line without values hands its group caption on, values stay as stored,
// and the fields stand in columns rather than behind raw tabs.
TEST_F(DetailFormTest, ShippedTemplatesShowFieldsWithValuesInColumns)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        QStringList params; // Params1 to Params5 as shown
    };
    const QList<Case> cases {
        { "a spherical lens: no r01, no axis, no cylinder, no zones",
            { "TYP=Fluorat 30", "VARIANTE=Standard", "MAT=Fluorat 30", "RadiusBasecurve=7.80",
                "Diameter=9.60", "Sphere=-2.5" },
            { "Linse\tMaterial: Fluorat 30", "Rückfläche\tr0: 7.80 mm\n\tdg: 9.60 mm",
                "Wirkung\tSph: -2.5 dpt", "", "" } },
        { "a back-surface toric lens with its sub-type's power captions",
            { "TYP=Kerafit-BT INDIV", "UTYP=BT", "VARIANTE=Standard", "RadiusBasecurve=7.80",
                "RadiusBaseCurve2=7.40", "AxisComplete=180", "Diameter=9.60", "Sphere=-2.00",
                "DioptreSteap=-4.25", "Prism=1.5" },
            { "", "Rückfläche\tr0: 7.80 mm\tr01: 7.40 mm\tAchse: 180°\n\tdg: 9.60 mm",
                "Wirkung\tF'v fl.: -2.00 dpt\tF'v st.: -4.25 dpt\n\tPrisma: 1.5 cm/m", "", "" } },
        { "a group's first line without values hands its caption on",
            { "TYP=Kappa", "Diameter=9.60", "Radius1Flat=8.1", "PROTYPE=Standard" },
            { "", "Rückfläche\tdg: 9.60 mm", "", "Zonen\tR1 fl.: 8.1 mm", "Weitere\tAusführung: Standard" } },
    };
    WorkbenchServices services;
    services.database = &db;
    services.messages = &messages;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = insertPosition(c.lines);
        ASSERT_GE(id, 0);
        TDetailForm form(services);
        showStored(form, id);
        const QList<const ElidedLabel *> labels = parameterLabels(form);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(labels.at(i)->text().toStdString(), c.params.at(i).toStdString());
        expectColumns(labels);
        form.close();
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
        showStored(form, id);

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
        // No caption or unit without its value, and the fields in columns.
        const QStringList empty = emptyFields(templates);
        for (const QString &line : shown.split(u'\n')) {
            for (const QString &field : line.split(u'\t')) {
                EXPECT_FALSE(empty.contains(field.simplified())) << field.toStdString();
            }
        }
        expectColumns(parameterLabels(form));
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
