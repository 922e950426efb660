#include "app/workbenchservices.h"
#include "databasefixture.h"
#include "lens/tclcalculate.h"
#include "logfile.h"
#include "widgets/tvelmoedit.h"
#include "wizardcatalog.h"
#include "wizards/rgpfinallenspage.h"
#include "wizards/rgpmeasuringlenspage.h"
#include "wizards/rgpwizard.h"
#include "wizards/tfieldform.h"
#include "wizards/toptionform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *out)
{
    *out << '"' << s.toStdString() << '"';
}

namespace {

void sendFocus(QWidget *w, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Types a value into an entry and leaves it, as the fitter does.
void enterValue(TVelmoEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    sendFocus(edit, QEvent::FocusIn);
    edit->setText(text);
    sendFocus(edit, QEvent::FocusOut);
}

void choose(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " is not offered";
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

struct MeasuringLens
{
    int geometry;
    const char *r0fl;
    const char *r0st = "";
    const char *fvfl = "";
    const char *fvst = "";
    const char *axis = "";
    const char *material = "";
};

struct OverRefraction
{
    const char *sph;
    const char *cyl;
    const char *axis = "";
    const char *hsa = "12";
};

struct FinalLens
{
    const char *type;
    const char *material = "Fluorat 30";
    QList<std::pair<const char *, const char *>> parameters;
    const char *variant = "";
};

class RGPWizardTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(db.addFitter(QStringLiteral("Anna Anpasser")));
        log = std::make_unique<LogFile>(dir.filePath(QStringLiteral("ORBA.TXT")));
        WorkbenchServices services;
        services.catalog = &shipped.catalog;
        services.database = &db;
        services.log = log.get();
        services.messages = &messages;
        wizard = std::make_unique<RGPWizard>(services, calculation);
        wizard->setDialogRunner([this](QDialog &dialog) { runDialog(dialog); });
        QObject::connect(wizard.get(), &RGPWizard::positionReady,
            [this](const OrderPosition &position) { positions.append(position); });
        wizard->resize(900, 600);
        wizard->show();
    }

    void runDialog(QDialog &dialog)
    {
        dialogs.append(dialog.windowTitle());
        if (auto *form = qobject_cast<TFieldForm *>(&dialog)) {
            asked.append(form->findChild<QLabel *>(QStringLiteral("Label1"))->text());
            if (missingValues.isEmpty()) {
                form->cancel();
                return;
            }
            enterValue(
                form->findChild<TVelmoEdit *>(QStringLiteral("InputField")), missingValues.takeFirst());
            form->save();
        } else if (auto *options = qobject_cast<TOptionForm *>(&dialog)) {
            if (optionScript)
                optionScript(*options);
            else
                options->cancel();
        } else {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        }
    }

    template <class T> T *child(const char *name) const
    {
        T *found = wizard->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TVelmoEdit *edit(const char *name) const { return child<TVelmoEdit>(name); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }

    void enterMeasuringLens(const MeasuringLens &m)
    {
        if (wizard->currentIndex() == 0)
            wizard->next();
        ASSERT_EQ(wizard->currentIndex(), 1);
        choose(child<QComboBox>("RGPMLTypeList"), RGPMeasuringLensPage::geometryNames().at(m.geometry));
        const std::pair<const char *, const char *> values[]
            = { { "RgpMlR0FlEdit", m.r0fl }, { "RgpMlR0StEdit", m.r0st }, { "RgpMlDptflEdit", m.fvfl },
                  { "RgpMlDptstEdit", m.fvst }, { "RgpMlAxisEdit", m.axis } };
        for (const auto &[name, value] : values)
            if (*value)
                enterValue(edit(name), QString::fromUtf8(value));
        if (*m.material)
            child<QComboBox>("RgpMlMatList")->setCurrentText(QString::fromUtf8(m.material));
    }

    void enterOverRefraction(const OverRefraction &o)
    {
        enterValue(edit("RGPURSphEdit"), QString::fromUtf8(o.sph));
        enterValue(edit("RGPURCylEdit"), QString::fromUtf8(o.cyl));
        if (*o.axis)
            enterValue(edit("RGPURAxisEdit"), QString::fromUtf8(o.axis));
        enterValue(edit("RGPURHsaEdit"), QString::fromUtf8(o.hsa));
    }

    void chooseFinalLens(const FinalLens &f)
    {
        choose(child<QComboBox>("RGPTypeList"), QString::fromUtf8(f.type));
        if (*f.variant)
            choose(child<QComboBox>("RGPVariList"), QString::fromUtf8(f.variant));
        choose(child<QComboBox>("RGPMatList"), QString::fromUtf8(f.material));
        for (const auto &[id, value] : f.parameters)
            enterValue(edit(id), QString::fromUtf8(value));
    }

    // Pages 1 to 3 and the calculation; true when page 4 was reached.
    bool fit(const MeasuringLens &m, const OverRefraction &o, const FinalLens &f)
    {
        enterMeasuringLens(m);
        wizard->next();
        if (wizard->currentIndex() != 2)
            return false;
        enterOverRefraction(o);
        wizard->next();
        if (wizard->currentIndex() != 3)
            return false;
        chooseFinalLens(f);
        wizard->next();
        return wizard->currentIndex() == 4;
    }

    QStringList logText() const
    {
        QFile file(log->path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    ShippedCatalog shipped;
    TCLCalculate calculation;
    std::unique_ptr<LogFile> log;
    std::unique_ptr<RGPWizard> wizard;
    QList<OrderPosition> positions;
    QStringList dialogs;
    QStringList asked;
    QStringList missingValues;
    std::function<void(TOptionForm &)> optionScript;
};

// The usual Kerafit back-toric fitting of these tests.
const MeasuringLens kRtMeasuring { 0, "7.80", "7.40", "-3.00", "", "", "Fluorat 30" };
const FinalLens kKerafit { "Kerafit", "Fluorat 30",
    { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "9.60" } } };

TEST_F(RGPWizardTest, Explore)
{
    struct Case
    {
        const char *name;
        MeasuringLens m;
        OverRefraction o;
        FinalLens f;
    };
    const Case cases[] = {
        { "rt", kRtMeasuring, { "-0.50", "0" }, kKerafit },
        { "bt", kRtMeasuring, { "-0.50", "0" },
            { "Kerafit", "Fluorat 30",
                { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.20" },
                    { "C_DIAMETER", "9.60" } } } },
        { "btx", kRtMeasuring, { "-0.50", "-1.50", "45" }, kKerafit },
        { "vpt", { 4, "7.80", "", "-3.00" }, { "-0.50", "-1.00", "180" },
            { "Kerafit", "Fluorat 30", { { "C_RADIUSBASECURVE", "7.80" }, { "C_DIAMETER", "9.60" } } } },
        { "sph", { 4, "7.80", "", "-3.00" }, { "-0.50", "0" },
            { "Kerafit", "Fluorat 30", { { "C_RADIUSBASECURVE", "7.80" }, { "C_DIAMETER", "9.60" } } } },
        { "btc", { 1, "7.80", "7.40", "-3.00", "-5.25" }, { "-0.50", "0" }, kKerafit },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wizard->reset();
        fit(c.m, c.o, c.f);
        const LensRecord &l = wizard->finalLens();
        std::cout << c.name << " page " << wizard->currentIndex() << " kind "
                  << lensKindName(l.Kind).toStdString() << " sph " << l.Sph << " cyl " << l.Cyl << " ax "
                  << l.Axis << " ag " << l.Ag << " fvfl " << l.FvFl << " fvst " << l.FvSt << " msgs "
                  << messages.texts().join(" | ").toStdString() << " dialogs "
                  << dialogs.join(",").toStdString() << "\n";
        messages.messages.clear();
        dialogs.clear();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
