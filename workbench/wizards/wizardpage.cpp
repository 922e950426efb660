#include "wizards/wizardpage.h"

WizardPage::WizardPage(QString title, QString subtitle, Buttons buttons, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_buttons(buttons)
{ }
