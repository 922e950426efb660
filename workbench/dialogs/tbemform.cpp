/*
 * Edits one free text in a modal dialog. The caller sets the prompt and the current text with
 * setBemerkung, shows the dialog, then reads Overwrite and Bemerkung. showEvent clears the
 * decision and copies m_text into the edit, so each showing starts from the stored text.
 * "Übernehmen" stores the edit's text and "Löschen" stores an empty one, both with Overwrite true,
 * while cancelling sets it false. Both storing buttons are enabled only while the edit holds any
 * text.
 */
#include "dialogs/tbemform.h"

#include "widgets/whitepanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one auto-raised tool button with its icon above its text. The icon comes from the
// parent's style, so the parent must be given.
QToolButton *toolButton(
    QWidget *parent, const QString &name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(80, 36);
    return b;
}

} // namespace

TBemForm::TBemForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BemForm"));
    setWindowTitle(tr("Eingabe von Zusatzinformationen"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    // The three buttons sit left in the white top panel; the stretch after them keeps them from
    // spreading over its width.
    auto *top = new WhitePanel(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *close
        = toolButton(top, QStringLiteral("closebtn"), tr(" Abbrechen"), QStyle::SP_DialogCancelButton);
    m_takeButton = toolButton(top, QStringLiteral("BemBtn"), tr("Übernehmen"), QStyle::SP_DialogApplyButton);
    m_deleteButton = toolButton(top, QStringLiteral("DelBtn"), tr("Löschen"), QStyle::SP_TrashIcon);
    auto *bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(close);
    bar->addWidget(m_takeButton);
    bar->addWidget(m_deleteButton);
    bar->addStretch();

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_prompt->setWordWrap(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("BemEdit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(top);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(m_prompt);
    body->addWidget(m_edit);
    layout->addLayout(body);
    resize(474, 114);

    // Enabling follows every change of the edit, so both buttons stay disabled while it is empty.
    connect(m_edit, &QLineEdit::textChanged, this, &TBemForm::updateButtons);
    // Enter in the text takes it, as "Übernehmen" does (a disabled button ignores the click).
    connect(m_edit, &QLineEdit::returnPressed, m_takeButton, &QToolButton::click);
    connect(close, &QToolButton::clicked, this, [this] {
        m_overwrite = false;
        reject();
    });
    connect(m_takeButton, &QToolButton::clicked, this, [this] {
        m_overwrite = true;
        m_text = m_edit->text();
        accept();
    });
    // Deleting leaves the edit as it is but stores an empty text, so the caller sees Overwrite
    // true with an empty Bemerkung.
    connect(m_deleteButton, &QToolButton::clicked, this, [this] {
        m_overwrite = true;
        m_text.clear();
        accept();
    });
}

void TBemForm::setBemerkung(const QString &text)
{
    // showEvent copies m_text into the edit again, so the text set before showing is the one that
    // counts.
    m_text = text;
    m_edit->setText(text);
}

void TBemForm::setPrompt(const QString &text)
{
    m_prompt->setText(text);
}

void TBemForm::showEvent(QShowEvent *event)
{
    // Each use starts undecided, so closing the window never stores anything.
    m_overwrite = false;
    m_edit->setText(m_text);
    updateButtons();
    // The fitter types at once; the tool buttons come before the edit in tab order.
    m_edit->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void TBemForm::updateButtons()
{
    // A text of spaces only is not empty here, so it can be taken.
    const bool any = !m_edit->text().isEmpty();
    m_takeButton->setEnabled(any);
    m_deleteButton->setEnabled(any);
}
