#pragma once

#include <QApplication>

// The workbench's application object. An exception that escapes an event
// handler ends that handler only: it is shown in the error box and the
// program goes on.
class OrbaApplication : public QApplication
{
    Q_OBJECT

public:
    OrbaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
