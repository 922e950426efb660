/*
 * A bold dark-red label that starts hidden; follow() shows it for a null or closed database, while
 * usable() and tell() send the same text as an error message.
 */
#include "services/databasenotice.h"

#include "data/orbadatabase.h"
#include "services/messageservice.h"

DatabaseNotice::DatabaseNotice(QWidget *parent)
    : QLabel(kDatabaseUnavailable, parent)
{
    setObjectName(QStringLiteral("DatabaseNotice"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    setPalette(p);
    setContentsMargins(8, 4, 8, 4);
    hide();
}

void DatabaseNotice::follow(const OrbaDatabase *database)
{
    setVisible(!database || !database->isOpen());
}

bool DatabaseNotice::usable(const OrbaDatabase *database, MessageService &messages)
{
    if (database && database->isOpen())
        return true;
    tell(messages);
    return false;
}

void DatabaseNotice::tell(MessageService &messages)
{
    messages.show(MessageService::Icon::Error, kDatabaseUnavailable);
}
