#pragma once

#include <QLabel>

class OrbaDatabase;

// The line a page shows instead of its data while the database could not be opened
// ("Die Datenbank ist nicht verfügbar."): said where it matters, without another message box.
class DatabaseNotice : public QLabel
{
    Q_OBJECT

public:
    explicit DatabaseNotice(QWidget *parent = nullptr);
    // Shown while there is no open database.
    void follow(const OrbaDatabase *database);
};
