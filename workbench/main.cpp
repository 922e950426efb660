#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORBA ZAZODA"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.show();
    return app.exec();
}
