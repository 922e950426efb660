#include "catalogorder/editablecombo.h"

#include <QComboBox>

QComboBox *editableCombo(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(bounds);
    return box;
}
