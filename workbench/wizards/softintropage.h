#pragma once

#include "wizards/wizardpage.h"

// The soft-lens wizard's first page: it only explains the steps.
class SoftIntroPage : public WizardPage
{
    Q_OBJECT
public:
    explicit SoftIntroPage(QWidget *parent = nullptr);
};
