"""The Linux program (the Qt front end) driven in a private X server: the
driver the end-to-end scenarios play through on Linux."""

import contextlib
import json
import os
import subprocess
import time

import xharness
from form1_layout import CAPTION
from view_checks import ScrollMetrics


class LinuxDriver:
    name = "Linux"
    # Qt does not tell another process where its keyboard focus is.
    sees_focus = False

    def __init__(self, program, picture_folder, emulator=(), style_metrics=None,
                 window_timeout=xharness.DEFAULT_TIMEOUT, pace=None, **session_options):
        """`emulator`: the command that runs a program built for another
        processor (qemu-user), before the program's own; `style_metrics`:
        the helper that prints what Qt's style makes of scroll bars and the
        wheel (tests/e2e/style_metrics.cpp), for the small-screen checks;
        `window_timeout`: how long the window may take to appear, longer for
        a command that builds the program before it starts it (scripts/run);
        `pace`: how long its checks wait (xharness.Pace), by default what
        the run's build needs (xharness.pace_of_run)."""
        self.pace = pace or xharness.pace_of_run()
        self.program = os.path.abspath(program)
        self.style_metrics = style_metrics
        self._metrics = None
        self.window_timeout = window_timeout
        self.emulator = list(emulator)
        if self.emulator:
            self.name = f"Linux under {os.path.basename(self.emulator[0])}"
        self.picture_folder = os.path.abspath(picture_folder)
        self.session_options = session_options
        self.session = None
        self._pictures = {}

    def open(self):
        self.session = xharness.Session(**self.session_options).start()

    def shut(self):
        if self.session:
            self.session.stop()
            self.session = None

    def picture(self, file_name):
        """A picture file as libjpeg(-turbo) decodes it, which is the
        decoder of the program too."""
        if file_name not in self._pictures:
            self._pictures[file_name] = xharness.load_picture(
                os.path.join(self.picture_folder, file_name))
        return self._pictures[file_name]

    def drawn_picture(self, file_name, element):
        """The picture as the program draws it: libjpeg-turbo's decoding."""
        return self.picture(file_name)

    def picture_fault(self, shot, rect, file_name, element):
        """None if `rect` of the screenshot shows the file pixel for pixel."""
        return xharness.compare_region(shot, rect, self.picture(file_name))

    def desktop_colours(self):
        """The desktop's colour scheme is Qt's own here: not known outside."""
        return None

    @contextlib.contextmanager
    def start(self, arguments=(), env=None, prefix=()):
        """Starts the program, waits for its window and its first paint;
        ends the program, if it still runs, when the block is left. A
        wrapper such as strace (`prefix`) has its own process id; qemu-user
        runs the program in its own process."""
        with xharness.running(self.session.display, [*prefix, *self.emulator, self.program, *arguments],
                              env or self.session.env(), CAPTION,
                              match_pid=not prefix, timeout=self.window_timeout,
                              pace=self.pace) as (program, window):
            yield LinuxRun(self, program, window)

    def scroll_metrics(self):
        """What Qt's style gives a scroll bar and the wheel on this desktop,
        read by a Qt program of the same build in the same session."""
        if self._metrics is None:
            if not self.style_metrics:
                raise AssertionError("the style_metrics helper was not given to the Linux driver")
            done = subprocess.run([self.style_metrics], env=self.session.env(), capture_output=True,
                                  text=True, timeout=xharness.DEFAULT_TIMEOUT, check=False)
            if done.returncode != 0:
                raise AssertionError(f"{self.style_metrics} failed with status {done.returncode}: "
                                     f"{done.stderr.strip()!r}")
            facts = json.loads(done.stdout)
            self._metrics = ScrollMetrics(facts["scrollBarExtent"], facts["wheelScrollLines"],
                                          bars_in_client_area=True)
        return self._metrics


class LinuxRun:
    """One run of the program, from its first paint to its end."""

    def __init__(self, driver, program, window):
        self.driver = driver
        self.program = program
        self.window = window
        self._focused = False

    def click(self, x, y, repeat=1):
        xharness.click(self.window, x, y, repeat=repeat)

    def move_pointer(self, x, y):
        xharness.move_pointer(self.window, x, y)

    def keys(self, *names, delay_ms=xharness.KEY_DELAY_MS):
        # There is no window manager to give the window the focus, and
        # nothing else on this desktop takes it away.
        if not self._focused:
            xharness.focus(self.window)
            self._focused = True
        xharness.press_keys(self.window, *names, delay_ms=delay_ms)

    def wheel(self, x, y, direction, notches=1, shift=False):
        xharness.wheel(self.window, x, y, direction, notches, shift)

    def wheel_turns(self, x, y, directions, interval_ms, shift=False):
        xharness.wheel_turns(self.window, x, y, directions, interval_ms, shift)

    def scroll_metrics(self):
        return self.driver.scroll_metrics()

    def frame_rect(self, fits=lambda frame: True):
        """The window with the frame a window manager put around it, once
        `fits(frame)` (xharness.wait_for_frame)."""
        return xharness.wait_for_frame(self.window, fits)

    def work_area(self):
        return xharness.work_area(self.window.display)

    def scroll_bars(self, view):
        """The bars are the program's own widgets, in the client area
        beside and below the view."""
        width, height = self.client_size()
        return (xharness.Rect(view[0], 0, width - view[0], view[1]),
                xharness.Rect(0, view[1], view[0], height - view[1]))

    def screenshot(self, expect=None):
        """The client area once it shows the state `expect(shot)` accepts
        (xharness.wait_for_state); without `expect`, once the program is
        quiet (xharness.settle): the look of a check that nothing changed."""
        if expect is None:
            return xharness.settle(self.window, pace=self.driver.pace)
        return xharness.wait_for_state(self.window, expect, self.driver.pace)

    def caption(self):
        return xharness.window_title(self.window)

    def client_size(self):
        area = xharness.client_geometry(self.window)
        return area.width, area.height

    def keyboard_state(self):
        return None

    def close(self, limit):
        """Asks the window to close as a window manager does; returns the
        exit status and the seconds the program took to end."""
        asked = time.monotonic()
        xharness.request_close(self.window)
        status = self.program.wait(limit)
        return status, time.monotonic() - asked

    def output(self):
        return self.program.stderr.strip()
