// The rules of the scrolled view that both front ends call, without any
// toolkit: which bars show, how far the wheel and the keys move the view,
// and where a window larger than the work area goes.

#include "view_scroll.h"

#include <QTest>

using namespace varo;
using namespace varo::design;

Q_DECLARE_METATYPE(varo::PixelRect)

namespace {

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
        QTest::newRow("one row short: the bar down takes the width, so across too")
            << 1016 << 709 << true << true << 1001 << 692;
        QTest::newRow("room beside the bar down") << 1031 << 700 << false << true << 1016 << 700;
        QTest::newRow("one column short beside the bar down")
            << 1030 << 700 << true << true << 1015 << 683;
        QTest::newRow("room under the bar across") << 1000 << 727 << true << false << 1000 << 710;
        QTest::newRow("one row short under the bar across")
            << 1000 << 726 << true << true << 985 << 709;
        QTest::newRow("smaller than the bars") << 10 << 10 << true << true << 0 << 0;
    }

    void barsForTheCutSideOnly() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, across);
        QFETCH(bool, down);
        QFETCH(int, viewWidth);
        QFETCH(int, viewHeight);
        const ScrollBarsShown shown = scrollBarsFor(width, height, 15, 17);
        QCOMPARE(shown.horizontal, across);
        QCOMPARE(shown.vertical, down);
        const ViewSize view = viewWithin(width, height, 15, 17);
        QCOMPARE(view.width, viewWidth);
        QCOMPARE(view.height, viewHeight);
    }

    void wheelMovesTheViewByLines_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("linesPerNotch");
        QTest::addColumn<int>("moved");
        const int line = ScrollLinePixels;
        QTest::newRow("a notch towards the user: down three lines") << -120 << 3 << 3 * line;
        QTest::newRow("a notch away: up three lines") << 120 << 3 << -3 * line;
        QTest::newRow("half a notch of a fine wheel") << -60 << 1 << line / 2;
        QTest::newRow("a page a notch") << -120 << WheelScrollsAPage << 500;
        QTest::newRow("two notches at once, a page each") << 240 << WheelScrollsAPage << -1000;
        QTest::newRow("a long turn at a hundred lines a notch")
            << -32760 << 100 << 32760 / 120 * 100 * line;
    }

    void wheelMovesTheViewByLines() {
        QFETCH(int, delta);
        QFETCH(int, linesPerNotch);
        QFETCH(int, moved);
        QCOMPARE(wheelScroll(delta, linesPerNotch, 500), moved);
    }

    void keysMoveTheViewByPagesAndToTheEnds_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // 710 px of layout through a view of 283: 427 px of range.
        QTest::newRow("Page Down") << int(ScrollKey::PageForward) << 0 << 283;
        QTest::newRow("Page Down near the end stops at it")
            << int(ScrollKey::PageForward) << 300 << 427;
        QTest::newRow("Page Up") << int(ScrollKey::PageBack) << 427 << 144;
        QTest::newRow("Page Up near the start stops at it") << int(ScrollKey::PageBack) << 100 << 0;
        QTest::newRow("Home") << int(ScrollKey::Start) << 300 << 0;
        QTest::newRow("End") << int(ScrollKey::End) << 0 << 427;
    }

    void keysMoveTheViewByPagesAndToTheEnds() {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        const ScrollAxis axis{710, 283};
        QCOMPARE(axis.afterKey(static_cast<ScrollKey>(key), from), to);
    }

    void keysOnAViewOfTheWholeLayoutStayPut() {
        const ScrollAxis wholeLayout{710, 800};
        for (const ScrollKey key :
             {ScrollKey::PageBack, ScrollKey::PageForward, ScrollKey::Start, ScrollKey::End})
            QCOMPARE(wholeLayout.afterKey(key, 0), 0);
    }

    void windowFitsIntoTheWorkArea_data() {
        QTest::addColumn<PixelRect>("frame");
        QTest::addColumn<PixelRect>("work");
        QTest::addColumn<PixelRect>("fitted");
        const PixelRect screen{0, 0, 1024, 600};
        const PixelRect belowAPanel{0, 30, 1024, 570};
        QTest::newRow("fits: left alone, even where the window system put it")
            << PixelRect{50, 40, 1024, 500} << screen << PixelRect{50, 40, 1024, 500};
        QTest::newRow("too high: as high as the work area, moved up")
            << PixelRect{100, 60, 1024, 742} << screen << PixelRect{0, 0, 1024, 600};
        QTest::newRow("too high, narrow: kept across, moved up")
            << PixelRect{100, 60, 800, 742} << screen << PixelRect{100, 0, 800, 600};
        QTest::newRow("title bar below a panel at the top")
            << PixelRect{0, 0, 1024, 742} << belowAPanel << PixelRect{0, 30, 1024, 570};
        QTest::newRow("too wide, off to the right: moved left")
            << PixelRect{500, 0, 1032, 500} << PixelRect{0, 0, 800, 600}
            << PixelRect{0, 0, 800, 500};
        QTest::newRow("on a second screen to the right")
            << PixelRect{1100, 10, 1032, 742} << PixelRect{1024, 0, 800, 600}
            << PixelRect{1024, 0, 800, 600};
    }

    void windowFitsIntoTheWorkArea() {
        QFETCH(PixelRect, frame);
        QFETCH(PixelRect, work);
        QFETCH(PixelRect, fitted);
        const PixelRect got = fitIntoWorkArea(frame, work);
        QVERIFY2(
            got.left == fitted.left && got.top == fitted.top && got.width == fitted.width &&
                got.height == fitted.height,
            qPrintable(QStringLiteral("got %1, expected %2").arg(describe(got), describe(fitted))));
    }
};

QTEST_MAIN(ViewScrollTest)
#include "tst_view_scroll.moc"
