#pragma once
// A real window manager for the tests that need one: openbox on the virtual X display the test runs on, taken over
// the display before the test goes on.

#include <QProcess>

class WindowManager {
public:
    // Starts openbox and waits until it maximises a window; false when there is no X display or it never did.
    bool start();
    ~WindowManager();

private:
    QProcess process_;
};
