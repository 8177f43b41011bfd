#include "app/Application.h"
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    installTranslations(app);
    MainWindow w;
    w.startUp();
    w.showAtStart();
    return app.exec();
}
