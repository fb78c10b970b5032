"""What the program does when its world fails under it: the X server dies,
the window is closed in the middle of a click storm, a signal asks it to end.
It never dumps core, never hangs, and says why when it cannot go on.

Run as:  test_faults.py PROGRAM PICTURE_FOLDER"""

import contextlib
import os
import re
import signal
import threading
import time

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

import xharness
from form1_case import Form1Case, main
from form1_layout import CAPTION, MODELS

# Bounds on a hang only: each of these ends within milliseconds when right.
END_LIMIT_SECONDS = 10.0
# What the toolkit prints when the display goes away; anything that names the
# X server or the display tells the user why the window vanished.
X_GONE_MESSAGE = re.compile(r"X11 connection|X server|display", re.IGNORECASE)

# Signals that ask a program to end, as the desktop, a terminal and a shell
# send them. Their default action ends the process without a core file, and
# the program keeps that default: it has nothing to save or to clean up.
ENDING_SIGNALS = {
    "SIGTERM (logout, kill)": signal.SIGTERM,
    "SIGINT (Ctrl+C in a terminal)": signal.SIGINT,
    "SIGHUP (terminal closed)": signal.SIGHUP,
}

# The storm's pace: one click every few milliseconds, as fast as a hand on
# a mouse never is, yet leaving the program room to draw.
STORM_DELAY_SECONDS = 0.005
# How many clicks the program has been sent before the fault comes.
STORM_CLICKS_BEFORE_FAULT = 40


def wait_raw_status(program, timeout):
    """The process's raw wait status, so that the core-dump flag can be read;
    None if it has not ended within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pid, status = os.waitpid(program.pid, os.WNOHANG)
        if pid == program.pid:
            program.process.returncode = (-os.WTERMSIG(status) if os.WIFSIGNALED(status)
                                          else os.WEXITSTATUS(status))
            return status
        time.sleep(0.01)
    return None


def describe_raw(status):
    if os.WIFSIGNALED(status):
        core = ", core dumped" if os.WCOREDUMP(status) else ""
        return f"killed by {signal.Signals(os.WTERMSIG(status)).name}{core}"
    return f"exit status {os.WEXITSTATUS(status)}"


class BackgroundStorm:
    """Real clicks (XTEST) over all eight buttons, one after another, from an
    X connection of their own, until the test stops them: they keep coming
    while the test closes the window or kills the server, however long the
    program or the machine takes."""

    def __init__(self, display_name, window):
        area = xharness.client_geometry(window)
        self.points = [(area.left + x, area.top + y)
                       for x, y in (model.button_rect.center() for model in MODELS)]
        self.clicks = 0
        self.ended_by = None
        self._connection = xdisplay.Display(display_name)
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        try:
            while not self._stopping.is_set():
                for x, y in self.points:
                    xtest.fake_input(self._connection, X.MotionNotify, x=x, y=y)
                    xtest.fake_input(self._connection, X.ButtonPress, 1)
                    xtest.fake_input(self._connection, X.ButtonRelease, 1)
                    self._connection.sync()
                    self.clicks += 1
                    if self._stopping.wait(STORM_DELAY_SECONDS):
                        return
        except Exception as error:  # the X server went away under it
            self.ended_by = error

    def running(self):
        return self._thread.is_alive()

    def wait_for_clicks(self, count, timeout=xharness.DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.clicks < count and self.running() and time.monotonic() < deadline:
            time.sleep(0.01)
        if self.clicks < count:
            raise AssertionError(f"the click storm sent {self.clicks} clicks, not {count}: "
                                 f"{self.ended_by or 'it did not keep up'}")

    def stop(self):
        self._stopping.set()
        self._thread.join()
        with contextlib.suppress(Exception):
            self._connection.close()


class XServerDies(Form1Case):
    """The display goes away: the program must end by itself with a message
    and a failure status, not hang, not crash."""

    def run_until_server_dies(self, during_storm):
        session = xharness.Session().start()
        self.addCleanup(session.stop)
        program, window = self.enterContext(
            xharness.running(session.display, [self.executable], session.env(), CAPTION))
        storm = BackgroundStorm(session.server.name, window) if during_storm else None
        if storm:
            self.addCleanup(storm.stop)
            storm.wait_for_clicks(STORM_CLICKS_BEFORE_FAULT)
            self.assertTrue(storm.running(), "the click storm ended before the X server was killed")
        session.server.kill(signal.SIGKILL)
        status = wait_raw_status(program, END_LIMIT_SECONDS)
        self.assertIsNotNone(status, f"the program still runs {END_LIMIT_SECONDS:g} s after "
                                     "its X server died")
        said = program.stderr.strip()
        self.assertFalse(os.WIFSIGNALED(status),
                         f"when the X server died the program was {describe_raw(status)}, "
                         f"not ended with a message; it wrote {said!r}")
        self.assertNotEqual(os.WEXITSTATUS(status), 0,
                            f"the program ended with status 0 although its display was lost; "
                            f"it wrote {said!r}")
        self.assertRegex(said, X_GONE_MESSAGE, "the program did not say that it lost the display")
        print(f"X server killed{' during a click storm' if storm else ''}: "
              f"{describe_raw(status)}, message {said.splitlines()[-1]!r}")

    def test_server_killed_while_idle(self):
        self.run_until_server_dies(during_storm=False)

    def test_server_killed_during_a_click_storm(self):
        self.run_until_server_dies(during_storm=True)


class ClosedDuringAStorm(Form1Case):
    def test_close_request_in_the_middle_of_a_storm_ends_with_status_0(self):
        with self.running() as (program, window):
            storm = BackgroundStorm(self.session.server.name, window)
            self.addCleanup(storm.stop)
            storm.wait_for_clicks(STORM_CLICKS_BEFORE_FAULT)
            clicking = storm.running()
            xharness.request_close(window)
            self.assertTrue(clicking, "the storm was over before the window was closed, so the "
                                      f"close did not come in its middle: {storm.ended_by}")
            status = wait_raw_status(program, END_LIMIT_SECONDS)
            self.assertIsNotNone(status, "the program did not end after its window was closed")
            self.assertEqual(describe_raw(status), "exit status 0",
                             f"closing the window during a click storm ended the program with "
                             f"{describe_raw(status)}; it wrote {program.stderr.strip()!r}")
            print(f"window closed during a click storm, after {storm.clicks} clicks: exit status 0")


class EndingSignals(Form1Case):
    def test_signal_ends_it_at_once_without_core(self):
        for name, number in ENDING_SIGNALS.items():
            with self.subTest(name), self.running() as (program, window):
                self.click_model(window, "6300")
                xharness.settle(window)
                sent = time.monotonic()
                os.kill(program.pid, number)
                status = wait_raw_status(program, END_LIMIT_SECONDS)
                took = time.monotonic() - sent
                self.assertIsNotNone(status, f"{name} did not end the program")
                self.assertEqual(describe_raw(status), f"killed by {number.name}",
                                 f"{name} ended the program with {describe_raw(status)}; it "
                                 f"wrote {program.stderr.strip()!r}")
                print(f"{name}: {describe_raw(status)} after {took * 1000:.0f} ms")


if __name__ == "__main__":
    main()
