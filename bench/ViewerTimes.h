#pragma once
// The viewer as the user sees it: from the command to the first screenful of the page on the screen, to the whole
// page in the view, and to a PDF saved from it, by the wall clock in a real window. The screen is read every 20 ms.

#include <QElapsedTimer>
#include <QString>

class QWidget;

namespace documents {
class HtmlPane;
}

namespace bench {

struct ViewerTimes {
    double first = -1; // ms from the command to the first screenful drawn; -1 when the screen cannot be read
    double whole = -1; // to the whole page in the view
    bool wholeUnderProgress = false; // the progress row was up while the rest of the page arrived
    double pdf = -1;                 // from "Сохранить как PDF" to the file written
    bool pdfUnderProgress = false;
    int pdfPages = 0;
};

// Shows the window holding pane and waits for its page (at most two minutes), then saves it as PDF when pdfPath is
// given: the Modal script must answer the file dialog with it. since was started at the command.
ViewerTimes watchViewer(QWidget* window, documents::HtmlPane* pane, const QElapsedTimer& since,
                        const QString& pdfPath = {});

// "first screenful 640 ms ok (<1 s); whole page 5100 ms ok (under progress)", and the PDF's when there was one.
QString describe(const ViewerTimes& t);
// Whether every goal held: the first screenful under a second, and nothing over half a second without progress.
bool goalsHeld(const ViewerTimes& t);

} // namespace bench
