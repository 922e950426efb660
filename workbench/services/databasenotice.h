#pragma once

#include <QLabel>
#include <QString>

class MessageService;
class OrbaDatabase;

// What the fitter reads where the database is needed but could not be opened.
inline const QString kDatabaseUnavailable = QStringLiteral("Die Datenbank ist nicht verfügbar.");

// The line a page shows instead of its data while the database could not be opened: said
// where it matters, without another message box. An action that needs the database and
// shows no such line says the same text, once, through usable() or tell().
class DatabaseNotice : public QLabel
{
    Q_OBJECT

public:
    explicit DatabaseNotice(QWidget *parent = nullptr);
    // Shown while there is no open database.
    void follow(const OrbaDatabase *database);

    // True when the database is open; otherwise the fitter is told (tell()) and the action
    // stops on false.
    static bool usable(const OrbaDatabase *database, MessageService &messages);
    // The line's text as one error message.
    static void tell(MessageService &messages);
};
