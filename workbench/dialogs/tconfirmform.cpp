/*
 * Asks for the terms of business to be accepted in a dialog without buttons. Ticking the box
 * accepts at once, so exec returns Accepted only through the tick. The close box rejects with the
 * box left unticked, and confirmed reads the box afterwards.
 */
#include "dialogs/tconfirmform.h"

#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

TConFirmForm::TConFirmForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConFirmForm"));
    setWindowTitle(QStringLiteral("Order-Confirm!"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    m_box = new QCheckBox(tr("Ich kenne und akzeptiere die Allgemeinen Geschäftsbedingungen."), panel);
    m_box->setObjectName(QStringLiteral("ConfirmCheckbox"));
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(m_box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The designed 380 x 70, wider where the terms need it: they are read whole before the
    // box is ticked.
    panel->setMinimumSize(380, 70);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Unticking does nothing; only the tick closes the dialog.
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            accept();
    });
}

bool TConFirmForm::confirmed() const
{
    return m_box->isChecked();
}
