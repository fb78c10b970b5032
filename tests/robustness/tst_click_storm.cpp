// Ten thousand random clicks by mouse and keyboard, then as many again with the
// desktop's colour scheme changing in between: after every click exactly the
// last clicked model's picture is visible, and the storm costs no memory.
//
// The sequence is random but seeded; a failure names the seed. Rerun one with
//   VARO_STORM_SEED=<seed> tst_click_storm

#include "form1.h"
#include "form_description.h"
#include "picture_element.h"
#include "qt_design.h"

#include <QApplication>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <array>
#include <malloc.h>
#include <optional>
#include <random>

using namespace varo;
using design::ModelCount;
using design::ModelTable;
using design::PictureCount;

namespace {

enum { ClickCount = 10000 }; // VARO_STORM_CLICKS=<n> runs a longer storm
// Every this many clicks the painted window is grabbed and compared with the pictures.
enum { ScreenshotEvery = 250 };
// What the program holds is measured as the heap in use (malloc's own count, with the
// allocator set up as the program runs it) after the first half of the storm and after
// the whole of it: the first half has drawn every look a button can have, so the second
// may hold no more than this many bytes per click more, plus what the allocator rounds.
// Measured (tests/README.md): 0 to 2 KiB over 5,000 clicks, and 0 over 20,000; one
// allocation left behind per click, however small (glibc's smallest block takes 32
// bytes), fails.
constexpr qint64 HeldPerClickBoundBytes = 16;
constexpr qint64 HeapNoiseBoundBytes = 64 * 1024;

// In the second storm the colour scheme changes before one click in twenty.
constexpr double SchemeChangeChance = 0.05;
// Qt's Fusion style caches each button look it draws in QPixmapCache, keyed by
// the palette: the pixmaps stay within QPixmapCache::cacheLimit(), but the keys
// of looks drawn under earlier schemes stay behind. Measured 3.5 to 8 KiB per
// scheme change with heaptrack, all inside QFusionStyle; none of it is ours.
constexpr qint64 ToolkitKeepsPerSchemeChangeKiB = 8;

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
// AddressSanitizer has an allocator of its own, which glibc's count does not see.
constexpr bool HeapIsMeasured = false;
#else
constexpr bool HeapIsMeasured = true;
#endif

// How a click reaches a button.
enum class Input {
    Mouse,          // left click at a random point of the button
    TabThenSpace,   // Tab or Backtab until the button has the focus, then Space
    FocusThenSpace, // the button is given the focus (as a screen reader does), then Space
    Miss,           // a click on a picture, the label or the background: changes nothing
};
constexpr std::array Inputs{Input::Mouse, Input::TabThenSpace, Input::FocusThenSpace, Input::Miss};

const char* inputName(Input input) {
    switch (input) {
    case Input::Mouse:
        return "mouse click";
    case Input::TabThenSpace:
        return "Tab then Space";
    case Input::FocusThenSpace:
        return "focus then Space";
    case Input::Miss:
        return "click beside the buttons";
    }
    return "?";
}

// Colour schemes a desktop may switch to while the window is open.
struct Scheme {
    const char* name;
    QColor window;
    QColor buttonText;
    QColor highlightedText;
    QColor button;
};
const std::array Schemes{
    Scheme{"light", QColor(239, 239, 239), Qt::black, Qt::white, QColor(239, 239, 239)},
    Scheme{"dark", QColor(49, 54, 59), QColor(252, 252, 252), Qt::black, QColor(60, 64, 68)},
    Scheme{"high contrast", Qt::black, Qt::yellow, Qt::black, Qt::black},
    Scheme{"navy and yellow", Qt::white, QColor(0, 0, 128), QColor(255, 255, 0), Qt::lightGray},
};

QPalette paletteOf(const Scheme& scheme) {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, scheme.window);
    palette.setColor(QPalette::ButtonText, scheme.buttonText);
    palette.setColor(QPalette::HighlightedText, scheme.highlightedText);
    palette.setColor(QPalette::Button, scheme.button);
    return palette;
}

// The bytes the GUI thread's allocations hold now, as glibc's malloc counts them: in
// use in the main arena, and in blocks mapped on their own. Freed memory the allocator
// keeps for later is not counted, so where a large transient buffer lands says nothing.
qint64 heapInUseBytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

quint32 stormSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariable("VARO_STORM_SEED").toUInt(&given);
    return given ? seed : std::random_device{}();
}

} // namespace

class ClickStormTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QApplication::setPalette(QApplication::style()->standardPalette());
        form_ = std::make_unique<Form1>();
        form_->load();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        shown_.reset();
    }

    void cleanup() {
        form_.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void stormKeepsOnePicture_data() {
        QTest::addColumn<bool>("changeSchemes");
        QTest::newRow("mouse and keyboard") << false;
        QTest::newRow("with colour scheme changes") << true;
    }

    void stormKeepsOnePicture() {
        QFETCH(bool, changeSchemes);
        const quint32 seed = stormSeed();
        std::mt19937 random(seed);
        clickEachButtonOnce();
        if (QTest::currentTestFailed())
            return;

        const int half = clicks_ / 2;
        storm(random, seed, changeSchemes, 1, half);
        if (QTest::currentTestFailed())
            return;
        const qint64 afterHalf = heapInUseBytes();
        const int firstHalfSchemeChanges = schemeChangeCount_;
        storm(random, seed, changeSchemes, half + 1, clicks_);
        if (QTest::currentTestFailed())
            return;
        const qint64 afterAll = heapInUseBytes();
        // What Fusion keeps of looks drawn under earlier schemes (see above).
        const qint64 toolkitAllowance = changeSchemes
                                            ? QPixmapCache::cacheLimit() * 1024 +
                                                  (schemeChangeCount_ - firstHalfSchemeChanges) *
                                                      ToolkitKeepsPerSchemeChangeKiB * 1024
                                            : 0;
        checkHeldPerClick(QTest::currentDataTag(), clicks_ - half, afterHalf, afterAll,
                          toolkitAllowance);
    }

private:
    int focusedButton() const {
        for (int index = 0; index < ModelCount; ++index)
            if (form_->command(index)->hasFocus())
                return index;
        return -1;
    }

    // The first round a user makes: every button once, with a look at the screen,
    // so that every picture has been painted before memory is measured.
    void clickEachButtonOnce() {
        for (int index = 0; index < ModelCount; ++index) {
            QTest::mouseClick(form_->command(index), Qt::LeftButton);
            shown_ = index;
            QCoreApplication::processEvents();
            const QString broken = brokenOnScreen();
            QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("first round: ") + broken));
        }
    }

    // Clicks number `first` to `last` of the storm.
    void storm(std::mt19937& random, quint32 seed, bool changeSchemes, int first, int last) {
        std::uniform_int_distribution<int> model(0, ModelCount - 1);
        std::uniform_int_distribution<int> input(0, int(Inputs.size()) - 1);
        std::uniform_int_distribution<int> scheme(0, int(Schemes.size()) - 1);
        std::bernoulli_distribution schemeChanges(SchemeChangeChance);
        if (first == 1) {
            schemeChangeCount_ = 0;
            schemeName_ = "light";
        }

        for (int click = first; click <= last; ++click) {
            if (changeSchemes && schemeChanges(random)) {
                const Scheme& next = Schemes[scheme(random)];
                QApplication::setPalette(paletteOf(next));
                schemeName_ = next.name;
                ++schemeChangeCount_;
            }
            const Input how = Inputs[input(random)];
            const int target = model(random);
            const QString tried = press(how, target, random);
            QCoreApplication::processEvents();

            QString broken = tried.isEmpty() ? brokenFlags() : tried;
            if (broken.isEmpty() && click % ScreenshotEvery == 0)
                broken = brokenOnScreen();
            QVERIFY2(broken.isEmpty(),
                     qPrintable(QStringLiteral("click %1 of %2 (%3, Command%4, scheme %5), seed %6 "
                                               "(rerun with VARO_STORM_SEED=%6): %7")
                                    .arg(click)
                                    .arg(clicks_)
                                    .arg(QLatin1String(inputName(how)))
                                    .arg(target + 1)
                                    .arg(QLatin1String(schemeName_))
                                    .arg(seed)
                                    .arg(broken)));
        }
    }

    // Delivers one click the way a user makes it, through the window as the
    // window system would. Returns what went wrong on the way, or nothing.
    QString press(Input how, int target, std::mt19937& random) {
        QWindow* window = form_->windowHandle();
        switch (how) {
        case Input::Mouse: {
            // Not the centre only: anywhere on the button, one pixel inside its edge.
            const QRect button = form_->command(target)->geometry().adjusted(1, 1, -1, -1);
            std::uniform_int_distribution<int> x(button.left(), button.right());
            std::uniform_int_distribution<int> y(button.top(), button.bottom());
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(x(random), y(random)));
            shown_ = target;
            return {};
        }
        case Input::TabThenSpace: {
            const int from = focusedButton();
            if (from < 0)
                return QStringLiteral("no model button has the keyboard focus");
            const int forward = (target - from + ModelCount) % ModelCount;
            const bool backwards = forward > ModelCount / 2;
            for (int step = 0; step < (backwards ? ModelCount - forward : forward); ++step)
                QTest::keyClick(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            if (!form_->command(target)->hasFocus())
                return QStringLiteral("after %1 presses of %2 from Command%3 the focus is on %4")
                    .arg(backwards ? ModelCount - forward : forward)
                    .arg(backwards ? QStringLiteral("Backtab") : QStringLiteral("Tab"))
                    .arg(from + 1)
                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                     : QStringLiteral("nothing"));
            QTest::keyClick(window, Qt::Key_Space);
            shown_ = target;
            return {};
        }
        case Input::FocusThenSpace:
            form_->command(target)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(window, Qt::Key_Space);
            shown_ = target;
            return {};
        case Input::Miss: {
            const QPoint where = missPoint(random);
            QTest::mouseClick(window, Qt::LeftButton, {}, where);
            return {};
        }
        }
        return QStringLiteral("unknown input");
    }

    // A point of the client area on no button: on a picture, the label or the background.
    QPoint missPoint(std::mt19937& random) const {
        std::uniform_int_distribution<int> x(0, form_->width() - 1);
        std::uniform_int_distribution<int> y(0, form_->height() - 1);
        for (;;) {
            const QPoint where(x(random), y(random));
            bool onButton = false;
            for (int index = 0; index < ModelCount; ++index)
                onButton = onButton || form_->command(index)->geometry().contains(where);
            if (!onButton)
                return where;
        }
    }

    // The visible flags: exactly the last clicked model (none before the first
    // click), and every button and decoration visible.
    QString brokenFlags() const {
        for (int index = 0; index < ModelCount; ++index) {
            const bool expected = shown_ == index;
            if (form_->image(index)->isVisible() != expected)
                return QStringLiteral("Image%1 is %2 but Command%3 was clicked last")
                    .arg(index + 1)
                    .arg(expected ? QStringLiteral("hidden") : QStringLiteral("visible"))
                    .arg(shown_ ? QString::number(*shown_ + 1) : QStringLiteral(" none"));
        }
        for (int index = 0; index < ModelCount; ++index)
            if (!form_->command(index)->isVisible() || !form_->command(index)->isEnabled())
                return QStringLiteral("Command%1 is no longer visible and enabled").arg(index + 1);
        for (int index = ModelCount; index < PictureCount; ++index)
            if (!form_->image(index)->isVisible())
                return QStringLiteral("Image%1 was hidden").arg(index + 1);
        if (!form_->label1()->isVisible())
            return QStringLiteral("Label1 was hidden");
        return {};
    }

    // What the window has really painted: the last clicked model's picture
    // pixel for pixel, black wherever another model's picture was, the
    // decorations in place and the label in the scheme's colours.
    QString brokenOnScreen() const {
        if (QString broken = brokenFlags(); !broken.isEmpty())
            return broken;
        const QImage screen = form_->screen()
                                  ->grabWindow(form_->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        auto shows = [&](int pictureIndex) {
            const QRect place = form_->image(pictureIndex)->geometry();
            return screen.copy(place) ==
                   form_->image(pictureIndex)->image().convertToFormat(QImage::Format_RGB32);
        };
        if (shown_ && !shows(*shown_))
            return QStringLiteral("the window does not show the picture of Image%1")
                .arg(*shown_ + 1);
        for (int index = ModelCount; index < PictureCount; ++index)
            if (!shows(index))
                return QStringLiteral("the window does not show Image%1").arg(index + 1);

        QRegion mustBeBlack;
        for (const auto& row : ModelTable)
            mustBeBlack += toQRect(row.pictureRect);
        if (shown_)
            mustBeBlack -= toQRect(ModelTable[*shown_].pictureRect);
        for (const QRect& area : mustBeBlack)
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if ((screen.pixel(x, y) & 0xffffff) != 0)
                        return QStringLiteral("pixel %1,%2 is not black: a hidden picture is "
                                              "still on screen")
                            .arg(x)
                            .arg(y);

        const QRgb labelBackground = QApplication::palette().color(QPalette::ButtonText).rgb();
        const QPoint labelCorner = form_->label1()->geometry().topLeft() + QPoint(1, 1);
        if (screen.pixel(labelCorner) != labelBackground)
            return QStringLiteral(
                       "Label1's background is %1, not the scheme's button text colour %2")
                .arg(QColor(screen.pixel(labelCorner)).name(), QColor(labelBackground).name());
        return {};
    }

    // `clicks` more clicks took the heap in use from `before` to `after` bytes;
    // `toolkitAllowance`: what the toolkit is known to keep (see above).
    void checkHeldPerClick(const char* what, int clicks, qint64 before, qint64 after,
                           qint64 toolkitAllowance) {
        const qint64 growth = after - before;
        const qint64 bound =
            HeldPerClickBoundBytes * clicks + HeapNoiseBoundBytes + toolkitAllowance;
        qInfo("%s: %d clicks held, %d colour scheme changes; heap in use %lld bytes after %d "
              "clicks, %lld bytes after %d: %+lld bytes, %.2f bytes per click, bound %lld bytes%s",
              what, clicks_, schemeChangeCount_, before, clicks_ - clicks, after, clicks_, growth,
              double(growth) / clicks, bound,
              HeapIsMeasured ? "" : " (not checked: this allocator is not glibc's)");
        if (HeapIsMeasured)
            QVERIFY2(growth <= bound,
                     qPrintable(QStringLiteral("%1: the heap in use grew by %2 bytes over the "
                                               "last %3 clicks, more than %4: something is kept "
                                               "per click")
                                    .arg(QLatin1String(what))
                                    .arg(growth)
                                    .arg(clicks)
                                    .arg(bound)));
    }

    std::unique_ptr<Form1> form_;
    std::optional<int> shown_; // the model clicked last, as the user sees it
    int schemeChangeCount_ = 0;
    const char* schemeName_ = "light";
    const int clicks_ = qEnvironmentVariableIntValue("VARO_STORM_CLICKS") > 0
                            ? qEnvironmentVariableIntValue("VARO_STORM_CLICKS")
                            : int(ClickCount);
};

QTEST_MAIN(ClickStormTest)
#include "tst_click_storm.moc"
