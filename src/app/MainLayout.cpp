// Placing the main window's areas from its size and the two splitters.
#include "app/Dashboard.h"
#include "app/MainParts.h"
#include "app/MainWindow.h"
#include "app/NavigationPane.h"
#include "app/WelcomePanel.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "controls/ListView.h"

#include <QEvent>
#include <QTreeView>
#include <QWebEngineView>

namespace {
// The arithmetic speaks of the window's outer size; these are what frame, caption, menu and status bar take.
constexpr double extraWidth = 160;
constexpr double extraHeight = 1020;

QRect pixels(const QRectF& r) {
    return QRect(Twips::toPixelsX(r.left()), Twips::toPixelsY(r.top()), Twips::toPixelsX(r.width()),
                 Twips::toPixelsY(r.height()));
}
} // namespace

QWidget* MainWindow::verticalSplitter() const {
    return vSplitter_;
}
QWidget* MainWindow::horizontalSplitter() const {
    return hSplitter_;
}

double MainWindow::outerWidth() const {
    return Twips::fromPixelsX(client_->width()) + extraWidth;
}
double MainWindow::outerHeight() const {
    return Twips::fromPixelsY(client_->height()) + extraHeight;
}

// Builds one LayoutInput from the window's current state and hands it, with the previous areas, to
// the free ::layOut; the result replaces areas_ and is then applied to the widgets. The View
// menu's auto-view item is read here, so buildMenus must already have run.
void MainWindow::layOut() {
    LayoutInput in;
    in.width = outerWidth();
    in.height = outerHeight();
    in.slider1 = Settings::getTwips(Settings::Key::Slider1, defaultSlider1);
    // The default lower splitter position depends on the height, so in.height has to be filled in
    // first.
    in.slider2 = Settings::getTwips(Settings::Key::Slider2, defaultSlider2(in.height));
    in.autoView = mnuViewAutoView->isChecked();
    in.welcomeShown = !welcome_->isHidden();
    in.labelWidths = pane_->labelWidths();
    // The toolbar strip's height is measured from the tool strip's size hint only while the stored
    // areas have none. After that it reaches ::layOut through areas_ on every later call.
    if (areas_.toolbarStrip.height() <= 0)
        areas_.toolbarStrip.setHeight(Twips::fromPixelsY(toolStrip_->sizeHint().height()));
    areas_ = ::layOut(in, areas_);
    // The drag trackers start from the slider values read from the settings above, so a later drag
    // begins where the stored position says.
    vDrag_.setPosition(in.slider1);
    hDrag_.setPosition(in.slider2);
    applyAreas();
}

// Places every widget at its area in areas_, converted from twips to pixels. The header is the
// exception: it is always 375 twips tall across the client's full width.
void MainWindow::applyAreas() {
    const LayoutAreas& a = areas_;
    header_->setGeometry(0, 0, client_->width(), Twips::toPixelsY(375));
    welcome_->setGeometry(pixels(a.welcomePanel));
    treeView1_->setGeometry(pixels(a.sectionTree));
    pane_->setGeometry(pixels(a.navigation.pane));
    pane_->arrange(a.navigation);
    vSplitter_->setGeometry(pixels(a.verticalSplitter));
    toolStrip_->setGeometry(pixels(a.toolbarStrip));
    listView1_->setGeometry(pixels(a.recordList));
    dashboard_->setGeometry(pixels(a.homeDashboard));
    // When the dashboard is shown (home), the preview and its splitter stay hidden even if the
    // layout gives them room.
    const bool home = !dashboard_->isHidden();
    hSplitter_->setGeometry(pixels(a.horizontalSplitter));
    webBrowser1_->setGeometry(pixels(a.previewPane));
    hSplitter_->setVisible(a.previewShown && !home);
    webBrowser1_->setVisible(a.previewShown && !home);
    // Raised last so the welcome panel sits above the sibling widgets placed under it.
    welcome_->raise();
}

// A resize of the client lays everything out again. sectionEvent then sees every watched event,
// and because it returns false, the base filter decides.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) layOut();
    return sectionEvent(watched, event) || QMainWindow::eventFilter(watched, event);
}

// Needs client_ and both splitter strips to exist. A press records the start in twips, a move asks
// the tracker for a new slider position against the current outer size, and a release stores the
// tracker's final value in the settings.
void MainWindow::connectSplitters() {
    client_->installEventFilter(this);
    connect(vSplitter_, &SplitterStrip::pressed, this, [this](int x) { vDrag_.press(Twips::fromPixelsX(x)); });
    connect(vSplitter_, &SplitterStrip::moved, this, [this](int x) {
        // The vertical strip re-centres the navigation and reapplies the areas on every move, even
        // when the tracker gives no new position. The horizontal strip reapplies only when it
        // does.
        if (auto s1 = vDrag_.move(Twips::fromPixelsX(x), outerWidth()))
            areas_ = followSlider1(areas_, outerWidth(), outerHeight(), *s1);
        // Every move over the splitter centres the pane's entries again.
        areas_.navigation = centreNavigation(areas_.sectionTree, pane_->labelWidths(), areas_.navigation);
        applyAreas();
    });
    connect(vSplitter_, &SplitterStrip::released, this,
            [this] { Settings::setTwips(Settings::Key::Slider1, vDrag_.release()); });
    connect(hSplitter_, &SplitterStrip::pressed, this, [this](int y) { hDrag_.press(Twips::fromPixelsY(y)); });
    connect(hSplitter_, &SplitterStrip::moved, this, [this](int y) {
        if (auto s2 = hDrag_.move(Twips::fromPixelsY(y), outerHeight())) {
            areas_ = followSlider2(areas_, outerHeight(), *s2);
            applyAreas();
        }
    });
    connect(hSplitter_, &SplitterStrip::released, this,
            [this] { Settings::setTwips(Settings::Key::Slider2, hDrag_.release()); });
}
