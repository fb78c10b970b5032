// Form1 on the offscreen platform: start state, switching by mouse and
// keyboard, geometry, and what the window really draws.

#include "form1.h"
#include "form_description.h"
#include "label_fit.h"
#include "model_rows.h"
#include "picture_element.h"
#include "qt_design.h"
#include "web_address.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <random>

using namespace varo;
using design::Image10;
using design::Image9;
using design::Label1;
using design::ModelCount;
using design::ModelRow;
using design::ModelTable;
using design::PictureCount;
using design::PictureDescription;
using design::PictureElements;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Fully covered pixels of the label's text, far fewer than its 16 px bold
// letters give, far more than none.
constexpr int MinimumTextPixels = 50;
// Pixels the text keeps clear of Image9.
constexpr int AddressSpare = 3;

// Lists the visible boards in ascending order and leaves out the two decorations, whose indices
// start at ModelCount. Comparing the whole list with one index therefore also proves that every
// other board is hidden. isVisible() is false while the window itself is hidden, so the list is
// empty until show().
QList<int> visibleModels(const Form1& form) {
    QList<int> visible;
    for (int index = 0; index < ModelCount; ++index)
        if (form.image(index)->isVisible())
            visible << index;
    return visible;
}

// Where `image` is drawn in `grab`, every pixel must be the picture's own.
bool shows(const QImage& grab, const QRect& place, const QImage& image) {
    // Both sides are brought to one format because QImage's == finds images of different formats
    // unequal. The sizes must match too, and `place` must lie inside the grab: copy() fills what
    // lies outside with zero pixels. Callers with a cut-off picture clip both sides first.
    return grab.copy(place).convertToFormat(QImage::Format_RGB32) ==
           image.convertToFormat(QImage::Format_RGB32);
}

// The mask drops the alpha byte, so the colour alone decides. `area` must lie inside the grab, as
// pixel() has no defined result outside it. QRect's right() and bottom() are the last column and
// row, hence <=.
bool isBlack(const QImage& grab, const QRect& area, const QRegion& except = {}) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(QPoint(x, y)) && (grab.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

// What may be other than black beside the shown board. The indices ModelCount and ModelCount + 1
// are Image9 and Image10. geometry() gives the present places, so the region follows a scrolled
// view.
QRegion decorationsAndButtons(const Form1& form) {
    QRegion region;
    for (int index = 0; index < ModelCount; ++index)
        region += form.command(index)->geometry();
    region += form.label1()->geometry();
    region += form.image(ModelCount)->geometry();
    region += form.image(ModelCount + 1)->geometry();
    return region;
}

// The part of the window that shows the layout: all of it but the scroll bars.
QRect view(const Form1& form) {
    // A visible bar's first column is no longer layout, and QRect's right() is inclusive, hence
    // the - 1: a bar that starts at x = 785 leaves columns 0 to 784, a view 785 wide.
    QRect area = form.rect();
    if (form.verticalScrollBar()->isVisible())
        area.setRight(form.verticalScrollBar()->geometry().left() - 1);
    if (form.horizontalScrollBar()->isVisible())
        area.setBottom(form.horizontalScrollBar()->geometry().top() - 1);
    return area;
}

// A second window at the layout's size, drawn as the window has always been.
QPixmap sameSizeGrab() {
    // Loaded but not shown; grab() can draw a hidden window. No board is chosen in it, so it
    // matches another window only as long as nothing was clicked there.
    Form1 reference;
    reference.load();
    reference.resize(1016, 710);
    return reference.grab();
}

// The rightmost column of the label's text as painted, left of Image9,
// which covers the rest of it; -1 where it shows no text.
int labelInkRight(Form1& form) {
    // The grab is taken through the window rather than the label, so that whatever lies over the
    // label is drawn as well. The corner pixel stands for the background, and a pixel of any other
    // colour counts as ink, the soft edges of letters included. A caller must rule out -1 before
    // comparing, since -1 would pass as a text that ends well to the left.
    const int image9Left = toQRect(design::Image9.rect).left();
    const QImage image = form.grab(form.label1()->geometry()).toImage();
    const QRgb background = image.pixel(0, 0);
    int lastInk = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image9Left; ++x)
            if (image.pixel(x, y) != background)
                lastInk = std::max(lastInk, x);
    return lastInk;
}

} // namespace

// Qt Test runs each private slot, with the slot of the same name ending in _data filling its table
// first. init() and cleanup() give each row a window of its own, so clicks, focus and scroll
// positions do not carry over. The application's palette does, so a test that changes it must set
// it back.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Waits for the window to become active because QApplication::focusWidget() is null until
    // then, and many tests send their keys to that widget. When the wait fails, the test function
    // itself is not run.
    void init() {
        form_ = std::make_unique<Form1>();
        form_->load();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    // Runs after a failed test too, so the next one does not start with two windows competing for
    // activation and focus.
    void cleanup() { form_.reset(); }

    // The start state: no board, the decorations and the label visible, every button usable, and
    // the focus on the first button so that Space works at once.
    void startsWithNoModelPictureAndCommand1Focused() {
        QVERIFY(visibleModels(*form_).isEmpty());
        QCOMPARE(QApplication::focusWidget(), form_->command(0));
        for (int index = 0; index < ModelCount; ++index) {
            QVERIFY(form_->command(index)->isVisible());
            QVERIFY(form_->command(index)->isEnabled());
        }
        // From ModelCount on come the pictures that belong to no button and are visible from the
        // start.
        for (int index = ModelCount; index < PictureCount; ++index)
            QVERIFY(form_->image(index)->isVisible());
        QVERIFY(form_->label1()->isVisible());
    }

    // A freshly constructed form already holds every image, so a bad picture can show itself
    // before load().
    void pictureHeldBeforeLoadAndNeverShownBeforeIt() {
        Form1 fresh;
        for (int index = 0; index < PictureCount; ++index)
            QVERIFY(!fresh.image(index)->image().isNull());
        fresh.load();
        // One widget per picture after load(); a second set made by load() would double the
        // number.
        QVERIFY(fresh.findChildren<PictureElement*>().size() == PictureCount);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(visibleModels(fresh).isEmpty());
    }

    // The numbers are indices into ModelTable: 0 is the 1200, 4 the 6111, 5 the 6300, 6 the 5200
    // and 7 the E65. {4, 4} shows that a second click on the same button does not hide its board
    // again, and {0, 1, 0} that a hidden board can come back.
    void clickSequenceLeavesTheLastModel_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::newRow("1200 then E65") << QList<int>{0, 7};
        QTest::newRow("same button twice") << QList<int>{4, 4};
        QTest::newRow("all eight, shuffled") << QList<int>{5, 2, 7, 0, 6, 3, 1, 4};
        QTest::newRow("back to the first") << QList<int>{0, 1, 0};
        QTest::newRow("5200 after 6300") << QList<int>{5, 6};
    }

    void clickSequenceLeavesTheLastModel() {
        QFETCH(QList<int>, clicks);
        for (int index : clicks) {
            QTest::mouseClick(form_->command(index), Qt::LeftButton);
            // Checked after every click, not just the last, so a board left visible halfway
            // through is caught as well.
            QCOMPARE(visibleModels(*form_), QList<int>{index});
        }
    }

    // Each round checks the focus, presses Space and moves on, so the tab order must be the order
    // of the model table. The tab order is a ring, which the two last steps check from both sides:
    // Tab leaves the last button for the first, and Backtab goes back.
    void keyboardReachesAndShowsEveryModel() {
        // Space on the focused Command1, then Tab to each next button.
        for (int index = 0; index < ModelCount; ++index) {
            QCOMPARE(QApplication::focusWidget(), form_->command(index));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QCOMPARE(visibleModels(*form_), QList<int>{index});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The label and the pictures take no focus: Tab wraps to Command1.
        QCOMPARE(QApplication::focusWidget(), form_->command(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form_->command(ModelCount - 1));
    }

    // `tabs` is both the number of Tab presses and the index of the button they should reach, as
    // the focus starts on button 0. `shown` is the board expected afterwards, with -1 for none.
    void keyActivatesTheFocusedButton_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("shown");
        QTest::newRow("Space on 1200")
            << 0 << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::NoModifier) << 0;
        QTest::newRow("Return on 1200")
            << 0 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier) << 0;
        QTest::newRow("keypad Enter on 1200")
            << 0 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0;
        QTest::newRow("Tab to 6300, Return")
            << 5 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier) << 5;
        QTest::newRow("Tab to E65, keypad Enter")
            << 7 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 7;
        QTest::newRow("Escape shows nothing")
            << 0 << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::NoModifier) << -1;
    }

    void keyActivatesTheFocusedButton() {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, shown);
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Confirms the starting button first; otherwise a wrong tab order would show up below as a
        // key that does not work.
        QCOMPARE(QApplication::focusWidget(), form_->command(tabs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(visibleModels(*form_), shown < 0 ? QList<int>{} : QList<int>{shown});
        // Activating a button must not move the focus, or the next key press would go somewhere
        // else.
        QCOMPARE(QApplication::focusWidget(), form_->command(tabs));
        // No button is a dialog default, nor drawn as one.
        for (int index = 0; index < ModelCount; ++index)
            QVERIFY(!form_->command(index)->isDefault() && !form_->command(index)->autoDefault());
    }

    // Points in the window's own coordinates, with one for each kind of thing that is not a
    // button. They are fixed numbers, so a changed layout can put a point on something other than
    // its row says.
    void clickOffTheButtonsChangesNothing_data() {
        QTest::addColumn<QPoint>("where");
        QTest::newRow("on the shown picture") << QPoint(500, 400);
        QTest::newRow("on the label") << QPoint(40, 36);
        QTest::newRow("on the photo") << QPoint(220, 50);
        QTest::newRow("on the banner") << QPoint(500, 50);
        QTest::newRow("on the background") << QPoint(900, 650);
        QTest::newRow("between two buttons") << QPoint(60, 140);
    }

    void clickOffTheButtonsChangesNothing() {
        QFETCH(QPoint, where);
        // A board is shown first, so that a stray click has something to hide or replace. With
        // nothing shown, a click that cleared the board would go unnoticed.
        QTest::mouseClick(form_->command(1), Qt::LeftButton);
        const QImage before = form_->grab().toImage();
        QTest::mouseClick(form_.get(), Qt::LeftButton, {}, where);
        QCOMPARE(visibleModels(*form_), QList<int>{1});
        // Compares the whole window, so a change in anything drawn fails, not just a change of
        // board.
        QCOMPARE(form_->grab().toImage(), before);
    }

    // Widgets are looked up by their object names, which must be the names in the design's tables.
    // A renamed widget gives a null pointer here, caught before it is used.
    void elementsSitAtTheirTablePlaces() {
        QCOMPARE(form_->windowTitle(), QStringLiteral(" Zare,Diver Aruz ad avorovo_zer"));
        QCOMPARE(form_->size(), QSize(1016, 710));
        for (const ModelRow& row : ModelTable) {
            auto* button = form_->findChild<QPushButton*>(toQString(row.button));
            QVERIFY(button);
            QCOMPARE(button->geometry(), toQRect(row.buttonRect()));
            QCOMPARE(button->text(), toQString(row.caption));
            QVERIFY(button->font().bold() && button->font().italic());
            QCOMPARE(button->font().pixelSize(), 16);
        }
        for (const PictureDescription& element : PictureElements) {
            auto* picture = form_->findChild<PictureElement*>(toQString(element.name));
            QVERIFY(picture);
            QCOMPARE(picture->geometry(), toQRect(element.rect));
            // The image is as large as its place, so nothing is scaled or cut when the whole
            // window is visible.
            QCOMPARE(picture->image().size(), toQRect(element.rect).size());
            QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(form_->label1()->geometry(), toQRect(Label1.rect));
    }

    // The window is made smaller than the layout in both directions. Board and button must keep
    // their layout places, as the view starts unscrolled, and the part left visible must still
    // show the right pixels.
    void smallerWindowCutsOffWithoutMovingAnything() {
        form_->resize(400, 300);
        form_->command(7)->click(); // the focus stays where it was, in view
        QCOMPARE(form_->image(7)->geometry(), toQRect(ModelTable[7].pictureRect));
        QCOMPARE(form_->command(7)->geometry(), toQRect(ModelTable[7].buttonRect()));
        const QImage grab = form_->grab().toImage();
        QCOMPARE(grab.size(), QSize(400, 300));
        // The board's place cut down to what the scroll bars leave, since grab() draws the bars
        // too and their pixels are not the picture's.
        const QRect visiblePart = toQRect(ModelTable[7].pictureRect) & view(*form_);
        // Moves the window's coordinates into the picture's: the board's place starts at 312, 104,
        // so window pixel (312, 104) is picture pixel (0, 0). The two numbers must follow the
        // table if that place changes.
        QVERIFY(shows(grab, visiblePart,
                      form_->image(7)->image().copy(visiblePart.translated(-312, -104))));
    }

    // The layout is 1016 x 710. At 1100 x 600 the vertical bar fits into the 84 spare columns, and
    // at 900 x 800 the horizontal one into the 90 spare rows, so one bar is enough. At 1016 x 600
    // there is no spare column: the vertical bar covers some of the layout's width, which brings
    // in the horizontal bar as well.
    void scrollBarsOnlyOnTheCutSide_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("down");
        QTest::newRow("the layout's size") << QSize(1016, 710) << false << false;
        QTest::newRow("larger") << QSize(1280, 1024) << false << false;
        QTest::newRow("too low") << QSize(1100, 600) << false << true;
        QTest::newRow("too narrow") << QSize(900, 800) << true << false;
        QTest::newRow("too low, and the bar cuts the width") << QSize(1016, 600) << true << true;
        QTest::newRow("too small both ways") << QSize(800, 600) << true << true;
    }

    void scrollBarsOnlyOnTheCutSide() {
        QFETCH(QSize, size);
        QFETCH(bool, across);
        QFETCH(bool, down);
        form_->resize(size);
        QCOMPARE(form_->horizontalScrollBar()->isVisible(), across);
        QCOMPARE(form_->verticalScrollBar()->isVisible(), down);
        // Every pixel of the layout within reach, and no further.
        const QRect view = ::view(*form_);
        // The range is what the view lacks of the layout and never below zero: a view 785 wide can
        // scroll by 1016 - 785 = 231. In a window larger than the layout the difference is
        // negative and the maximum stays 0.
        QCOMPARE(form_->horizontalScrollBar()->maximum(), std::max(0, 1016 - view.width()));
        QCOMPARE(form_->verticalScrollBar()->maximum(), std::max(0, 710 - view.height()));
        // Without bars the layout must look as it does in a window of just its size. The copy
        // leaves out the extra space of the larger window.
        if (!across && !down)
            QCOMPARE(form_->grab().toImage().copy(0, 0, 1016, 710), sameSizeGrab().toImage());
    }

    // An angle of 120 is one notch of a common wheel, and a negative one turns towards the user.
    // The Shift row turns the same way as the first, yet the view must move across. `direction`
    // picks the axis that should move; the other must stay at 0.
    void wheelScrollsDownAndShiftWheelAcross_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("direction");
        QTest::newRow("wheel") << Qt::KeyboardModifiers() << QPoint(0, -120) << QPoint(0, 1);
        QTest::newRow("Shift+wheel")
            << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(0, -120) << QPoint(1, 0);
        QTest::newRow("tilted wheel") << Qt::KeyboardModifiers() << QPoint(-120, 0) << QPoint(1, 0);
    }

    void wheelScrollsDownAndShiftWheelAcross() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, direction);
        form_->resize(800, 600);
        form_->command(7)->click();
        // Ten notches are meant to overshoot: the bar must stop at its maximum, which the
        // comparison with `far` checks. sendEvent() delivers at once, so the values can be read
        // directly after the loop.
        for (int notch = 0; notch < 10; ++notch) {
            QWheelEvent wheel(QPointF(200, 200), form_->mapToGlobal(QPointF(200, 200)), {}, angle,
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form_.get(), &wheel);
        }
        const QRect view = ::view(*form_);
        // The far end on the axis that scrolls and 0 on the other, as `direction` holds a 1 and a
        // 0.
        const QPoint far(direction.x() * (1016 - view.width()),
                         direction.y() * (710 - view.height()));
        QCOMPARE(QPoint(form_->horizontalScrollBar()->value(), form_->verticalScrollBar()->value()),
                 far);
        // The elements moved together, the board drawn at its layout place.
        QCOMPARE(form_->command(7)->pos(), toQRect(ModelTable[7].buttonRect()).topLeft() - far);
        QCOMPARE(form_->label1()->pos(), toQRect(Label1.rect).topLeft() - far);
        // The board's layout place moved by the scroll offset; it may now start outside the
        // window, so it is clipped to the view before its pixels are compared.
        const QRect board = toQRect(ModelTable[7].pictureRect).translated(-far);
        const QImage grab = form_->grab().toImage();
        const QRect shown = board & view;
        // `shown` is in window coordinates; taking off the board's moved corner gives the matching
        // part of the picture itself.
        QVERIFY(
            shows(grab, shown, form_->image(7)->image().copy(shown.translated(-board.topLeft()))));
    }

    // In the rows with a count, turns times angle is one notch: 120 x 1, 15 x 8 and 12 x 10 all
    // make 120. A count of -1 means that the number of turns is worked out in the test from how
    // far a notch moved.
    void fineTurnsScrollAsFarAsANotch_data() {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers none;
        QTest::newRow("120 x 1") << 120 << QPoint(0, -1) << QPoint() << none;
        QTest::newRow("15 x 8") << 15 << QPoint(0, -8) << QPoint() << none;
        QTest::newRow("12 x 10") << 12 << QPoint(0, -10) << QPoint() << none;
        QTest::newRow("15 x 8 with Shift")
            << 15 << QPoint(0, -8) << QPoint() << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("15 x 8 tilted") << 15 << QPoint(-8, 0) << QPoint() << none;
        // A touchpad's swipe, where the platform gives it in pixels: the
        // pixels count, not the angle beside them.
        QTest::newRow("pixels, a notch's way 1 px at a time")
            << -1 << QPoint(0, -1) << QPoint(0, -1) << none;
    }

    // Small turns, as touchpads and free-spinning wheels send them, move the
    // view as far as one notch does: its pixels the same.
    void fineTurnsScrollAsFarAsANotch() {
        QFETCH(int, turns);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        form_->resize(800, 600);
        form_->command(7)->click();
        // Takes the angle first, while QWheelEvent's constructor takes the pixels first. Both are
        // QPoints, so the compiler would not notice a swap.
        const auto turn = [&](QPoint angleDelta, QPoint pixelDelta) {
            QWheelEvent wheel(QPointF(200, 200), form_->mapToGlobal(QPointF(200, 200)), pixelDelta,
                              angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form_.get(), &wheel);
        };
        // Scales the row's angle up to one whole notch in the same direction: (0, -8) times 120 /
        // 8 = 15 gives (0, -120). The division is in whole numbers, so an angle in the table must
        // divide 120. No pixels are sent, so this turn is measured by its angle.
        turn(angle * (120 / std::max(std::abs(angle.x()), std::abs(angle.y()))), QPoint());
        const QPoint notch(form_->horizontalScrollBar()->value(),
                           form_->verticalScrollBar()->value());
        // If the notch moved nothing, the small turns would only have to move nothing as well, and
        // the test would pass without showing anything.
        QVERIFY2(notch != QPoint(), "a notch of the wheel did not scroll");
        const QImage afterNotch = form_->grab().toImage();
        // Back to the start, so that the small turns cover the same way from the same place.
        form_->horizontalScrollBar()->setValue(0);
        form_->verticalScrollBar()->setValue(0);
        // In pixels: as many turns of a pixel as the notch moved.
        const int count = turns > 0 ? turns : notch.manhattanLength();
        // For the pixel row the count is the notch's length; as a notch moves along one axis, the
        // Manhattan length is just that distance. A notch of (0, 60) would make 60 turns of one
        // pixel.
        for (int index = 0; index < count; ++index)
            turn(angle, pixels);
        QCOMPARE(QPoint(form_->horizontalScrollBar()->value(), form_->verticalScrollBar()->value()),
                 notch);
        // Equal bar values are not enough: the elements must have been moved and drawn alike after
        // many small steps and after one large one.
        QCOMPARE(form_->grab().toImage(), afterNotch);
    }

    // Starts from the bottom right corner, because that is where a leftover offset would show:
    // once the bars are gone, nobody could scroll back, so the layout must return to 0, 0 by
    // itself.
    void growingBackShowsTheLayoutAsBefore() {
        form_->resize(800, 600);
        form_->horizontalScrollBar()->setValue(form_->horizontalScrollBar()->maximum());
        form_->verticalScrollBar()->setValue(form_->verticalScrollBar()->maximum());
        form_->resize(1016, 710);
        QVERIFY(!form_->horizontalScrollBar()->isVisible());
        QVERIFY(!form_->verticalScrollBar()->isVisible());
        QCOMPARE(form_->command(7)->geometry(), toQRect(ModelTable[7].buttonRect()));
        QCOMPARE(form_->grab().toImage(), sameSizeGrab().toImage());
    }

    // `expectedLeft` is the horizontal bar's value after the Tab. In the first row the target is
    // already in view from top to bottom, so the vertical bar must stay at its maximum; in the
    // second, 1200 lies above the view and both bars must move.
    void focusScrollsTheButtonJustIntoView_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expectedLeft");
        QTest::addColumn<bool>("staysAtTheBottom");
        QTest::newRow("Tab to E65: only across") << 6 << 7 << 24 << true;
        QTest::newRow("Tab round to 1200: across and up") << 7 << 0 << 24 << false;
    }

    void focusScrollsTheButtonJustIntoView() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expectedLeft);
        QFETCH(bool, staysAtTheBottom);
        form_->resize(800, 560);
        // The focus is set before the bars, since focusing a button can scroll the view itself; in
        // the other order the starting position would be lost.
        form_->command(from)->setFocus();
        QScrollBar* across = form_->horizontalScrollBar();
        QScrollBar* down = form_->verticalScrollBar();
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        const QRect view = ::view(*form_);
        // Makes sure the view really starts in the far corner, which both rows of the table take
        // for granted.
        QCOMPARE(QPoint(across->value(), down->value()),
                 QPoint(1016 - view.width(), 710 - view.height()));
        QTest::keyClick(form_->command(from), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->command(to));
        // Scrolling up by no more than needed puts the button's upper edge on the view's upper
        // edge, so the bar's value equals the button's top in the layout.
        const int top = toQRect(ModelTable[to].buttonRect()).top();
        QCOMPARE(QPoint(across->value(), down->value()),
                 QPoint(expectedLeft, staysAtTheBottom ? down->maximum() : top));
        // geometry() is the button's place in the window after scrolling, so it can be compared
        // with the view directly.
        QVERIFY(view.contains(form_->command(to)->geometry()));
    }

    void scrollingKeysMoveTheViewAndLeaveTheFocus_data() {
        // How far the keys take the view, down or across: not at all, a
        // view's width or height, to the far end, or back a view from there.
        enum Reach { Start, Page, End, PageBeforeEnd };
        // A row may press several keys in turn, each with its modifiers. The two Reach values
        // travel as int and serve as indices into the list of distances in the test.
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        const auto shift = [](Qt::Key key) { return QKeyCombination(Qt::ShiftModifier, key); };
        using Keys = QList<QKeyCombination>;
        // Unmodified keys move the view down or up, and with Shift they move it across; the axis
        // not named must stay at Start.
        QTest::newRow("Page Down") << Keys{Qt::Key_PageDown} << int(Start) << int(Page);
        QTest::newRow("Page Down twice: to the bottom, no further")
            << Keys{Qt::Key_PageDown, Qt::Key_PageDown} << int(Start) << int(End);
        QTest::newRow("keypad Page Down")
            << Keys{QKeyCombination(Qt::KeypadModifier, Qt::Key_PageDown)} << int(Start)
            << int(Page);
        QTest::newRow("Page Down, Page Up")
            << Keys{Qt::Key_PageDown, Qt::Key_PageUp} << int(Start) << int(Start);
        QTest::newRow("End") << Keys{Qt::Key_End} << int(Start) << int(End);
        QTest::newRow("End, Home") << Keys{Qt::Key_End, Qt::Key_Home} << int(Start) << int(Start);
        QTest::newRow("Shift+Page Down")
            << Keys{shift(Qt::Key_PageDown)} << int(Page) << int(Start);
        QTest::newRow("Shift+End, End: the bottom right corner")
            << Keys{shift(Qt::Key_End), Qt::Key_End} << int(End) << int(End);
        QTest::newRow("Shift+End, Shift+Page Up")
            << Keys{shift(Qt::Key_End), shift(Qt::Key_PageUp)} << int(PageBeforeEnd) << int(Start);
    }

    void scrollingKeysMoveTheViewAndLeaveTheFocus() {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(int, across);
        QFETCH(int, down);
        // Smaller than half the layout both ways: a page is less than the range.
        form_->resize(400, 300);
        // A button that is neither first nor last, so a focus moved by one of the keys in either
        // direction would be noticed.
        QPushButton* focused = form_->command(3);
        focused->setFocus();
        QScrollBar* horizontal = form_->horizontalScrollBar();
        QScrollBar* vertical = form_->verticalScrollBar();
        // Setting the focus may have scrolled the view, so both bars are put back to 0 before the
        // keys are counted.
        horizontal->setValue(0);
        vertical->setValue(0);
        for (const QKeyCombination key : keys)
            QTest::keyClick(focused, key.key(), key.keyboardModifiers());
        const QRect view = ::view(*form_);
        // Turns a Reach into a bar value, the enumerators' order being the order of the list. With
        // a view 285 high in the 710 layout: 0, 285, 425 and 140. Two pages down would be 570, but
        // the bar ends at 425, which is why that row expects End.
        const auto reach = [](int reach, int view, int layout) {
            const int values[] = {0, view, layout - view, layout - 2 * view};
            return values[reach];
        };
        QCOMPARE(horizontal->value(), reach(across, view.width(), 1016));
        QCOMPARE(vertical->value(), reach(down, view.height(), 710));
        QCOMPARE(QApplication::focusWidget(), focused);
        // The keys go to a focused button, so this shows that none of them pressed it.
        QCOMPARE(visibleModels(*form_), QList<int>{});
        // The focused button scrolls along with the rest; the view must not jump back to keep it
        // visible.
        QCOMPARE(focused->pos(), toQRect(ModelTable[3].buttonRect()).topLeft() -
                                     QPoint(horizontal->value(), vertical->value()));
    }

    // At the window's first size both bars are hidden, yet a screen reader must find them among
    // the window's children, after the label and with a role and a name.
    void screenReadersMeetTheScrollBarsAfterTheLabel() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        QList<QObject*> children;
        for (int index = 0; index < window->childCount(); ++index)
            children << window->child(index)->object();
        const qsizetype label = children.indexOf(form_->label1());
        for (QScrollBar* bar : {form_->horizontalScrollBar(), form_->verticalScrollBar()}) {
            // indexOf() gives -1 for a bar that is not among the children, and -1 is never greater
            // than the label's index, so one comparison covers both a wrong order and a missing
            // bar.
            QVERIFY2(children.indexOf(bar) > label, "a scroll bar before the label, or none");
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
            QCOMPARE(accessible->role(), QAccessible::ScrollBar);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), "a scroll bar without a name");
        }
    }

    void windowDrawsEachShownPictureExactly_data() { addModelRows("index"); }

    // Pixel by pixel: the chosen board and both decorations at their places, then black everywhere
    // else to the right of the buttons. A trace of another board outside the chosen one's place
    // would break the last check.
    void windowDrawsEachShownPictureExactly() {
        QFETCH(int, index);
        QTest::mouseClick(form_->command(index), Qt::LeftButton);
        const QImage grab = form_->grab().toImage();
        const QRect place = toQRect(ModelTable[index].pictureRect);
        QVERIFY(shows(grab, place, form_->image(index)->image()));
        QVERIFY(shows(grab, toQRect(Image10.rect), form_->image(ModelCount + 1)->image()));
        QVERIFY(shows(grab, toQRect(Image9.rect), form_->image(ModelCount)->image()));
        // Everywhere else on the model side of the window: the black background.
        const QRect modelArea(toQRect(ModelTable[0].buttonRect()).right() + 1, 0, 1016, 710);
        // modelArea starts right of the buttons but is still 1016 wide, so it reaches past the
        // window; the intersection keeps isBlack() from reading pixels outside the grab.
        QVERIFY(
            isBlack(grab, modelArea & grab.rect(), QRegion(place) + decorationsAndButtons(*form_)));
    }

    void decorationsStayThroughEveryClick() {
        // A fixed seed gives the same clicks in every run, so a failure can be repeated.
        std::mt19937 random(20261218);
        const QImage first = form_->grab().toImage();
        // The strip above the first button, as high as that button's top. It is compared with how
        // it looked before any click.
        const QRect top(0, 0, 1016, toQRect(ModelTable[0].buttonRect()).top());
        for (int click = 0; click < 24; ++click) {
            const int index = int(random() % ModelCount);
            QTest::mouseClick(form_->command(index), Qt::LeftButton);
            QCOMPARE(form_->grab().toImage().copy(top), first.copy(top));
        }
    }

    // Where label and photo overlap, the photo must be on top. The photo starts at x = 176, y = 8,
    // so window pixel (176, 24) is photo pixel (0, 16). If the stacking order were reversed, the
    // label's background would show in this column.
    void photoCoversTheLabelOnTheirSharedColumn() {
        const QImage grab = form_->grab().toImage();
        const QImage& photo = form_->image(ModelCount)->image();
        for (int y = 24; y < 49; ++y)
            QCOMPARE(grab.pixel(176, y), photo.pixel(0, y - 8));
    }

    // The text carries a leading space before the address. The plain-text format is set outright,
    // because a label left to detect the format could take an address for markup.
    void labelShowsTheAddressAsPlainText() {
        QLabel* label = form_->label1();
        QCOMPARE(label->text(), QStringLiteral(" ") + toQString(WebAddress));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QVERIFY(label->font().bold() && !label->font().italic());
    }

    // `plain` is what the address would look like if it were interpreted: the tags vanish, and the
    // entities turn into the two characters they stand for.
    void addressThatLooksLikeMarkupIsShownLiterally_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("plain");
        QTest::newRow("bold tag") << "<b>x</b>"
                                  << "x";
        QTest::newRow("image tag") << "<img src=a.png>"
                                   << "";
        QTest::newRow("entity") << "&lt;&gt;"
                                << "<>";
    }

    void addressThatLooksLikeMarkupIsShownLiterally() {
        QFETCH(QString, address);
        QFETCH(QString, plain);
        // Were the address read as markup, it would draw what `plain` draws.
        QString shown;
        // Draws an address in a form of its own and gives the column of its last ink. The label is
        // grabbed by itself here, so Image9 does not hide the end of a long text. `utf8` is
        // declared before the form and so outlives it, which matters because the form is given
        // just a view of the bytes.
        auto inkWidth = [&shown](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            Form1 form(embeddedPictures(), std::string_view(utf8.constData(), utf8.size()));
            shown = form.label1()->text();
            const QImage image = form.label1()->grab().toImage();
            const QRgb background = image.pixel(0, image.height() - 1);
            int right = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != background)
                        right = std::max(right, x);
            return right;
        };
        const int literalWidth = inkWidth(address);
        // Must come before the second call of inkWidth(), which overwrites `shown`.
        QCOMPARE(shown, QStringLiteral(" ") + address);
        // The literal text is longer than the interpreted one in every row; the 10 pixels keep a
        // small difference in drawing from passing for it.
        QVERIFY(literalWidth > inkWidth(plain) + 10);
    }

    void labelIsReadableUnderEveryScheme_data() {
        // The scheme's button-text and highlighted-text colours, and what
        // the label must paint: its background, then its text.
        QTest::addColumn<QColor>("buttonText");
        QTest::addColumn<QColor>("highlightedText");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const QColor black(0, 0, 0);
        const QColor white(255, 255, 255);
        // The expected rule, as the rows show it: a pair with enough contrast is kept, button text
        // as the background and highlighted text as the letters. A pair too close together, such
        // as #777777 and #999999 or two equal colours, gives way to white on black.
        QTest::newRow("standard: white on black") << black << white << black << white;
        QTest::newRow("Adwaita:dark, both #F0F0F0: white on black")
            << QColor(0xF0F0F0) << QColor(0xF0F0F0) << black << white;
        QTest::newRow("qt6ct darker, #FFFFFF and #F9F9F9: white on black")
            << QColor(0xFFFFFF) << QColor(0xF9F9F9) << black << white;
        QTest::newRow("qt6ct airy, both #0A0A0A: white on black")
            << QColor(0x0A0A0A) << QColor(0x0A0A0A) << black << white;
        QTest::newRow("high contrast black: kept, black on white")
            << white << black << white << black;
        QTest::newRow("a contrasting pair: kept, gold on navy")
            << QColor(0, 0, 128) << QColor(255, 215, 0) << QColor(0, 0, 128) << QColor(255, 215, 0);
        QTest::newRow("a low-contrast pair: white on black")
            << QColor(0x777777) << QColor(0x999999) << black << white;
    }

    void labelIsReadableUnderEveryScheme() {
        QFETCH(QColor, buttonText);
        QFETCH(QColor, highlightedText);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        // The scheme changes while the window is on screen.
        QPalette scheme = QApplication::palette();
        // The scheme starts as a copy of the present palette, so these two roles are the only ones
        // that differ and the result depends on nothing else.
        scheme.setColor(QPalette::ButtonText, buttonText);
        scheme.setColor(QPalette::HighlightedText, highlightedText);
        QApplication::setPalette(scheme);
        // Lets the palette change reach the widgets before the label is grabbed.
        QCoreApplication::processEvents();
        const QImage image = form_->grab(form_->label1()->geometry()).toImage();
        // Reset before the first check: a failing QCOMPARE leaves the function at once, and the
        // row's colours would then stay on for the tests that follow.
        QApplication::setPalette(QPalette());
        // Two opposite corners, so that a background filled over part of the label is not enough.
        QCOMPARE(QColor(image.pixel(1, 1)), background);
        QCOMPARE(QColor(image.pixel(image.width() - 2, image.height() - 2)), background);
        // Counts exact matches, so the blended pixels at the edges of letters do not add to it.
        // The lower limit shows that there is text in that colour without depending on how a font
        // is drawn.
        int textPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                textPixels += QColor(image.pixel(x, y)) == text;
        QVERIFY2(textPixels >= MinimumTextPixels,
                 qPrintable(QStringLiteral("only %1 pixels in the text colour").arg(textPixels)));
    }

    // Goes from black to white and back to black in one window. The way back shows that the label
    // works out its colours from the present palette and does not hold on to an earlier choice.
    void labelFollowsASchemeChangeBackAndForth() {
        auto backgroundNow = [this] {
            return QColor(form_->grab(form_->label1()->geometry()).toImage().pixel(1, 1));
        };
        QCOMPARE(backgroundNow(), QColor(0, 0, 0));
        QPalette scheme = QApplication::palette();
        scheme.setColor(QPalette::ButtonText, QColor(255, 255, 255));
        scheme.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
        QApplication::setPalette(scheme);
        QCoreApplication::processEvents();
        QCOMPARE(backgroundNow(), QColor(255, 255, 255));
        QApplication::setPalette(QPalette());
        QCoreApplication::processEvents();
        QCOMPARE(backgroundNow(), QColor(0, 0, 0));
    }

    void defaultAddressEndsLeftOfImage9() {
        // Image9 covers the label from x = 176 on: the text must end before it.
        const int image9Left = toQRect(Image9.rect).left();
        const int lastInk = labelInkRight(*form_);
        // Rules out -1, the answer for a label without text, which would pass the comparison
        // below.
        QVERIFY2(lastInk > 0, "the label shows no text");
        // With Image9 at x = 176 and a spare of 3, the last inked column may be 172 at most.
        QVERIFY2(lastInk < image9Left - AddressSpare,
                 qPrintable(QStringLiteral("the text reaches x = %1; Image9 starts at %2")
                                .arg(lastInk)
                                .arg(image9Left)));
    }

    // The figure the width warning gives: addresses of that many lowercase
    // letters and dots end left of Image9, and the check does not warn.
    void addressesOfTheWarningsFigureFit_data() {
        QTest::addColumn<QString>("address");
        // Each address has 16 characters, mixing wide and narrow letters in different ways.
        for (const char* address : {"testmode.example", "phonerepairs.com", "fix.example.shop"})
            QTest::newRow(address) << QString::fromUtf8(address);
    }

    void addressesOfTheWarningsFigureFit() {
        QFETCH(QString, address);
        const std::string utf8 = address.toStdString();
        // Ties the rows to the constant: when LabelFittingLetters changes, this fails until
        // addresses of the new length are put in the table.
        QCOMPARE(int(utf8.size()), varo::design::LabelFittingLetters);
        // The calculated width and the painted one below are checked against each other's promise:
        // an address the check accepts must really end before the photo.
        QVERIFY(varo::design::labelTextWidth(utf8) < varo::design::LabelTextLimit);
        Form1 form(embeddedPictures(), utf8);
        const int image9Left = toQRect(Image9.rect).left();
        const int lastInk = labelInkRight(form);
        // Without the spare of the default address: it is enough that no letter runs under the
        // photo.
        QVERIFY2(lastInk > 0 && lastInk < image9Left,
                 qPrintable(QStringLiteral("the text reaches x = %1; Image9 starts at %2")
                                .arg(lastInk)
                                .arg(image9Left)));
    }

    void screenReadersMeetAFrameNamedByItsCaption() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), toQString(design::Form1.caption));
    }

    void screenReadersLearnModelAndMarking_data() { addModelRows("index"); }

    // Follows a button to its picture as a screen reader would: the button is named by its model,
    // the picture's name contains the model, and its description says what to remove.
    void screenReadersLearnModelAndMarking() {
        QFETCH(int, index);
        const QString model = toQString(ModelTable[index].model);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form_->command(index));
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), model);
        QCOMPARE(button->role(), QAccessible::Button);
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(form_->image(index));
        QVERIFY(picture);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QVERIFY(picture->text(QAccessible::Name).contains(model));
        QVERIFY(picture->text(QAccessible::Description).contains(QStringLiteral("Remove")));
        // The button controls its own picture, and nothing else.
        const auto controlled = button->relations(QAccessible::Controlled);
        // Checked before first(), which needs an entry. A second relation would send the user to a
        // picture the button does not show.
        QCOMPARE(controlled.size(), 1);
        QCOMPARE(controlled.first().first, picture);
    }

    // The accessible name leaves out the space that the visible text starts with, so the name must
    // be set apart from the text.
    void labelIsNamedByItsAddressAlone() {
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form_->label1());
        QVERIFY(label);
        QCOMPARE(label->text(QAccessible::Name), toQString(WebAddress));
        QCOMPARE(form_->label1()->text(), QLatin1Char(' ') + toQString(WebAddress));
    }

    // What a click tells a screen reader; that it is sent, and spoken, the
    // tests in a real session check.
    void aClickAnnouncesTheBoardShown_data() {
        // The same button twice is a case of its own: the second click changes no picture, and the
        // announcement must still be there and still be right.
        QTest::addColumn<QList<int>>("clicks");
        QTest::newRow("1200") << QList<int>{0};
        QTest::newRow("1200 then E65") << QList<int>{0, 7};
        QTest::newRow("6300 twice") << QList<int>{5, 5};
    }

    void aClickAnnouncesTheBoardShown() {
        QFETCH(QList<int>, clicks);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        // The announcement is expected to be the window's last accessible child; one added after
        // it would be picked up here instead and fail the role check.
        QAccessibleInterface* announcement = window->child(window->childCount() - 1);
        QVERIFY(announcement);
        QCOMPARE(announcement->role(), QAccessible::Notification);
        QCOMPARE(announcement->parent(), window);
        // Hidden from the accessibility tree's point of view until there is something to say; the
        // loop below checks that a click makes it visible.
        QVERIFY2(announcement->state().invisible, "nothing is announced before the first click");
        for (const int index : clicks) {
            QTest::mouseClick(form_->command(index), Qt::LeftButton);
            const QString model = toQString(ModelTable[index].model);
            QCOMPARE(announcement->text(QAccessible::Name),
                     QStringLiteral("Circuit board of model %1 shown").arg(model));
            // The same description as the picture's own, compared with the picture rather than a
            // fixed text, so rewording it needs no change here.
            QCOMPARE(announcement->text(QAccessible::Description),
                     QAccessible::queryAccessibleInterface(form_->image(index))
                         ->text(QAccessible::Description));
            QVERIFY(!announcement->state().invisible);
        }
    }

    // Every picture is described by what it shows, read off the pictures:
    // where a board has two marked parts, the description says so.
    void descriptionsSayWhatEachPictureShows_data() {
        // `picture` is an index for image(), so the last row can reach Image9 at ModelCount.
        // `words` are phrases that must each occur in the description, in any order.
        QTest::addColumn<int>("picture");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("1200") << 0
                              << QStringList{"blue squared paper", "outlined in red", "Remove"};
        QTest::newRow("6111") << 4 << QStringList{"blue squared paper", "red arrow", "Remove"};
        QTest::newRow("6300") << 5
                              << QStringList{"Photograph", "Two parts", "Remove both",
                                             "pad 1 3.7 volts", "pad 5 1.5 volts"};
        QTest::newRow("5200") << 6
                              << QStringList{"Photograph", "pad 1 2.8 volts", "pad 4 0 volts",
                                             "outlined in red", "Remove"};
        QTest::newRow("E65") << 7 << QStringList{"Line drawing", "outlined in red", "Remove"};
        QTest::newRow("Image9") << int{ModelCount} << QStringList{"blue", "two connector sockets"};
    }

    void descriptionsSayWhatEachPictureShows() {
        QFETCH(int, picture);
        QFETCH(QStringList, words);
        const QString description = QAccessible::queryAccessibleInterface(form_->image(picture))
                                        ->text(QAccessible::Description);
        // The comparison respects upper and lower case, so "Remove" has to appear with its
        // capital. A failure prints the whole description, which shows what is there instead.
        for (const QString& word : words)
            QVERIFY2(description.contains(word), qPrintable(description));
    }

    // The banner is a picture of text, so its name must carry the words printed on it; both
    // phrases are required, in either order.
    void bannerIsNamedWithItsWords() {
        const QString name = QAccessible::queryAccessibleInterface(form_->image(ModelCount + 1))
                                 ->text(QAccessible::Name);
        QVERIFY2(name.contains(QStringLiteral("repair.example")) &&
                     name.contains(QStringLiteral("Board views for test and local mode")),
                 qPrintable(name));
    }

private:
    // Owns the window under test; filled by init(), and empty again after cleanup().
    std::unique_ptr<Form1> form_;
};

// Supplies main() with the QApplication that widgets need and runs the slots of the class. The
// generated include below it is needed because a class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
