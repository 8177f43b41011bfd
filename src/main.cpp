/*
 * Starts the program. --version and --help are answered on the console before any window exists.
 * Otherwise the application is set up and the first plain argument is taken as the file. A file
 * that an already running instance accepts is handed over, and this process exits. Otherwise this
 * process starts its own instance server, shows the splash screen and the main window, and the
 * window opens the file. The server's fileReceived goes to the main window, so files sent by later
 * launches open here.
 */
#include "app/Application.h"
#include "app/HelpWindows.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "base/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>
#include <cstring>

namespace {
const char* const usage = "Использование: kamora [ФАЙЛ.hbd]\n"
                          "  --version  версия программы и папка её шаблонов\n"
                          "  --help     эта справка\n";
}

int main(int argc, char** argv) {
    // The plain requests are answered without a screen.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            // A console-only application object exists while the program folder is looked up.
            QCoreApplication core(argc, argv);
            std::printf("Kamora %s\nПапка программы: %s\n", KAMORA_VERSION,
                        QDir::toNativeSeparators(Paths::programDir()).toLocal8Bit().constData());
            return 0;
        }
        // Arguments are scanned in order, so whichever of the two requests comes first is
        // answered.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    setUpProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    QApplication::setApplicationVersion(QStringLiteral(KAMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ru.kamora.Kamora"));

    // The first argument that is not an option of Qt's own is the file to open.
    QString file;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size() && file.isEmpty(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) file = instance::fileArgument(arguments[i]);
    // When the hand-over fails, this process goes on and opens the file itself.
    if (!file.isEmpty() && instance::handOver(file)) {
        std::fputs("Файл передан уже запущенной программе.\n", stdout);
        return 0;
    }
    instance::Server server;
    server.listen();

    installTranslations(app);
    // Arial's metrics: the column widths and dialogs were laid out for them.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    auto* splash = new SplashScreen; // deletes itself when it closes
    splash->show();
    // Lets the splash paint before the main window's construction holds up the event loop.
    app.processEvents();
    MainWindow w;
    QObject::connect(&server, &instance::Server::fileReceived, &w, &MainWindow::openFromOutside);
    // The splash stays until the main window is activated.
    splash->closeWhenActivated(&w);
    w.startUp(file);
    w.showAtStart();
    return app.exec();
}
