#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QTranslator>

namespace {

void chooseDrawing() {
    // A user who chose how Qt Quick draws keeps that, with the OpenGL it may need.
    const QByteArray quick = qgetenv("QT_QUICK_BACKEND");
    if ((!quick.isEmpty() && quick != "software") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) return;
    // The only Qt Quick scene is the web view's, a still page: the software scene graph draws it, and the web view
    // then composes its pages on the processor too.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // With no OpenGL asked for, the X platform would still load the GL driver (with Mesa's software one, LLVM). Both
    // keep some 90 MB of driver, buffers and GPU work out of the process with a list on the screen. The variable
    // stays set: the X platform reads it later than the application's start.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace

void setUpProcess() {
    chooseDrawing();
    // The program's pages run no scripts: the script engine without its compilers keeps 2 to 3 MB out of the page's
    // process. Switches the user gives come after, so theirs win.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--js-flags"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray("--js-flags=--jitless ").append(flags).trimmed());
}

void installTranslations(QApplication& app) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_ru", "qtwebengine_ru"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(name), dir))
            app.installTranslator(t);
        else
            delete t;
    }
}
