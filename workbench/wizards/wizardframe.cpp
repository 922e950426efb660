/*
 * Implements the frame shared by the wizards: a header, a scrolling page stack, an information
 * line and a button bar. Button clicks run next, back, start and finish, which consult the current
 * page's leave hooks (and settleEntries for Next and Finish) before calling showPage. showPage
 * updates the header and the visible buttons, reorders Tab, calls the entered page's enterPage,
 * places the focus and emits currentChanged. m_current stays -1 until the first page is added.
 */
#include "wizards/wizardframe.h"

#include "widgets/pagestack.h"
#include "widgets/tvelmoedit.h"
#include "widgets/whitepanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WizardFrame::WizardFrame(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_stack(new PageStack(this))
    , m_info(new QLabel(this))
{
    auto *header = new WhitePanel(this);
    header->setObjectName(QStringLiteral("WizardHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    // The title is 1.25 times the default size, for example 8 pt becomes 10 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_title->setFont(titleFont);
    m_subtitle->setWordWrap(true);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_subtitle);

    m_info->setWordWrap(true);
    // The line stays hidden until setInfoText gives it text.
    m_info->setVisible(false);

    auto *bar = new QHBoxLayout;
    const std::pair<Button, QString> buttons[] = {
        { Button::Start, QStringLiteral("Neu &Rechnen") },
        { Button::Back, QStringLiteral("< &Back") },
        { Button::Next, QStringLiteral("&Next >") },
        { Button::Finish, QStringLiteral("Bestellen") },
        { Button::Cancel, QStringLiteral("Abbrechen") },
        { Button::Help, QStringLiteral("&Hilfe") },
    };
    // m_bar keeps the buttons in left-to-right order for orderTabs. The stretch before Cancel
    // pushes Cancel and Help to the right edge.
    for (const auto &[id, text] : buttons) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(true);
        m_buttons.insert(id, b);
        m_bar << b;
        if (id == Button::Cancel)
            bar->addStretch();
        bar->addWidget(b);
    }
    connect(button(Button::Next), &QPushButton::clicked, this, &WizardFrame::next);
    connect(button(Button::Back), &QPushButton::clicked, this, &WizardFrame::back);
    connect(button(Button::Start), &QPushButton::clicked, this, &WizardFrame::start);
    connect(button(Button::Finish), &QPushButton::clicked, this, &WizardFrame::finish);
    connect(button(Button::Cancel), &QPushButton::clicked, this, &WizardFrame::cancelRequested);
    connect(button(Button::Help), &QPushButton::clicked, this, &WizardFrame::helpRequested);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    // A page taller than the wizard's room scrolls between the header and the buttons.
    layout->addWidget(m_stack->area(), 1);
    layout->addWidget(m_info);
    layout->addLayout(bar);
    // With no page yet there is no current page, so every button starts hidden.
    updateChrome();
}

int WizardFrame::addPage(WizardPage *page)
{
    const int index = m_stack->addWidget(page);
    // Only the first page added becomes current; later pages just join the stack.
    if (m_current < 0)
        showPage(index);
    return index;
}

int WizardFrame::pageCount() const
{
    return m_stack->count();
}

WizardPage *WizardFrame::page(int index) const
{
    // An index out of range or a widget that is not a WizardPage gives null, and showPage ignores
    // it.
    return qobject_cast<WizardPage *>(m_stack->widget(index));
}

void WizardFrame::showPage(int index)
{
    WizardPage *target = page(index);
    if (!target)
        return;
    // from is -1 on the first showPage, as enterPage documents.
    const int from = m_current;
    m_current = index;
    m_stack->setCurrentIndex(index);
    updateChrome();
    // Tab order and enterPage run before focusFirstField, so a focus that enterPage placed inside
    // the page is kept.
    orderTabs(target);
    target->enterPage(from);
    focusFirstField(target);
    emit currentChanged(index);
}

namespace {

// The widgets of page that Tab stops at, in the window's focus chain order.
QList<QWidget *> tabStops(const QWidget *page)
{
    QList<QWidget *> stops;
    // This walks the focus chain once around from the page back to itself, keeping descendants
    // that accept Tab focus and have no focus proxy.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops << w;
    }
    return stops;
}

} // namespace

void WizardFrame::orderTabs(WizardPage *page)
{
    QList<QWidget *> chain = tabStops(page);
    for (QPushButton *b : m_bar)
        chain << b;
    // The calls chain each widget to the next. For example, fields A and B give A, B, Start, Back,
    // Next, Finish, Cancel, Help.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void WizardFrame::focusFirstField(WizardPage *page)
{
    // An invisible frame does not take focus.
    if (!isVisible())
        return;
    const QWidget *focus = window()->focusWidget();
    // A visible focus already inside the page is left where it is.
    if (focus && page->isAncestorOf(focus) && focus->isVisible())
        return;
    for (QWidget *w : tabStops(page)) {
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void WizardFrame::next()
{
    WizardPage *current = currentPage();
    // settleEntries runs only when a next page exists, and leaveNext only after settleEntries
    // succeeds.
    if (current && m_current + 1 < pageCount() && settleEntries(current) && current->leaveNext())
        showPage(m_current + 1);
}

void WizardFrame::back()
{
    WizardPage *current = currentPage();
    // Back does not settle the entries; it asks only leaveBack.
    if (current && m_current > 0 && current->leaveBack())
        showPage(m_current - 1);
}

void WizardFrame::start()
{
    WizardPage *current = currentPage();
    // Start also works on the first page, where it runs enterPage again with from equal to 0.
    if (current && current->leaveStart())
        showPage(0);
}

void WizardFrame::finish()
{
    WizardPage *current = currentPage();
    // finished is emitted only when the entries settle and the page's finish returns true.
    if (current && settleEntries(current) && current->finish())
        emit finished();
}

void WizardFrame::setButtonText(Button which, const QString &text)
{
    if (QPushButton *b = button(which))
        b->setText(text);
}

void WizardFrame::setInfoText(const QString &text)
{
    m_info->setText(text);
    // Empty text hides the line again.
    m_info->setVisible(!text.isEmpty());
}

QString WizardFrame::infoText() const
{
    return m_info->text();
}

void WizardFrame::updateChrome()
{
    const WizardPage *current = currentPage();
    m_title->setText(current ? current->title() : QString());
    m_subtitle->setText(current ? current->subtitle() : QString());
    m_subtitle->setVisible(current && !current->subtitle().isEmpty());
    const WizardPage::Buttons shown = current ? current->buttons() : WizardPage::Buttons();
    // Each button is visible exactly when the page's Buttons hold its flag.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(shown.testFlag(it.key()));
}
