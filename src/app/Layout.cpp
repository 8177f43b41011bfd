#include "app/Layout.h"

namespace {
constexpr double paneLeft = 60;
constexpr double paneTop = 450;
constexpr double toolbarTop = 360;
constexpr double recordListTop = 900;
constexpr double verticalSplitterTop = 420;
constexpr double verticalSplitterWidth = 105;
constexpr double horizontalSplitterHeight = 135;
constexpr double entryOffset = 60; // the pane's own left, so entries centre in the window's coordinates

void setWidth(QRectF& r, double width) {
    if (width >= 0) r.setWidth(width);
}

void setHeight(QRectF& r, double height) {
    if (height >= 0) r.setHeight(height);
}

void place(QRectF& r, double left, double top, double width, double height) {
    r.moveTo(left, top);
    setWidth(r, width);
    setHeight(r, height);
}

void placeColumn(QRectF& r, double left, double width) {
    r.moveLeft(left);
    setWidth(r, width);
}

// Everything that hangs on S1: the tree's width, the splitter itself and the list area right of it.
void applySlider1(LayoutAreas& a, double width, double height, double s1) {
    setWidth(a.sectionTree, s1);
    a.verticalSplitter = QRectF(s1, verticalSplitterTop, verticalSplitterWidth, verticalSplitterLength);
    const double x = s1 + verticalSplitterWidth;
    const double r = width - s1 - 250;
    for (QRectF* area : {&a.recordList, &a.previewPane, &a.toolbarStrip, &a.horizontalSplitter, &a.homeDashboard})
        placeColumn(*area, x, r);
    a.toolbarStrip.moveTop(toolbarTop);
    a.recordList.moveTop(recordListTop);
    // The dashboard covers the list area from the pane's top down, as the welcome panel does.
    a.homeDashboard.moveTop(paneTop);
    setHeight(a.homeDashboard, height - 1455);
}

void placeHorizontalSplitter(LayoutAreas& a, double s2) {
    a.horizontalSplitter.moveTop(s2);
    a.horizontalSplitter.setHeight(horizontalSplitterHeight);
}

// The record list above the horizontal splitter, the preview pane below it.
void splitAt(LayoutAreas& a, double height, double s2) {
    setHeight(a.recordList, s2 - 815);
    a.previewPane.moveTop(s2 + horizontalSplitterHeight);
    setHeight(a.previewPane, height - s2 - 1140);
}

double centred(double paneWidth, double width) {
    return paneWidth / 2 - width / 2 - entryOffset;
}
} // namespace

double defaultSlider2(double height) {
    return height / 2;
}

LayoutAreas layOut(const LayoutInput& in, const LayoutAreas& previous) {
    LayoutAreas a = previous;
    if (in.welcomeShown) place(a.welcomePanel, paneLeft, paneTop, in.width - 200, in.height - 1455);

    a.sectionTree.moveTo(paneLeft, paneTop);
    setHeight(a.sectionTree, in.height - 1450);
    applySlider1(a, in.width, in.height, in.slider1);

    // The splitter is placed even while hidden, so turning the preview on again finds the stored split.
    placeHorizontalSplitter(a, in.slider2);
    if (in.autoView)
        splitAt(a, in.height, in.slider2);
    else
        setHeight(a.recordList, in.height - 1870);
    a.previewShown = in.autoView;

    a.navigation = centreNavigation(a.sectionTree, in.labelWidths, previous.navigation);
    return a;
}

NavigationLayout centreNavigation(const QRectF& sectionTree, const std::vector<double>& labelWidths,
                                  const NavigationLayout& previous) {
    NavigationLayout n = previous;
    n.pane = QRectF(paneLeft, paneTop, sectionTree.width(), sectionTree.height());
    const double w = n.pane.width();

    if (w - 360 >= 0) n.separatorWidth = w - 360;
    n.separatorLeft = centred(w, n.separatorWidth);
    n.iconLeft = centred(w, NavigationLayout::iconWidth);
    n.labelLeft.clear();
    for (double labelWidth : labelWidths)
        n.labelLeft.push_back(centred(w, labelWidth));
    if (w - 560 >= 0) n.highlightWidth = w - 560;
    n.highlightLeft = centred(w, n.highlightWidth);
    return n;
}

LayoutAreas followSlider1(const LayoutAreas& current, double width, double height, double slider1) {
    LayoutAreas a = current;
    applySlider1(a, width, height, slider1);
    return a;
}

LayoutAreas followSlider2(const LayoutAreas& current, double height, double slider2) {
    LayoutAreas a = current;
    placeHorizontalSplitter(a, slider2);
    splitAt(a, height, slider2);
    return a;
}

void SplitterDrag::press(double pointerInStrip) {
    dragging_ = true;
    pressedAt_ = pointerInStrip;
}

std::optional<double> SplitterDrag::move(double pointerInStrip, double windowExtent) {
    if (!dragging_) return std::nullopt;
    // The strip follows the pointer, so the pointer stays where it was pressed within the strip.
    position_ += pointerInStrip - pressedAt_;
    if (position_ < lowest_) {
        position_ = lowest_;
        dragging_ = false;
    }
    // Checked after the lower limit, so in a window too small for both the far edge wins.
    if (position_ > windowExtent - margin_) {
        position_ = windowExtent - margin_;
        dragging_ = false;
    }
    return position_;
}

double SplitterDrag::release() {
    dragging_ = false;
    return position_;
}
