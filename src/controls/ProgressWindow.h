#pragma once
// A small window for work that goes on in the background while the user waits for it: a line saying what is done, a
// bar of how far it got and "Отмена". The work itself reports in through setValue and ends the window with accept();
// "Отмена" and the close box reject it.

#include <QDialog>

class QLabel;
class QProgressBar;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(QWidget* owner, const QString& caption, const QString& text);
    void setValue(int percent);
    int value() const;

private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
