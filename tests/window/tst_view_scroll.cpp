// The rules of the scrolled view that both front ends call, without any
// toolkit: which bars show, how far the wheel, the keys and the focus move
// the view, and where a window larger than the work area goes.

#include "view_scroll.h"

#include <QTest>

#include <vector>

using namespace varo;
using namespace varo::design;

// Test data columns store their values through Qt's metatype system. The declarations stand at
// global scope, with the type's full name, ahead of the first column that uses them.
Q_DECLARE_METATYPE(varo::PixelRect)
using WheelTurns = std::vector<varo::design::WheelTurn>;
Q_DECLARE_METATYPE(WheelTurns)

namespace {

// `count` turns alike.
WheelTurns times(int count, WheelTurn turn) {
    return WheelTurns(static_cast<std::size_t>(count), turn);
}

// `count` pairs of a turn and the same turn back.
WheelTurns alternating(int count, WheelTurn turn) {
    // Each pair cancels out in angle and in pixels but keeps its tilt and Shift, so both turns act
    // on the same axis. The result holds 2 * count turns.
    WheelTurns turns;
    for (int pair = 0; pair < count; ++pair) {
        turns.push_back(turn);
        turns.push_back({-turn.delta, turn.tilted, turn.shift, -turn.pixels});
    }
    return turns;
}

// Keeps the order of the turns, which matters: the sum under test depends on what came just
// before.
WheelTurns operator+(WheelTurns first, const WheelTurns& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// As a QPoint, an offset can be compared by QCOMPARE, which prints both coordinates when they
// differ.
QPoint toPoint(ViewOffset offset) {
    return {offset.x, offset.y};
}

QString describe(const PixelRect& rect) {
    return QStringLiteral("%1,%2 %3 x %4")
        .arg(rect.left)
        .arg(rect.top)
        .arg(rect.width)
        .arg(rect.height);
}

} // namespace

class ViewScrollTest final : public QObject {
    Q_OBJECT

private slots:
    void barsForTheCutSideOnly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<int>("viewHeight");
        // The vertical bar 15 px wide, the horizontal one 17 px high: a
        // rule that swaps them shows the wrong bars in the rows between.
        QTest::newRow("the layout's size") << 1016 << 710 << false << false << 1016 << 710;
        // The bars depend on each other. 709 is one short of the layout's 710, so the vertical bar
        // appears; it leaves 1016 - 15 = 1001 of the width, which now needs the horizontal bar,
        // and that leaves 709 - 17 = 692.
        QTest::newRow("one row short: the bar down takes the width, so across too")
            << 1016 << 709 << true << true << 1001 << 692;
        // 1031 - 15 is exactly the 1016 the layout needs, so the width still fits beside the bar.
        QTest::newRow("room beside the bar down") << 1031 << 700 << false << true << 1016 << 700;
        QTest::newRow("one column short beside the bar down")
            << 1030 << 700 << true << true << 1015 << 683;
        QTest::newRow("room under the bar across") << 1000 << 727 << true << false << 1000 << 710;
        // The same dependency the other way round: 1000 is too narrow, the horizontal bar leaves
        // 726 - 17 = 709, and that one missing row brings the vertical bar.
        QTest::newRow("one row short under the bar across")
            << 1000 << 726 << true << true << 985 << 709;
        // 10 - 15 and 10 - 17 would be negative; the view's size stops at zero.
        QTest::newRow("smaller than the bars") << 10 << 10 << true << true << 0 << 0;
    }

    void barsForTheCutSideOnly() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, across);
        QFETCH(bool, down);
        QFETCH(int, viewWidth);
        QFETCH(int, viewHeight);
        const ViewSize view = viewWithin(width, height, 15, 17);
        QCOMPARE(view.bars.horizontal, across);
        QCOMPARE(view.bars.vertical, down);
        QCOMPARE(view.width, viewWidth);
        QCOMPARE(view.height, viewHeight);
    }

    void wheelAddsUpSmallTurns_data() {
        QTest::addColumn<WheelTurns>("turns");
        QTest::addColumn<int>("linesPerNotch");
        QTest::addColumn<QPoint>("to");
        // From 300,250 through a view of 400 x 200 (up to 616,510); a line
        // is 33 px, a notch at three lines 99 px.
        const WheelTurn down{-1};
        const auto turn = [](int delta) { return WheelTurn{delta}; };
        const auto across = [](int delta) { return WheelTurn{delta, false, true}; };
        const auto inPixels = [](int delta, int pixels) {
            return WheelTurn{delta, false, false, pixels};
        };
        QTest::newRow("a notch towards the user: three lines down")
            << times(1, turn(-120)) << 3 << QPoint(300, 349);
        QTest::newRow("a notch away: three lines up")
            << times(1, turn(120)) << 3 << QPoint(300, 151);
        // At three lines a notch a line takes 120 / 3 = 40 units. Single units move nothing by
        // themselves, so the remainder has to survive from one turn to the next.
        QTest::newRow("120 x 1: as a notch") << times(120, down) << 3 << QPoint(300, 349);
        QTest::newRow("15 x 8: as a notch") << times(15, turn(-8)) << 3 << QPoint(300, 349);
        QTest::newRow("12 x 10: as a notch") << times(12, turn(-10)) << 3 << QPoint(300, 349);
        QTest::newRow("39 x 1: short of a line, kept") << times(39, down) << 3 << QPoint(300, 250);
        QTest::newRow("40 x 1: a line") << times(40, down) << 3 << QPoint(300, 283);
        QTest::newRow("240 x 1 up at one line a notch: two lines")
            << times(240, turn(1)) << 1 << QPoint(300, 184);
        // Each turn back drops the 8 units gathered before it, so the sum never comes near the 40
        // of a line.
        QTest::newRow("alternating signs, 15 x (-8, +8): the view stays")
            << alternating(15, turn(-8)) << 3 << QPoint(300, 250);
        // 60 units make one line of 40 and leave 20 over, which the turn back discards; each pair
        // goes 33 px down and 33 px up.
        QTest::newRow("alternating half notches: a line down, a line up")
            << alternating(3, turn(-60)) << 3 << QPoint(300, 250);
        // At one line a notch a line takes 120 units. Added up regardless of direction the turns
        // would come to -180 and move a line; started afresh, the last -100 falls short.
        QTest::newRow("a turn back starts the sum again")
            << times(1, turn(-100)) + times(1, turn(20)) + times(1, turn(-100)) << 1
            << QPoint(300, 250);
        QTest::newRow("Shift: 15 x 8 across") << times(15, across(-8)) << 3 << QPoint(399, 250);
        QTest::newRow("tilted: 15 x 8 across")
            << times(15, WheelTurn{-8, true}) << 3 << QPoint(399, 250);
        // 20 units down and 100 across would make a full notch together, but a sum gathered on one
        // axis must not move the other.
        QTest::newRow("Shift starts the sum again")
            << times(1, turn(-20)) + times(1, across(-100)) << 1 << QPoint(300, 250);
        // A page is the view's own height here: 250 + 200 = 450.
        QTest::newRow("a page a notch")
            << times(1, turn(-120)) << WheelScrollsAPage << QPoint(300, 450);
        QTest::newRow("15 x 8 at a page a notch: a page")
            << times(15, turn(-8)) << WheelScrollsAPage << QPoint(300, 450);
        // Two pages up are 400 px, more than the 250 above the view, so the offset stops at 0.
        QTest::newRow("two notches at once up, a page each: to the start")
            << times(1, turn(240)) << WheelScrollsAPage << QPoint(300, 0);
        // 32760 / 120 = 273 notches of 100 lines of 33 px ask for 900,900 px; the offset stops at
        // the end of the range, 510.
        QTest::newRow("a long turn at a hundred lines a notch: to the end")
            << times(1, turn(-32760)) << 100 << QPoint(300, 510);
        // The angle alone would give two lines, 66 px, for 99 units; the expected 99 px show that
        // the pixels win.
        QTest::newRow("pixels as they are, not the angle: 99 x 1 px")
            << times(99, inPixels(-1, -1)) << 3 << QPoint(300, 349);
        QTest::newRow("pixels across with Shift")
            << times(1, WheelTurn{0, false, true, -50}) << 3 << QPoint(350, 250);
        // Had the first 30 units outlived the pixel turn, the last 30 would complete a line and
        // end at 293 instead of 260.
        QTest::newRow("pixels start the sum again")
            << times(1, turn(-30)) + times(1, inPixels(0, -10)) + times(1, turn(-30)) << 3
            << QPoint(300, 260);
    }

    void wheelAddsUpSmallTurns() {
        QFETCH(WheelTurns, turns);
        QFETCH(int, linesPerNotch);
        QFETCH(QPoint, to);
        const ViewSize view{400, 200, {true, true}};
        // One sum serves all turns of a row, because it carries the remainder between them; a
        // fresh one per row keeps rows independent.
        WheelSum sum;
        ViewOffset offset{300, 250};
        for (const WheelTurn& turn : turns)
            offset = sum.turn(turn, linesPerNotch, offset, view);
        QCOMPARE(toPoint(offset), to);
    }

    void keysMoveTheViewByPagesAndToTheEnds_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // The layout through a view of 400 x 283: 616 px of range across, 427 down.
        const int pageDown = int(ScrollKey::PageForward);
        const int pageUp = int(ScrollKey::PageBack);
        QTest::newRow("Page Down") << pageDown << false << QPoint(0, 0) << QPoint(0, 283);
        // 300 + 283 = 583 lies beyond the range, so the view stops at 427.
        QTest::newRow("Page Down near the end stops at it")
            << pageDown << false << QPoint(0, 300) << QPoint(0, 427);
        QTest::newRow("Page Up") << pageUp << false << QPoint(0, 427) << QPoint(0, 144);
        QTest::newRow("Page Up near the start stops at it")
            << pageUp << false << QPoint(0, 100) << QPoint(0, 0);
        // Only the axis the key acts on changes; the 50 across is kept here, and with Shift the
        // offset down is kept instead.
        QTest::newRow("Home") << int(ScrollKey::Start) << false << QPoint(50, 300) << QPoint(50, 0);
        QTest::newRow("End") << int(ScrollKey::End) << false << QPoint(50, 0) << QPoint(50, 427);
        QTest::newRow("Shift+Page Down: across, a view")
            << pageDown << true << QPoint(0, 100) << QPoint(400, 100);
        QTest::newRow("Shift+Page Up near the start")
            << pageUp << true << QPoint(300, 100) << QPoint(0, 100);
        QTest::newRow("Shift+End: the right end")
            << int(ScrollKey::End) << true << QPoint(0, 100) << QPoint(616, 100);
        QTest::newRow("Shift+Home")
            << int(ScrollKey::Start) << true << QPoint(616, 427) << QPoint(0, 427);
    }

    void keysMoveTheViewByPagesAndToTheEnds() {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const ViewSize view{400, 283, {true, true}};
        QCOMPARE(toPoint(afterKey(static_cast<ScrollKey>(key), shift, {from.x(), from.y()}, view)),
                 to);
    }

    void keysOnAViewOfTheWholeLayoutStayPut() {
        // A view of 800 over a layout of 710 has no range to scroll. The difference of -90 must
        // not turn into an offset, not even for End.
        const ScrollAxis wholeLayout{710, 800};
        for (const ScrollKey key :
             {ScrollKey::PageBack, ScrollKey::PageForward, ScrollKey::Start, ScrollKey::End})
            QCOMPARE(wholeLayout.afterKey(key, 0), 0);
    }

    void focusedButtonScrollsJustIntoView_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("cameBackWithWindow");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Through a view of 400 x 283; 1200's button at 24,96, E65's at
        // 24,488, both 81 x 33.
        QTest::newRow("in view already: no move") << 0 << false << QPoint(10, 50) << QPoint(10, 50);
        // The button ends at 488 + 33 = 521, and 521 - 283 = 238 puts that edge at the view's
        // bottom. Across, 24 to 105 is already in view, so x stays.
        QTest::newRow("below: its bottom at the view's")
            << 7 << false << QPoint(0, 0) << QPoint(0, 238);
        // Each axis is settled by itself: 24 lies left of 300 and 96 above 427, so both offsets go
        // back to the button's own corner.
        QTest::newRow("above and to the left: its top left at the view's")
            << 0 << false << QPoint(300, 427) << QPoint(24, 96);
        QTest::newRow("cut at the left: moved just enough")
            << 0 << false << QPoint(60, 96) << QPoint(24, 96);
        // E65's button is out of view on both axes here, yet nothing moves: the focus merely
        // returned with the window, and scrolling would lose the user's place.
        QTest::newRow("back with the window: the view stays where it was")
            << 7 << true << QPoint(300, 0) << QPoint(300, 0);
    }

    void focusedButtonScrollsJustIntoView() {
        QFETCH(int, model);
        QFETCH(bool, cameBackWithWindow);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const ViewSize view{400, 283, {true, true}};
        const FocusArrival arrival =
            cameBackWithWindow ? FocusArrival::CameBackWithWindow : FocusArrival::Moved;
        QCOMPARE(toPoint(afterFocus(model, arrival, {from.x(), from.y()}, view)), to);
    }

    void windowFitsIntoTheWorkArea_data() {
        QTest::addColumn<PixelRect>("frame");
        QTest::addColumn<PixelRect>("work");
        QTest::addColumn<PixelRect>("fitted");
        const PixelRect screen{0, 0, 1024, 600};
        const PixelRect belowAPanel{0, 30, 1024, 570};
        // Only the size decides whether a window fits. This one ends at 50 + 1024 = 1074, past the
        // screen's edge, and still keeps its place.
        QTest::newRow("fits: left alone, even where the window system put it")
            << PixelRect{50, 40, 1024, 500} << screen << PixelRect{50, 40, 1024, 500};
        // Once the height is cut to 600 the position is corrected too: 100 + 1024 overshoots the
        // right edge, so left becomes 0 along with top.
        QTest::newRow("too high: as high as the work area, moved up")
            << PixelRect{100, 60, 1024, 742} << screen << PixelRect{0, 0, 1024, 600};
        // 100 + 800 = 900 stays within 1024, so left is kept and only the vertical side changes.
        QTest::newRow("too high, narrow: kept across, moved up")
            << PixelRect{100, 60, 800, 742} << screen << PixelRect{100, 0, 800, 600};
        QTest::newRow("title bar below a panel at the top")
            << PixelRect{0, 0, 1024, 742} << belowAPanel << PixelRect{0, 30, 1024, 570};
        QTest::newRow("too wide, off to the right: moved left")
            << PixelRect{500, 0, 1032, 500} << PixelRect{0, 0, 800, 600}
            << PixelRect{0, 0, 800, 500};
        // Positions are measured from the work area's own corner, so the window moves to 1024, not
        // to 0, which would put it on the other screen.
        QTest::newRow("on a second screen to the right")
            << PixelRect{1100, 10, 1032, 742} << PixelRect{1024, 0, 800, 600}
            << PixelRect{1024, 0, 800, 600};
    }

    void windowFitsIntoTheWorkArea() {
        QFETCH(PixelRect, frame);
        QFETCH(PixelRect, work);
        QFETCH(PixelRect, fitted);
        const PixelRect got = fitIntoWorkArea(frame, work);
        // The fields are compared one by one, and the message spells out both rectangles so that a
        // failure shows which side is off.
        QVERIFY2(
            got.left == fitted.left && got.top == fitted.top && got.width == fitted.width &&
                got.height == fitted.height,
            qPrintable(QStringLiteral("got %1, expected %2").arg(describe(got), describe(fitted))));
    }
};

QTEST_MAIN(ViewScrollTest)
#include "tst_view_scroll.moc"
