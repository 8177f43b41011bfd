#pragma once
// The main window's geometry as arithmetic: window size and splitter positions in, the areas' rectangles out, all in
// twips. No widget here; the window converts the rectangles to pixels and applies them.
//
// A size that would come out negative is never applied: that area keeps its size from the previous layout (while the
// position is still applied), so a window shrunk below the splitters leaves the areas as they were instead of failing.

#include <QRectF>
#include <optional>
#include <vector>

// Slider1 when the settings hold none.
inline constexpr double defaultSlider1 = 2600;
// Slider2 when the settings hold none: half the window's height at the moment of the layout.
double defaultSlider2(double height);

// The vertical splitter is a strip longer than any window is high, so it never needs resizing.
inline constexpr double verticalSplitterLength = 100000;

struct LayoutInput {
    double width = 0;  // the window's outer width
    double height = 0; // the window's outer height
    double slider1 = defaultSlider1;
    double slider2 = 0; // the caller applies defaultSlider2(height) when none is stored
    bool autoView = true;
    bool welcomeShown = false;
    std::vector<double> labelWidths; // the navigation pane's labels, top to bottom, as the font measures them
};

// The entries of the navigation pane only move sideways; their tops are fixed by the pane's own design.
struct NavigationLayout {
    QRectF pane;
    double separatorWidth = 0; // the same for all three bars, and so is their left
    double separatorLeft = 0;
    double iconLeft = 0;           // all five icons are iconWidth wide
    std::vector<double> labelLeft; // one for each of the label widths given
    double highlightWidth = 0;
    double highlightLeft = 0;

    static constexpr double iconWidth = 480;
};

struct LayoutAreas {
    QRectF welcomePanel; // only placed while shown
    QRectF sectionTree;
    QRectF verticalSplitter;
    QRectF toolbarStrip; // its height is the toolbar's own and is carried over from the previous layout
    QRectF recordList;
    QRectF horizontalSplitter;
    QRectF previewPane; // while hidden its top and height stay as they were
    QRectF homeDashboard;
    bool previewShown = false; // the horizontal splitter and the preview pane
    NavigationLayout navigation;
};

// The whole layout, run on every change of the window's size and when the preview is turned on or off.
LayoutAreas layOut(const LayoutInput& input, const LayoutAreas& previous);

// The navigation pane takes the tree's place and size, and its entries are centred in it.
// Also run on every mouse move over the vertical splitter.
NavigationLayout centreNavigation(const QRectF& sectionTree, const std::vector<double>& labelWidths,
                                  const NavigationLayout& previous);

// What a drag of the vertical splitter changes: the tree's width and the list area's left and width.
// The caller centres the navigation pane afterwards.
LayoutAreas followSlider1(const LayoutAreas& current, double width, double height, double slider1);
// What a drag of the horizontal splitter changes: the split between the record list and the preview pane.
LayoutAreas followSlider2(const LayoutAreas& current, double height, double slider2);

// A splitter's drag: press, moves and release in the strip's own coordinate (x for the vertical splitter, y for the
// horizontal one). Reaching a limit stops the splitter there and ends the drag; only a new press starts another.
class SplitterDrag {
public:
    void setPosition(double position) { position_ = position; }
    double position() const { return position_; }
    bool dragging() const { return dragging_; }

    void press(double pointerInStrip);
    // The new position, or nothing when no drag is on. windowExtent is the window's width or height.
    std::optional<double> move(double pointerInStrip, double windowExtent);
    // Ends the drag and gives the position to store; a release stores even when nothing was dragged.
    double release();

protected:
    SplitterDrag(double position, double lowest, double marginToFarEdge)
        : position_(position), lowest_(lowest), margin_(marginToFarEdge) {}

private:
    double position_;
    double lowest_;
    double margin_;
    double pressedAt_ = 0;
    bool dragging_ = false;
};

// Between the navigation pane and the list area; its position is S1, the strip's left.
class VerticalSplitter : public SplitterDrag {
public:
    explicit VerticalSplitter(double position = defaultSlider1) : SplitterDrag(position, 1950, 450) {}
};

// Between the record list and the preview pane; its position is S2, the strip's top.
class HorizontalSplitter : public SplitterDrag {
public:
    explicit HorizontalSplitter(double position = 0) : SplitterDrag(position, 900, 1700) {}
};
