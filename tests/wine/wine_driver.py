"""The Windows program (the Win32 front end) under Wine, in the session of
wine_session.py: the driver the end-to-end scenarios play through on
Windows. What it knows of the window comes from the screen and from
form1_probe, which looks at the window from another process as a Windows
program would; the layout it checks against is the independent one of
form1_layout, never the program's own tables."""

import contextlib
import json
import os
import subprocess
import time

from Xlib import display as xdisplay

import wine_session
import xharness
from form1_layout import CAPTION, LABEL1_BACKGROUND_COLOUR_INDEX, LABEL1_TEXT_COLOUR_INDEX, MODELS
from view_checks import ScrollMetrics

# The window must show each picture exactly as the Windows Imaging Component
# decodes it (the screenshot equals that decoding pixel for pixel). That
# decoding in turn must agree with Pillow's decoding of the file: Wine's WIC
# carries IJG libjpeg 9, Pillow uses libjpeg-turbo, and the two upsample the
# half-resolution colour differently, so strong colour edges differ by up to
# 79 levels on a few pixels. Measured over the ten pictures: mean difference
# at most 1.36 per channel, 99% of pixels within 20; a picture shifted by a
# single pixel gives a mean of 5.3 or more and a 99% bound of 90 or more.
MEAN_CHANNEL_DIFFERENCE = 2.0
SHARE_WITHIN = 0.99
CHANNEL_DIFFERENCE_FOR_SHARE = 24

# Wine needs a moment longer than a Linux program to end after its close box.
EXIT_WAIT = 15

MODEL_BY_CAPTION = {model.caption: model.model for model in MODELS}
BS_PUSHBUTTON = 0


class WineDriver:
    name = "Windows"
    sees_focus = True

    def __init__(self, config_path):
        self.config = wine_session.load_config(config_path)
        self.name = self.config.get("name", WineDriver.name)
        self.session = None
        self.connection = None
        self._reference = {}
        self._decoded = {}
        self.pace = xharness.pace_of_run()

    def open(self):
        self.session = wine_session.Session(self.config)
        self.connection = xdisplay.Display(self.session.display)

    def shut(self):
        if self.connection:
            self.connection.close()
            self.connection = None

    def probe(self, *arguments):
        """What form1_probe prints, read as JSON."""
        _, text = self.session.run(self.config["probe"], *arguments)
        return json.loads(text)

    def decoded(self, element):
        """The picture as the program's decoder (WIC) gives it."""
        if element not in self._decoded:
            path = os.path.join(self.session.directory, f"decoded-{element}.ppm")
            self.session.run(self.config["probe"], "decode", element, path)
            self._decoded[element] = xharness.load_picture(path)
        return self._decoded[element]

    def reference(self, file_name):
        if file_name not in self._reference:
            self._reference[file_name] = xharness.load_picture(
                os.path.join(self.config["pictureFolder"], file_name))
        return self._reference[file_name]

    def drawn_picture(self, file_name, element):
        """The picture as the program draws it: WIC's decoding."""
        return self.decoded(element)

    def picture_fault(self, shot, rect, file_name, element):
        """None if `rect` of the screenshot shows the program's decoding of
        the picture pixel for pixel, and that decoding agrees with the file."""
        region = shot.crop(rect.box)
        if region.tobytes() != self.decoded(element).tobytes():
            exact = xharness.compare_region(shot, rect, self.decoded(element))
            return (f"its place does not show the picture as the program decodes it, pixel for "
                    f"pixel (moved, scaled, clipped or painted over): {exact}")
        largest, mean, within = xharness.difference(region, self.reference(file_name),
                                                    SHARE_WITHIN)
        if mean > MEAN_CHANNEL_DIFFERENCE or within > CHANNEL_DIFFERENCE_FOR_SHARE:
            return (f"against Pillow's decoding of the file the mean channel difference is "
                    f"{mean:.3f} (allowed {MEAN_CHANNEL_DIFFERENCE}) and {SHARE_WITHIN:.0%} of "
                    f"pixels are within {within} (allowed {CHANNEL_DIFFERENCE_FOR_SHARE}; the "
                    f"largest difference is {largest})")
        return None

    def desktop_colours(self):
        """The desktop's label colours as the probe read them at the start."""
        return self._colours

    @contextlib.contextmanager
    def start(self, arguments=()):
        process = self.session.start(self.config["program"], *arguments)
        run = None
        try:
            run = WineRun(self, process)
            self._colours = run.colours()
            yield run
        finally:
            if process.poll() is None:
                try:
                    if run:
                        run.close(EXIT_WAIT)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()


class WineRun:
    """One run of the Windows program, from its first paint to its end."""

    def __init__(self, driver, process):
        self.driver = driver
        self.process = process
        self.facts = driver.probe("inspect")
        origin = self.facts["clientOrigin"]
        self.client_rect = xharness.Rect(origin[0], origin[1], *self.facts["client"])
        # The X window Wine shows the program's window in: one program is on
        # this desktop at a time.
        self.x_window = xharness.wait_for_window(driver.connection, CAPTION)

    def inspect(self):
        self.facts = self.driver.probe("inspect")
        return self.facts

    def colours(self):
        colours = self.facts["sysColours"]
        return {index: tuple(bytes.fromhex(colours[str(index)]))
                for index in (LABEL1_BACKGROUND_COLOUR_INDEX, LABEL1_TEXT_COLOUR_INDEX)}

    def click(self, x, y, repeat=1):
        xharness.click_on_screen(self.driver.connection, self.client_rect.left + x,
                                 self.client_rect.top + y, repeat=repeat)

    def move_pointer(self, x, y):
        xharness.move_pointer_on_screen(self.driver.connection, self.client_rect.left + x,
                                        self.client_rect.top + y)

    def keys(self, *names, delay_ms=xharness.KEY_DELAY_MS):
        xharness.type_keys(self.driver.connection, *names, delay_ms=delay_ms)

    def wheel(self, x, y, direction, notches=1, shift=False):
        xharness.wheel_on_screen(self.driver.connection, self.client_rect.left + x,
                                 self.client_rect.top + y, direction, notches, shift)

    def wheel_turns(self, x, y, directions, interval_ms, shift=False):
        xharness.wheel_turns_on_screen(self.driver.connection, self.client_rect.left + x,
                                       self.client_rect.top + y, directions, interval_ms, shift)

    def scroll_metrics(self):
        """The system's metrics, as the probe read them: a window's own bars
        lie in its frame, outside the client area."""
        down, _ = self.facts["scrollBars"]
        return ScrollMetrics(down, self.facts["wheelLines"], bars_in_client_area=False)

    def frame_rect(self, fits=None):
        """The window with the frame Wine draws around it, on the screen: no
        window manager moves it."""
        left, top, right, bottom = self.facts["window"]
        return xharness.Rect(left, top, right - left, bottom - top)

    def work_area(self):
        """The whole screen: Wine's desktop here has no taskbar."""
        geometry = self.driver.connection.screen().root.get_geometry()
        return xharness.Rect(0, 0, geometry.width, geometry.height)

    def scroll_bars(self, view):
        """The window's own bars, in its frame right of and below the client
        area, which is the view; as thick as the system's metrics make them
        (SM_CXVSCROLL, SM_CYHSCROLL)."""
        width, height = self.client_size()
        down, across = self.facts["scrollBars"]
        return (xharness.Rect(width, 0, down, height), xharness.Rect(0, height, width, across))

    def screenshot(self, expect=None):
        """The client area once it shows the state `expect(shot)` accepts
        (xharness.wait_for_state); without `expect`, once the program is
        quiet (xharness.wait_for_program). Wine turns the X server's input
        into the program's messages as it reads its X events: a ping's
        answer shows them all in the program's queue. The probe then has a
        pixel painted, which Windows does only once the queue is empty
        (form1_probe idle); the paint reaches the X server once Wine sees the
        queue empty. The wait that follows looks for the expected state, or
        for quiet, as on Linux. (A ping alone is not enough: the timer of a
        held scroll arrow has Wine read its X events with input still
        queued.)"""
        xharness.ping(self.x_window, self.driver.pace.deadline)
        self.driver.session.run(self.driver.config["probe"], "idle")
        if expect is None:
            xharness.wait_for_program(self.x_window, self.driver.pace)
            return self.grab()
        return xharness.wait_for_state(self.x_window, expect, self.driver.pace, take=self.grab)

    def grab(self):
        """The client area, only the part on the screen: X refuses to read
        past its edge (a window Wine has sized for a higher dpi may be
        larger)."""
        screen = self.driver.connection.screen()
        on_screen = self.client_rect.intersection(xharness.Rect(0, 0, screen.width_in_pixels,
                                                                screen.height_in_pixels))
        return xharness.grab_screen(self.driver.connection, on_screen)

    def caption(self):
        return self.facts["caption"]

    def client_size(self):
        return tuple(self.facts["client"])

    def keyboard_state(self):
        """The model whose button holds the keyboard focus (or None), and the
        models whose buttons are default push buttons (which Enter would
        press wherever the focus is)."""
        facts = self.inspect()
        focused = None
        defaults = []
        for child in facts["children"]:
            model = MODEL_BY_CAPTION.get(child["text"], child["text"])
            if child["id"] == facts["focusId"]:
                focused = model
            if child["buttonType"] != BS_PUSHBUTTON:
                defaults.append(model)
        return focused, defaults

    def close(self, limit):
        """Clicks the close box of the window's caption, as the user does on
        this desktop without a window manager; returns the exit status and the
        seconds the program took to end. (Wine 8 now and then drops a
        WM_DELETE_WINDOW client message sent the way a window manager would,
        in about 1 of 30 tries here.)"""
        x, y = self.driver.probe("close-box")["closeBox"]
        xharness.click_on_screen(self.driver.connection, x, y)
        started = time.monotonic()
        try:
            status = self.process.wait(timeout=max(limit, EXIT_WAIT))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program was still running {max(limit, EXIT_WAIT)} s after "
                                 f"its close box was clicked") from None
        return status, time.monotonic() - started

    def output(self):
        path = os.path.join(self.driver.session.directory,
                            os.path.basename(self.driver.config["program"]) + ".log")
        with open(path, errors="replace") as log:
            return log.read().strip()[-2000:]
