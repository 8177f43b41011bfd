/*
 * Checks the geometry of the main window's areas. layOut turns a LayoutInput into every area's
 * rectangle. followSlider1 and followSlider2 update an earlier layout when a splitter is dragged.
 * centreNavigation places the navigation bars inside the pane, and the splitter drag objects turn
 * pointer moves into positions. Every layout case is computed over the large window's own layout,
 * so a size the code declines to change shows up with the large window's value, and the
 * drag-following functions are held to give exactly what a fresh layOut with the same positions
 * gives.
 */
#include "app/Layout.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

// Registered so a whole LayoutInput can be a column of QTest data in areas_data.
Q_DECLARE_METATYPE(LayoutInput)

namespace {
// A large window with the splitters where a user left them; every case is laid out over its layout, as the window
// would after a resize. The toolbar's own height is already known then.
LayoutInput large() {
    LayoutInput in;
    in.width = 12000;
    in.height = 8000;
    in.slider1 = 2600;
    in.slider2 = 4000;
    in.autoView = true;
    in.welcomeShown = true;
    in.labelWidths = {700, 1200};
    return in;
}

// The layout each case is computed over: the large window laid out from a seed whose only set size
// is the toolbar strip's height of 390, the height the toolbar row then expects. Because the
// shrunk and hidden-welcome cases keep sizes from this layout, their expected values repeat the
// large window's.
LayoutAreas previousLayout() {
    LayoutAreas seed;
    seed.toolbarStrip.setHeight(390);
    return layOut(large(), seed);
}

// Maps a row's area name to the getter of that rectangle, so areas() checks one area per row and
// dragAgreesWithLayout can walk all of them; an unknown name makes std::map::at throw.
const std::map<QString, std::function<QRectF(const LayoutAreas&)>>& areaByName() {
    static const std::map<QString, std::function<QRectF(const LayoutAreas&)>> areas{
        {"welcome", [](const LayoutAreas& a) { return a.welcomePanel; }},
        {"tree", [](const LayoutAreas& a) { return a.sectionTree; }},
        {"pane", [](const LayoutAreas& a) { return a.navigation.pane; }},
        {"vsplit", [](const LayoutAreas& a) { return a.verticalSplitter; }},
        {"toolbar", [](const LayoutAreas& a) { return a.toolbarStrip; }},
        {"list", [](const LayoutAreas& a) { return a.recordList; }},
        {"hsplit", [](const LayoutAreas& a) { return a.horizontalSplitter; }},
        {"preview", [](const LayoutAreas& a) { return a.previewPane; }},
        {"dashboard", [](const LayoutAreas& a) { return a.homeDashboard; }},
    };
    return areas;
}

// Adds one data row per expected area, named after the case and the area, all with the same input;
// a case lists only the areas it is about.
void addAreas(const char* name, const LayoutInput& in, std::initializer_list<std::pair<const char*, QRectF>> expected) {
    for (const auto& [area, rect] : expected)
        QTest::addRow("%s: %s", name, area) << in << QString::fromLatin1(area) << rect;
}

// NaN stands for a move the splitter does not answer; QCOMPARE on doubles counts two NaNs as
// equal, so an expected and an actual none match.
constexpr double none = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void areas_data() {
        QTest::addColumn<LayoutInput>("input");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QRectF>("expected");

        // The vertical splitter's height is whatever verticalSplitterLength holds, so rows take it
        // from there instead of a number.
        const double L = verticalSplitterLength;
        // Tree and pane are as wide as slider1 (2600), the vertical splitter strip starts at x
        // 2600 and is 105 wide, and every area right of it starts at 2600 + 105 = 2705; the
        // preview starts at slider2 + 135 = 4135, below the horizontal splitter.
        addAreas("large window", large(),
                 {{"welcome", {60, 450, 11800, 6545}},
                  {"tree", {60, 450, 2600, 6550}},
                  {"pane", {60, 450, 2600, 6550}},
                  {"vsplit", {2600, 420, 105, L}},
                  {"toolbar", {2705, 360, 9150, 390}},
                  {"list", {2705, 900, 9150, 3185}},
                  {"hsplit", {2705, 4000, 9150, 135}},
                  {"preview", {2705, 4135, 9150, 2860}},
                  {"dashboard", {2705, 450, 9150, 6545}}});

        LayoutInput off = large();
        off.autoView = false;
        // With the preview off the list grows downwards while the horizontal splitter's rectangle
        // keeps its place.
        addAreas("preview off", off, {{"list", {2705, 900, 9150, 6130}}, {"hsplit", {2705, 4000, 9150, 135}}});

        LayoutInput wide = large();
        wide.width = 10000;
        wide.slider1 = 4000;
        // A wider tree and a narrower window both come out of the right-hand column: 9150 − (12000
        // − 10000) − (4000 − 2600) = 5750, starting at 4000 + 105 = 4105.
        addAreas("splitter moved right", wide,
                 {{"tree", {60, 450, 4000, 6550}},
                  {"vsplit", {4000, 420, 105, L}},
                  {"list", {4105, 900, 5750, 3185}},
                  {"preview", {4105, 4135, 5750, 2860}},
                  {"dashboard", {4105, 450, 5750, 6545}}});

        LayoutInput first;
        first.width = 9000;
        first.height = 6345;
        // With no stored slider2 the default here is 3172.5, half of 6345, so the preview starts
        // at 3172.5 + 135 = 3307.5 and the column is 9150 − 3000 = 6150 wide.
        first.slider2 = defaultSlider2(first.height);
        addAreas("first start", first,
                 {{"hsplit", {2705, 3172.5, 6150, 135}},
                  {"list", {2705, 900, 6150, 2357.5}},
                  {"preview", {2705, 3307.5, 6150, 2032.5}}});

        // Smaller than the stored splitters allow: the splitters stay, sizes that would be negative stay as they were.
        LayoutInput shrunk = large();
        shrunk.width = 2000;
        shrunk.height = 1000;
        // The welcome panel is 200 narrower than the window, so 1800 is still taken; its height,
        // the list width (9150 − 10000 = −850) and the other heights would go below zero and keep
        // the large window's values.
        addAreas("shrunk", shrunk,
                 {{"welcome", {60, 450, 1800, 6545}},
                  {"tree", {60, 450, 2600, 6550}},
                  {"pane", {60, 450, 2600, 6550}},
                  {"vsplit", {2600, 420, 105, L}},
                  {"list", {2705, 900, 9150, 3185}},
                  {"hsplit", {2705, 4000, 9150, 135}},
                  {"preview", {2705, 4135, 9150, 2860}},
                  {"dashboard", {2705, 450, 9150, 6545}}});
        shrunk.autoView = false;
        // Without the preview the list would take the preview's height too; that is still
        // negative, so the list keeps its old 3185.
        addAreas("shrunk, preview off", shrunk, {{"list", {2705, 900, 9150, 3185}}});

        // A hidden welcome panel is not resized at all: a 3000-high window would give it a
        // positive size, yet it keeps 11800 by 6545.
        LayoutInput noWelcome = shrunk;
        noWelcome.welcomeShown = false;
        noWelcome.height = 3000;
        addAreas("welcome hidden", noWelcome, {{"welcome", {60, 450, 11800, 6545}}});
    }

    void areas() {
        QFETCH(LayoutInput, input);
        QFETCH(QString, area);
        QFETCH(QRectF, expected);
        // Each row lays out its input over the large window's layout and checks only the named
        // area.
        QCOMPARE(areaByName().at(area)(layOut(input, previousLayout())), expected);
    }

    // off is laid out over on, and again over off, so whatever keeps the split between list and
    // preview has to travel through the layout made while the preview was off.
    void previewTurnedOnAgainRestoresTheSplit() {
        const LayoutAreas on = previousLayout();
        LayoutInput in = large();
        in.autoView = false;
        const LayoutAreas off = layOut(in, on);
        QVERIFY(on.previewShown);
        QVERIFY(!off.previewShown);
        in.autoView = true;
        const LayoutAreas again = layOut(in, off);
        QVERIFY(again.previewShown);
        QCOMPARE(again.recordList, on.recordList);
        QCOMPARE(again.previewPane, on.previewPane);
    }

    // A drag changes the areas exactly as a fresh layout with the new position would.
    void dragAgreesWithLayout_data() {
        QTest::addColumn<double>("slider1");
        QTest::addColumn<double>("slider2");
        QTest::newRow("vertical") << 3500.0 << 4000.0;
        // 11900 is past the 11550 a vertical drag reaches in a 12000 window, and 7000 is below the
        // 8000 − 1700 = 6300 a horizontal drag stops at; the follow functions must agree with
        // layOut even there.
        QTest::newRow("vertical, list area too narrow") << 11900.0 << 4000.0;
        QTest::newRow("horizontal") << 2600.0 << 5500.0;
        QTest::newRow("horizontal, preview too low") << 2600.0 << 7000.0;
    }

    void dragAgreesWithLayout() {
        QFETCH(double, slider1);
        QFETCH(double, slider2);
        const LayoutInput before = large();
        const LayoutAreas start = previousLayout();
        // Only one splitter moves per row: a changed slider1 goes through followSlider1, otherwise
        // slider2 through followSlider2.
        const LayoutAreas dragged = slider1 != before.slider1
                                        ? followSlider1(start, before.width, before.height, slider1)
                                        : followSlider2(start, before.height, slider2);
        LayoutInput after = before;
        after.slider1 = slider1;
        after.slider2 = slider2;
        // The fresh layout starts from the same previous layout, so sizes kept from it match on
        // both sides.
        const LayoutAreas fresh = layOut(after, start);
        for (const auto& [name, area] : areaByName()) {
            if (name == "pane") continue; // recentred by the caller after every move
            QVERIFY2(area(dragged) == area(fresh), qPrintable(name));
        }
    }

    void centring_data() {
        QTest::addColumn<double>("paneWidth");
        QTest::addColumn<QList<double>>("labelWidths");
        QTest::addColumn<double>("separatorWidth");
        QTest::addColumn<double>("separatorLeft");
        QTest::addColumn<double>("iconLeft");
        QTest::addColumn<QList<double>>("labelLeft");
        QTest::addColumn<double>("highlightWidth");
        QTest::addColumn<double>("highlightLeft");

        // The expected values follow the pane width W: the icon at W/2 − 300, each label at W/2 −
        // width/2 − 60, separator W − 360 and highlight W − 560 wide, each at (W − width)/2 − 60;
        // W 2600 puts label 700 at 1300 − 350 − 60 = 890 and the highlight at (2600 − 2040)/2 − 60
        // = 220.
        const QList<double> labels{700, 1200, 450};
        QTest::newRow("default pane") << 2600.0 << labels << 2240.0 << 120.0 << 1000.0 << QList<double>{890, 640, 1015}
                                      << 2040.0 << 220.0;
        QTest::newRow("narrowest drag") << 1950.0 << labels << 1590.0 << 120.0 << 675.0 << QList<double>{565, 315, 690}
                                        << 1390.0 << 220.0;
        // Too narrow for the highlight, then for the bars too: they keep their widths and still centre.
        QTest::newRow("narrower than the highlight")
            << 400.0 << labels << 40.0 << 120.0 << -100.0 << QList<double>{-210, -460, -85} << 2040.0 << -880.0;
        // At 400 the highlight would be −160 wide, so it keeps 2040 from the previous layout at
        // (400 − 2040)/2 − 60 = −880; at 300 the separator would be −60, so it keeps 2240 at (300
        // − 2240)/2 − 60 = −1030.
        QTest::newRow("narrower than the bars")
            << 300.0 << labels << 2240.0 << -1030.0 << -150.0 << QList<double>{-260, -510, -135} << 2040.0 << -930.0;
    }

    void centring() {
        QFETCH(double, paneWidth);
        QFETCH(QList<double>, labelWidths);
        const std::vector<double> labels(labelWidths.begin(), labelWidths.end());
        // previous is the layout of the 2600-wide pane; its widths are what a pane too narrow for
        // a bar falls back to.
        const NavigationLayout previous = centreNavigation(QRectF(60, 450, 2600, 5000), labels, {});
        const NavigationLayout n = centreNavigation(QRectF(60, 450, paneWidth, 5000), labels, previous);
        QCOMPARE(n.pane, QRectF(60, 450, paneWidth, 5000));
        QTEST(n.separatorWidth, "separatorWidth");
        QTEST(n.separatorLeft, "separatorLeft");
        QTEST(n.iconLeft, "iconLeft");
        // labelLeft is copied into a QList so QTEST can compare it with the column.
        QTEST(QList<double>(n.labelLeft.begin(), n.labelLeft.end()), "labelLeft");
        QTEST(n.highlightWidth, "highlightWidth");
        QTEST(n.highlightLeft, "highlightLeft");
    }

    // Each move is the pointer's offset from where it was pressed in the strip, answered with the new position or
    // none (NaN).
    void drag_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<bool>("draggingAfter");
        QTest::addColumn<double>("stored");

        // Each step adds the pointer's offset from the press point, which travels with the strip:
        // two moves of 150 give 2750 then 2900, and 0 leaves 2900.
        QTest::newRow("vertical, to the right") << true << 12000.0 << 2600.0 << true << QList<double>{150, 150, 0}
                                                << QList<double>{2750, 2900, 2900} << true << 2900.0;
        // A step past a limit stops there and ends the drag: 2600 − 1000 stops at 1950, later
        // moves answer none and release stores 1950.
        QTest::newRow("vertical, far left") << true << 12000.0 << 2600.0 << true << QList<double>{-1000, -500, 500}
                                            << QList<double>{1950, none, none} << false << 1950.0;
        // The right limit is 450 short of the window: 12000 − 450 = 11550.
        QTest::newRow("vertical, far right") << true << 12000.0 << 2600.0 << true << QList<double>{10000, -100}
                                             << QList<double>{11550, none} << false << 11550.0;
        // Release with no move stores the start; moves without a press answer none and the start
        // stays stored.
        QTest::newRow("vertical, release without move")
            << true << 12000.0 << 2600.0 << true << QList<double>{} << QList<double>{} << true << 2600.0;
        QTest::newRow("vertical, moves without press")
            << true << 12000.0 << 2600.0 << false << QList<double>{500} << QList<double>{none} << false << 2600.0;
        QTest::newRow("horizontal, up") << false << 8000.0 << 4000.0 << true << QList<double>{-440}
                                        << QList<double>{3560} << true << 3560.0;
        // A horizontal drag stops 1700 above the window's bottom, at 8000 − 1700 = 6300, and at
        // 900 from the top.
        QTest::newRow("horizontal, below H - 1700") << false << 8000.0 << 4000.0 << true << QList<double>{3000, -200}
                                                    << QList<double>{6300, none} << false << 6300.0;
        QTest::newRow("horizontal, to the top") << false << 8000.0 << 4000.0 << true << QList<double>{-3500, 200}
                                                << QList<double>{900, none} << false << 900.0;
        // In a 2000-high window the bottom limit of 300 lies above the top one of 900, and the
        // bottom limit wins.
        QTest::newRow("horizontal, window too low for both limits")
            << false << 2000.0 << 4000.0 << true << QList<double>{-3500} << QList<double>{300} << false << 300.0;
    }

    void drag() {
        QFETCH(bool, vertical);
        QFETCH(double, window);
        QFETCH(double, start);
        QFETCH(QList<double>, moves);
        QFETCH(QList<double>, positions);
        QFETCH(bool, pressed);
        // Both splitters are built and one is driven through the shared SplitterDrag interface, so
        // the same steps test each kind.
        VerticalSplitter v(start);
        HorizontalSplitter h(start);
        SplitterDrag& s = vertical ? static_cast<SplitterDrag&>(v) : h;
        // The press point is arbitrary; every move is given relative to it.
        const double pressedAt = 60;
        if (pressed) s.press(pressedAt);
        for (qsizetype i = 0; i < moves.size(); ++i)
            QCOMPARE(s.move(pressedAt + moves[i], window).value_or(none), positions[i]);
        QTEST(s.dragging(), "draggingAfter");
        QTEST(s.release(), "stored");
        // After release no drag is left, in every row.
        QVERIFY(!s.dragging());
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
