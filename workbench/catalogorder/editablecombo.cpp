#include "catalogorder/editablecombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Tab into an editable box selects its text and scrolls it to its end; a prompt longer than
// the box would then read from the middle of a word. The text stays selected, so typing
// still replaces it, but shows from its start.
class FromStartCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QComboBox::focusInEvent(event);
        QLineEdit *line = lineEdit();
        const qsizetype length = line ? line->text().size() : 0;
        if (length > 0 && line->selectedText().size() == length)
            line->setSelection(int(length), -int(length));
    }
};

} // namespace

QComboBox *editableCombo(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *box = new FromStartCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(bounds);
    return box;
}
