/*
 * Drives RGPWizard from a test by finding each widget by object name and feeding it focus, text
 * and activation as a user's input would arrive. MeasuringLens, OverRefraction and FinalLens each
 * hold one page's input, where an empty string leaves a field alone. fitRigidLens runs the three
 * page helpers in order, calls next after each, and stops as soon as the wizard has not reached
 * the expected page.
 */
#pragma once

// The fitter's way through pages 1 to 3 of the rigid-lens wizard, as the tests of the
// wizard and of the window take it: values typed into the entries and left, lists chosen.
#include "widgets/tvelmoedit.h"
#include "wizards/rgpmeasuringlenspage.h"
#include "wizards/rgpwizard.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QList>

#include <utility>

#include <gtest/gtest.h>

// The focus event is delivered synchronously with tab as its reason.
inline void sendFocus(QWidget *w, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

// Types a value into an entry and leaves it, as the fitter does.
inline void enterValue(TVelmoEdit *edit, const QString &text)
{
    // An ASSERT in a void helper returns only from this helper; the calling test carries on.
    ASSERT_NE(edit, nullptr);
    // Focus goes in before setText and out after it, so whatever the entry does on being left sees
    // the new text.
    sendFocus(edit, QEvent::FocusIn);
    edit->setText(text);
    sendFocus(edit, QEvent::FocusOut);
}

// Picks the entry as the fitter does; what the pick starts (an option's dialog) runs too.
inline void choose(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " is not offered";
    // setCurrentIndex alone does not emit activated, the signal for a user's pick, so it is
    // emitted by hand. processEvents then runs the queued work the pick started.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
}

// A missing child is a non-fatal failure naming the object and returns nullptr, which enterValue
// and choose then stop on with their own assert.
template <class T> T *wizardChild(const RGPWizard &wizard, const char *name)
{
    T *found = wizard.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

struct MeasuringLens
{
    // Index into RGPMeasuringLensPage::geometryNames(), chosen in the type list.
    int geometry;
    const char *r0fl;
    // An empty string means that entry is not typed into.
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
    const char *inclination = "0"; // entered when the axis is
};

struct FinalLens
{
    const char *type;
    const char *material = "Fluorat 30";
    // Object names of the parameter entries, each paired with the value typed into it, in order.
    QList<std::pair<const char *, const char *>> parameters;
    // An empty variant leaves the variant list untouched.
    const char *variant = "";
};

// The usual Kerafit back-toric fitting.
inline const MeasuringLens kRtMeasuring { 0, "7.80", "7.40", "-3.00", "", "", "Fluorat 30" };
// Its two radii match those of kRtMeasuring.
inline const FinalLens kKerafit { "Kerafit", "Fluorat 30",
    { { "C_RADIUSBASECURVE", "7.80" }, { "C_RADIUSBASECURVE2", "7.40" }, { "C_DIAMETER", "9.60" } } };

inline void enterMeasuringLens(RGPWizard &wizard, const MeasuringLens &m)
{
    // From the start page the wizard is moved on once, after which page 1 is required.
    if (wizard.currentIndex() == 0)
        wizard.next();
    ASSERT_EQ(wizard.currentIndex(), 1);
    choose(wizardChild<QComboBox>(wizard, "RGPMLTypeList"),
        RGPMeasuringLensPage::geometryNames().at(m.geometry));
    const std::pair<const char *, const char *> values[]
        = { { "RgpMlR0FlEdit", m.r0fl }, { "RgpMlR0StEdit", m.r0st }, { "RgpMlDptflEdit", m.fvfl },
              { "RgpMlDptstEdit", m.fvst }, { "RgpMlAxisEdit", m.axis } };
    for (const auto &[name, value] : values)
        if (*value)
            enterValue(wizardChild<TVelmoEdit>(wizard, name), QString::fromUtf8(value));
    if (*m.material)
        wizardChild<QComboBox>(wizard, "RgpMlMatList")->setCurrentText(QString::fromUtf8(m.material));
}

inline void enterOverRefraction(RGPWizard &wizard, const OverRefraction &o)
{
    auto edit = [&wizard](const char *name) { return wizardChild<TVelmoEdit>(wizard, name); };
    enterValue(edit("RGPURSphEdit"), QString::fromUtf8(o.sph));
    enterValue(edit("RGPURCylEdit"), QString::fromUtf8(o.cyl));
    // Axis and inclination are typed only together.
    if (*o.axis) {
        enterValue(edit("RGPURAxisEdit"), QString::fromUtf8(o.axis));
        enterValue(edit("RGPURInklEdit"), QString::fromUtf8(o.inclination));
    }
    enterValue(edit("RGPURHsaEdit"), QString::fromUtf8(o.hsa));
}

inline void chooseFinalLens(RGPWizard &wizard, const FinalLens &f)
{
    choose(wizardChild<QComboBox>(wizard, "RGPTypeList"), QString::fromUtf8(f.type));
    if (*f.variant)
        choose(wizardChild<QComboBox>(wizard, "RGPVariList"), QString::fromUtf8(f.variant));
    choose(wizardChild<QComboBox>(wizard, "RGPMatList"), QString::fromUtf8(f.material));
    for (const auto &[id, value] : f.parameters)
        enterValue(wizardChild<TVelmoEdit>(wizard, id), QString::fromUtf8(value));
}

// Pages 1 to 3 and the calculation; true when page 4 was reached.
inline bool fitRigidLens(
    RGPWizard &wizard, const MeasuringLens &m, const OverRefraction &o, const FinalLens &f)
{
    enterMeasuringLens(wizard, m);
    wizard.next();
    // Returns false as soon as a next has not landed on the following page, leaving the wizard
    // where it stopped.
    if (wizard.currentIndex() != 2)
        return false;
    enterOverRefraction(wizard, o);
    wizard.next();
    if (wizard.currentIndex() != 3)
        return false;
    chooseFinalLens(wizard, f);
    wizard.next();
    return wizard.currentIndex() == 4;
}
