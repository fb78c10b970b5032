// The selection rule and the layout it acts on, without any toolkit.

#include "form_description.h"
#include "model_rows.h"
#include "model_selection.h"

#include <QRect>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

using namespace varo;
using namespace varo::design;

namespace {

using Call = std::pair<int, bool>;

// Hands the rule a setter that only logs, so the returned vector is the exact trace of calls:
// their number, their order and their arguments. A picture set twice shows up as two entries.
std::vector<Call> record(auto&& rule) {
    std::vector<Call> calls;
    rule([&](int index, bool visible) { calls.emplace_back(index, visible); });
    return calls;
}

// A rectangle in pixels as Qt Test prints it when a comparison fails.
QRect shown(const TwipsRect& rect) {
    const PixelRect pixels = rect.pixels();
    return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

// Left and top belong to the rectangle, right() and bottom() lie one past it. The strict
// comparisons therefore let rectangles touch: one that ends at 105 does not overlap one that
// starts at 105.
constexpr bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// The layout's promises, checked when this file compiles.
constexpr bool noModelPictureOverlapsAButton() {
    // Each picture is tried against the buttons of all rows, not just its own, because the whole
    // button column stays on screen whichever picture is visible.
    for (const auto& picture : ModelTable)
        for (const auto& button : ModelTable)
            if (overlap(picture.pictureRect.pixels(), button.buttonRect().pixels()))
                return false;
    return true;
}
static_assert(noModelPictureOverlapsAButton());

constexpr bool everyPictureFitsTheClientArea() {
    const PixelRect client{0, 0, Form1.clientWidth.pixels(), Form1.clientHeight.pixels()};
    for (const auto& element : PictureElements) {
        const PixelRect r = element.rect.pixels();
        // right() and bottom() are exclusive, so a picture may end exactly at the client's width
        // or height; one pixel more breaks the promise.
        if (r.left < 0 || r.top < 0 || r.right() > client.width || r.bottom() > client.height)
            return false;
    }
    return true;
}
static_assert(everyPictureFitsTheClientArea());

constexpr bool decorationsStayClearOfButtonsAndModels() {
    // The decorations are not compared with each other, since Label1 and Image9 do share a pixel
    // column, as asserted below.
    for (const TwipsRect& decoration : {Image9.rect, Image10.rect, Label1.rect})
        for (const auto& row : ModelTable)
            if (overlap(decoration.pixels(), row.buttonRect().pixels()) ||
                overlap(decoration.pixels(), row.pictureRect.pixels()))
                return false;
    return true;
}
static_assert(decorationsStayClearOfButtonsAndModels());

// The last model's picture reaches furthest right and furthest down of the eight: 312 + 521 = 833
// and 104 + 605 = 709.
static_assert(ModelTable[7].pictureRect.pixels().right() == 833);
static_assert(ModelTable[7].pictureRect.pixels().bottom() == 709);
// With right() exclusive, the label's last column is 176, which is also the photo's first.
static_assert(Label1.rect.pixels().right() == 177 && Image9.rect.pixels().left == 176,
              "the label and the photo share exactly one pixel column");

} // namespace

class SelectionRuleTest : public QObject {
    Q_OBJECT

private slots:
    void loadHidesEveryModelPictureInOrder() {
        const std::vector<Call> calls = record([](auto&& set) { applyLoad(set); });
        std::vector<Call> expected;
        for (int index = 0; index < ModelCount; ++index)
            expected.emplace_back(index, false);
        // Comparing whole vectors also fails on a missing, repeated or reordered call.
        QVERIFY(calls == expected);
    }

    void selectShowsFirstThenHidesTheOtherSeven_data() { addModelRows("selected"); }

    void selectShowsFirstThenHidesTheOtherSeven() {
        QFETCH(int, selected);
        const std::vector<Call> calls =
            record([selected](auto&& set) { applySelect(selected, set); });
        QCOMPARE(calls.size(), std::size_t(ModelCount));
        // For selected = 2 the trace starts with (2, true), then hides 0, 1, 3 and so on up to 7.
        // Hiding first would leave a moment with no picture visible.
        QCOMPARE(calls.front(), Call(selected, true));
        std::vector<int> hidden;
        for (auto it = calls.begin() + 1; it != calls.end(); ++it) {
            QCOMPARE(it->second, false);
            hidden.push_back(it->first);
        }
        QVERIFY(std::ranges::is_sorted(hidden));
        QVERIFY(std::ranges::find(hidden, selected) == hidden.end());
    }

    void modelTableMatchesTheButtonColumn_data() {
        // The tops follow 96 + 56 * index, so E65 at index 7 sits at 488.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("top");
        QTest::addColumn<QRect>("picture");
        // Pixel values as a technician measures them on screen.
        QTest::newRow("1200") << 0 << " 1200" << 96 << QRect(344, 144, 369, 505);
        QTest::newRow("1650") << 1 << " 1650" << 152 << QRect(296, 144, 521, 504);
        QTest::newRow("2630") << 2 << " 2630" << 208 << QRect(296, 144, 521, 558);
        QTest::newRow("2660") << 3 << " 2660" << 264 << QRect(264, 136, 521, 524);
        QTest::newRow("6111") << 4 << " 6111" << 320 << QRect(344, 136, 387, 560);
        QTest::newRow("6300") << 5 << " 6300" << 376 << QRect(264, 136, 450, 561);
        QTest::newRow("5200 after 6300") << 6 << " 5200" << 432 << QRect(288, 136, 521, 562);
        QTest::newRow("E65") << 7 << " E65" << 488 << QRect(312, 104, 521, 605);
    }

    void modelTableMatchesTheButtonColumn() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, top);
        QFETCH(QRect, picture);
        const ModelRow& row = ModelTable[index];
        // The length is passed along, so the conversion needs no terminating zero.
        QCOMPARE(QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())), caption);
        // The one conversion every front end relies on, against measured values.
        QCOMPARE(shown(row.buttonRect()), QRect(24, top, 81, 33));
        QCOMPARE(shown(row.pictureRect), picture);
        // The view points into a temporary string that lives until the comparison ends; kept in a
        // variable first, it would dangle.
        QCOMPARE(row.button, std::string_view("Command" + std::to_string(row.n)));
        QCOMPARE(row.picture, std::string_view("Image" + std::to_string(row.n)));
    }
};

QTEST_APPLESS_MAIN(SelectionRuleTest)
#include "tst_selection_rule.moc"
