#pragma once
class QApplication;

// How the program draws, chosen before QApplication is made: the window and the web view's pages are drawn by the
// processor, with no OpenGL in the process. A value the user has set in the environment is left as it is.
void chooseDrawing();

// Program-wide set-up that comes before any window: Qt's own Russian texts for standard buttons and dialogs.
void installTranslations(QApplication& app);
