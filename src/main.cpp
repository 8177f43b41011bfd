#include "app/Application.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    installTranslations(app);
    // Arial's metrics: the column widths and dialogs were laid out for them.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    MainWindow w;
    w.startUp();
    w.showAtStart();
    return app.exec();
}
