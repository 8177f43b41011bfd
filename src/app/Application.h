#pragma once
class QApplication;

// The process's settings, made before QApplication is: the window and the web view's pages are drawn by the
// processor with no OpenGL in the process, and the web view's engine is set up for pages without scripts. A value the
// user has set in the environment is left as it is.
void setUpProcess();

// Program-wide set-up that comes before any window: Qt's own Russian texts for standard buttons and dialogs.
void installTranslations(QApplication& app);
