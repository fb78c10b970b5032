"""What the end-to-end tests of Form1 share: one private session per test
class, the program started fresh for each test, and checks that say in
words what the user would see wrong.

Run a test file as:  test_x.py PROGRAM PICTURE_FOLDER [unittest arguments]
"""

import contextlib
import os
import shutil
import sys
import tempfile
import unittest

import strace_log
import xharness
from form1_layout import (CAPTION, CLIENT_RECT, DECORATION_PICTURES, DECORATION_RECTS, IMAGE9,
                          LABEL1_OWN_RECT, MODEL_BY_NAME, MODELS)

# Channel sums of the label's strip: its background is dark, its text light.
DARK_LIMIT = 3 * 64
LIGHT_LIMIT = 3 * 192
MIN_TEXT_PIXELS = 50
# Pixels the label's text keeps clear of Image9, which covers its last column.
LABEL_TEXT_SPARE = 3
# Share of a button's pixels that its face covers; the rest is text and the
# rounded corners, where the black window shows through.
MIN_BUTTON_FACE = 0.6


class Form1Case(unittest.TestCase):
    executable = None
    picture_folder = None
    session_options = {}

    @classmethod
    def setUpClass(cls):
        if not cls.executable or not cls.picture_folder:
            raise unittest.SkipTest("give the program and the picture folder on the command line")
        cls.session = xharness.Session(**cls.session_options).start()
        cls._pictures = {}

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    @property
    def display(self):
        return self.session.display

    def picture(self, file_name):
        if file_name not in self._pictures:
            self._pictures[file_name] = xharness.load_picture(
                os.path.join(self.picture_folder, file_name))
        return self._pictures[file_name]

    @contextlib.contextmanager
    def running(self, arguments=(), env=None, prefix=()):
        """Starts the program, waits for its window and its first paint;
        ends the program, if it still runs, when the block is left."""
        # A wrapper such as strace has its own process id.
        with xharness.running(self.display, [*prefix, self.executable, *arguments],
                              env or self.session.env(), CAPTION, match_pid=not prefix) as started:
            yield started

    def traced_run(self, actions, env=None, arguments=()):
        """A whole run under strace: start, `actions(window)`, close. The run
        must end with status 0; returns the calls it made."""
        folder = tempfile.mkdtemp(prefix="strace-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        log = os.path.join(folder, "calls.log")
        env = dict(env or self.session.env())
        # LeakSanitizer stops the program's threads with ptrace at exit,
        # which strace already holds; leaks are checked by every other run.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        prefix = (*strace_log.STRACE_PREFIX, log, "--")
        with self.running(arguments, env, prefix=prefix) as (program, window):
            actions(window)
            xharness.request_close(window)
            status = program.wait()
        self.assertEqual(status, 0, f"the traced run ended with {xharness.describe_status(status)};"
                                    f" it wrote: {program.stderr.strip()!r}")
        calls = strace_log.read_calls(log)
        self.assertTrue(any(call.name == "execve" for call in calls),
                        f"strace recorded nothing in {log}")
        return calls

    def click_model(self, window, model):
        x, y = MODEL_BY_NAME[model].button_rect.center()
        xharness.click(window, x, y)

    def fail_with(self, shot, label, message):
        path = xharness.save_image(shot, label.replace(" ", "-"))
        self.fail(f"{message} (screenshot: {path})")

    def assert_window_shows(self, shot, model, label):
        """Exactly `model`'s picture (or none if None) shown, equal to its
        file; every other model's place black; the decorations intact; the
        rest of the window black."""
        shown = MODEL_BY_NAME[model] if model else None
        if shown:
            fault = xharness.compare_region(shot, shown.picture_rect, self.picture(shown.file_name))
            if fault:
                self.fail_with(shot, label, f"the board of {shown.model} is not shown as its "
                                            f"picture {shown.file_name}: {fault}")
        shown_rect = (shown.picture_rect,) if shown else ()
        for other in MODELS:
            if other is shown:
                continue
            fault = xharness.black_region_fault(shot, other.picture_rect, shown_rect)
            if fault:
                state = f"while {model} is shown" if model else "before any click"
                self.fail_with(shot, label, f"the place of {other.picture} (model {other.model}) "
                                            f"is not black {state}: {fault}")
        self.assert_decorations(shot, label)
        elements = tuple(m.button_rect for m in MODELS) + DECORATION_RECTS + shown_rect
        fault = xharness.black_region_fault(shot, CLIENT_RECT, elements)
        if fault:
            self.fail_with(shot, label, f"the window background is not black: {fault}")

    def assert_buttons_drawn(self, shot, label):
        for model in MODELS:
            face = shot.crop(model.button_rect.box)
            lit = sum(1 for pixel in face.getdata() if pixel != (0, 0, 0))
            share = lit / (model.button_rect.width * model.button_rect.height)
            if share < MIN_BUTTON_FACE:
                self.fail_with(shot, label, f"the button {model.caption.strip()} is not drawn at "
                                            f"{model.button_rect}: only {share:.0%} of it is lit")

    def assert_decorations(self, shot, label):
        for decoration in DECORATION_PICTURES:
            fault = xharness.compare_region(shot, decoration.rect,
                                            self.picture(decoration.file_name))
            if fault:
                self.fail_with(shot, label, f"{decoration.name} is not shown as its picture "
                                            f"{decoration.file_name}: {fault}")
        strip = shot.crop(LABEL1_OWN_RECT.box)
        colours = strip.getcolors(LABEL1_OWN_RECT.width * LABEL1_OWN_RECT.height)
        background = max(colours)[1]
        light = sum(count for count, colour in colours if sum(colour) >= LIGHT_LIMIT)
        if sum(background) > DARK_LIMIT:
            self.fail_with(shot, label, f"the web-address label is not a dark strip: its main "
                                        f"colour is {background}")
        if light < MIN_TEXT_PIXELS:
            self.fail_with(shot, label, f"the web-address label shows no light text: only "
                                        f"{light} light pixels")
        # The whole address is shown: its last letter ends left of Image9.
        inked = [x for x in range(strip.width) for y in range(strip.height)
                 if strip.getpixel((x, y)) != background]
        last = max(inked, default=-1)
        if last >= LABEL1_OWN_RECT.right - LABEL_TEXT_SPARE:
            self.fail_with(shot, label, f"the web address runs to x = {last}, under or too near "
                                        f"{IMAGE9.name} at x = {LABEL1_OWN_RECT.right}: its end is "
                                        f"cut off")


def main():
    """test_x.py PROGRAM PICTURE_FOLDER [unittest arguments]"""
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM PICTURE_FOLDER [unittest arguments]")
    Form1Case.executable = os.path.abspath(sys.argv[1])
    Form1Case.picture_folder = os.path.abspath(sys.argv[2])
    for path, what in ((Form1Case.executable, "program"), (Form1Case.picture_folder, "folder")):
        if not os.path.exists(path):
            sys.exit(f"{sys.argv[0]}: the {what} {path} does not exist")
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
