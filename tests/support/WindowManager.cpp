#include "WindowManager.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

bool WindowManager::start() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted()) return false;
    // A plain window maximised, and framed, tells when the manager has taken over the display.
    QWidget probe;
    probe.showMaximized();
    return QTest::qWaitFor([&probe] { return probe.isMaximized() && probe.frameGeometry() != probe.geometry(); },
                           20000);
}

WindowManager::~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished();
}
