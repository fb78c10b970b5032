"""The Linux program on screens smaller than its window, under Debian's real
window managers: on a netbook's 1024x600 and on 800x600 the window opens
inside the work area with its title bar on the screen, and the wheel, the
scroll bars and the keyboard focus bring every row and column of every
board into view; on 1280x1024 nothing has changed (no scroll bar, the
window as the layout draws it); on a 150 % desktop (Xft.dpi 144) on
1920x1080 every part of the E65 board can be scrolled into view.

    test_small_screens.py PROGRAM PICTURE_FOLDER STYLE_METRICS [unittest arguments]

STYLE_METRICS is the helper that prints what Qt's style makes of scroll
bars and the wheel (style_metrics.cpp).
"""

import math
import os
import shutil
import sys
import time

from PIL import Image, ImageChops, ImageStat
from Xlib import Xatom

import xharness
from form1_case import Form1Case, main
from form1_layout import CLIENT_HEIGHT, CLIENT_WIDTH, MODEL_BY_NAME
from view_checks import SCROLL_LINE, WHEEL_POINT, ViewCase, bars_shown, far_end

WINDOW_MANAGERS = ("openbox", "fluxbox")
# A window manager that maps a window at once but frames it only this many
# seconds later (late_frame_wm.py), as a slow one does.
LATE_FRAME_DELAY = 0.5
LATE_FRAME_COMMAND = [sys.executable, "-B",
                      os.path.join(os.path.dirname(os.path.abspath(__file__)), "late_frame_wm.py"),
                      str(LATE_FRAME_DELAY)]
SMALL_SCREENS = ((1024, 600), (800, 600))
WM_READY_TIMEOUT = 20
# The desktop's scale where Xft.dpi is 144, as desktops set it for 150 %.
SCALED_DPI = 144
SCALE = SCALED_DPI / xharness.SCREEN_DPI
# Qt draws a scaled picture by its own filter, not Pillow's: a board drawn
# at 150 % agrees with Pillow's enlargement within this mean per channel
# (a view one layout pixel off differs by 20 or more on the drawings).
SCALED_MEAN_DIFFERENCE = 8
# The part of the E65 board compared at its far corner, in layout pixels.
CORNER = 120
# Where Qt's scaled places may lie from the exact product: rounded either way.
ROUNDING = (-1, 0, 1)


class WindowManagerCase(ViewCase, Form1Case):
    """A session of its own with `window_manager` running in it."""

    window_manager = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.window_manager == "lateframe":
            command = LATE_FRAME_COMMAND
        else:
            program = shutil.which(cls.window_manager)
            if not program:
                raise AssertionError(f"{cls.window_manager} is not installed (Debian package "
                                     f"{cls.window_manager}; scripts/install-deps test)")
            command = [program]
        manager = xharness.launch(command, cls.session.env())
        cls.addClassCleanup(manager.close)
        display = cls.session.display
        check = display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        deadline = time.monotonic() + WM_READY_TIMEOUT
        while display.screen().root.get_full_property(check, Xatom.WINDOW) is None:
            if not manager.running() or time.monotonic() > deadline:
                raise AssertionError(f"{cls.window_manager} did not start within "
                                     f"{WM_READY_TIMEOUT} s: {manager.stderr.strip()!r}")
            time.sleep(xharness.POLL_INTERVAL)


class SmallScreen(WindowManagerCase):
    def test_every_board_can_be_brought_into_view(self):
        self.assert_every_board_reachable()

    def test_a_quick_wheel_back_and_forth_changes_nothing(self):
        self.assert_quick_wheel_changes_nothing()

    def test_tab_scrolls_the_focused_button_into_view(self):
        self.assert_focus_scrolls_into_view()


class LateFrame(WindowManagerCase):
    """A window manager that frames the window only after it has mapped it:
    the program must fit the frame, not the client area, into the work area
    once the frame is there."""

    def test_the_window_with_its_frame_fits_the_work_area(self):
        with self.driver.start() as run:
            # Unframed, the window fits already: the check is of the framed one.
            framed = run.frame_rect(lambda frame: frame != xharness.client_geometry(run.window))
            self.assertNotEqual(framed, xharness.client_geometry(run.window),
                                "the window manager did not frame the window")
            self.assert_frame_inside_work_area(run)


class LargeScreen(WindowManagerCase):
    def test_nothing_changes(self):
        """The client area at the layout's size, no scroll bar: every pixel
        as the layout draws it, before and after a click."""
        with self.driver.start() as run:
            self.assertEqual(run.client_size(), (CLIENT_WIDTH, CLIENT_HEIGHT))
            for model in (None, "E65", "6111"):
                if model:
                    self.click_model(run.window, model)
                label = f"after {model}" if model else "first paint"
                self.expect(run, label, lambda shot: self.assert_window_shows(shot, model, label))


class ScaledDesktop(WindowManagerCase):
    """Xft.dpi 144: Qt scales the whole window by 1.5, which then does not
    fit the 1080 rows of the screen."""

    session_options = {"width": 1920, "height": 1080}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        display = cls.session.display
        display.screen().root.change_property(display.intern_atom("RESOURCE_MANAGER"),
                                              Xatom.STRING, 8, f"Xft.dpi:\t{SCALED_DPI}\n".encode())
        display.sync()

    def test_every_part_of_the_e65_board_can_be_scrolled_into_view(self):
        model = MODEL_BY_NAME["E65"]
        with self.running() as (_, window):
            work = xharness.work_area(window.display)
            frame = xharness.wait_for_frame(window, lambda frame: work.intersection(frame) == frame)
            self.assertEqual(work.intersection(frame), frame,
                             f"the window with its frame is at {frame}, outside the work area "
                             f"{work}")
            x, y = model.button_rect.center()
            xharness.click(window, round(x * SCALE), round(y * SCALE))
            bars = self.scaled_bars(window)
            area = xharness.client_geometry(window)
            view = ((area.width - bars[0]) / SCALE, (area.height - bars[1]) / SCALE)
            notch = self.driver.scroll_metrics().wheel_lines * SCROLL_LINE
            for way, shift in zip(reversed(far_end(view)), (False, True)):
                if way:
                    xharness.wheel(window, *WHEEL_POINT, "down", math.ceil(way / notch), shift)
            shot = xharness.settle(window)
            fault = self.far_corner_fault(shot, model, bars)
            if fault:
                self.fail_with(shot, "150 %", fault)

    def scaled_bars(self, window):
        """How many pixels of the screen the bars take (down bar, across
        bar): Qt's style's thickness, scaled as the window is."""
        thickness = self.driver.scroll_metrics().bar
        area = xharness.client_geometry(window)
        down, across = bars_shown(area.width / SCALE, area.height / SCALE, thickness)
        return thickness * SCALE * down, thickness * SCALE * across

    def far_corner_fault(self, shot, model, bars):
        """None if the view's far corner, where the bars end it, is the
        layout's, showing the bottom right of the board enlarged by 1.5."""
        picture = self.picture(model.file_name)
        corner = picture.crop((picture.width - CORNER, picture.height - CORNER,
                               picture.width, picture.height))
        expected = corner.resize((round(CORNER * SCALE),) * 2, Image.Resampling.BILINEAR)
        # Where the board's far corner lies from the layout's far corner.
        right = (CLIENT_WIDTH - model.picture_rect.right) * SCALE
        bottom = (CLIENT_HEIGHT - model.picture_rect.bottom) * SCALE
        left = round(shot.width - bars[0] - right) - expected.width
        top = round(shot.height - bars[1] - bottom) - expected.height
        best = None
        # Qt rounds the scaled places to whole pixels: a pixel either way.
        for dx in ROUNDING:
            for dy in ROUNDING:
                region = shot.crop((left + dx, top + dy, left + dx + expected.width,
                                    top + dy + expected.height))
                mean = sum(ImageStat.Stat(ImageChops.difference(region, expected)).mean) / 3
                best = mean if best is None else min(best, mean)
        if best <= SCALED_MEAN_DIFFERENCE:
            return None
        return (f"the bottom right of the board of {model.model} is not in view at the far end "
                f"of the view: the nearest match differs by {best} per channel on average "
                f"(allowed {SCALED_MEAN_DIFFERENCE})")


def add_case(base, window_manager, width, height):
    name = f"{base.__name__}_{window_manager}_{width}x{height}"
    options = {**base.session_options, "width": width, "height": height}
    globals()[name] = type(name, (base,), {"window_manager": window_manager,
                                           "session_options": options})


for manager in WINDOW_MANAGERS:
    for size in SMALL_SCREENS:
        add_case(SmallScreen, manager, *size)
    add_case(LargeScreen, manager, xharness.SCREEN_WIDTH, xharness.SCREEN_HEIGHT)
add_case(ScaledDesktop, "openbox", 1920, 1080)
add_case(LateFrame, "lateframe", *SMALL_SCREENS[0])
del SmallScreen, LargeScreen, ScaledDesktop, LateFrame, WindowManagerCase


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    Form1Case.style_metrics = os.path.abspath(sys.argv.pop(3))
    main()
