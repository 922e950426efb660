/*
 * Builds the soft-lens wizard's first page, which only explains the steps. The base class gets the
 * title, the description and a Next button. The constructor then stacks one label per text line,
 * in the array's order, with a stretch below them.
 */
#include "wizards/softintropage.h"

#include <QLabel>
#include <QVBoxLayout>

SoftIntroPage::SoftIntroPage(QWidget *parent)
    : WizardPage(QStringLiteral("Berechnung weicher Dodavuvorivad"),
        QStringLiteral("Modul zur Berechnung weicher Dodavuvorivad, die von der Velmo Dodavuvorivad GmbH "
                       "hergestellt werden."),
        Button::Next, parent)
{
    setObjectName(QStringLiteral("WLWizardPage0"));
    auto *layout = new QVBoxLayout(this);
    const QString lines[] = {
        QStringLiteral(
            "Dieses Modul unterstützt Sie bei der Auswahl einer geeigneten weichen Contactlinse. Um "
            "diese Auswahl  treffen zu können,  müssen Sie in den folgenden Schritten vorgehen:"),
        QStringLiteral("1) Eingabe der Hornhautdaten und der ermittelten Brillenrefraktion"),
        QStringLiteral("2) Auswahl des gewünschten Typs und zusätzlicher Angaben"),
        QStringLiteral("3) Anzeigen aller für die Bestellung notwendiger Dodavuvorivad-Parameter"),
        QStringLiteral("Anschließend können Sie die berechnete Linse in Ihre Bestelliste einfügen und falls "
                       "gewünscht zu einem späteren Zeitpunkt bestellen. "),
    };
    for (const QString &text : lines) {
        auto *label = new QLabel(text, this);
        // Word wrap lets the long first and last texts break at the page width instead of widening
        // the page.
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch takes the spare height, so the labels stay packed at the top rather than
    // spreading down the page.
    layout->addStretch();
}
