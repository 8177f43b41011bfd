#pragma once
class QApplication;

// Program-wide set-up that comes before any window: Qt's own Russian texts for standard buttons and dialogs.
void installTranslations(QApplication& app);
