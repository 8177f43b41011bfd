#include "app/Application.h"
#include "app/HelpWindows.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    setUpProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    installTranslations(app);
    // Arial's metrics: the column widths and dialogs were laid out for them.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    auto* splash = new SplashScreen; // deletes itself when it closes
    splash->show();
    app.processEvents();
    MainWindow w;
    splash->closeWhenActivated(&w);
    w.startUp();
    w.showAtStart();
    return app.exec();
}
