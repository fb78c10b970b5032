"""What the Linux program's end-to-end tests share: one private session per
test class (through the Linux driver), the program started fresh for each
test, the shared window checks, and whole runs under strace.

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
from checks import DriverCase
from form1_layout import MODEL_BY_NAME
from linux_driver import LinuxDriver


class Form1Case(DriverCase):
    executable = None
    picture_folder = None
    style_metrics = None
    session_options = {}

    @classmethod
    def setUpClass(cls):
        if not cls.executable or not cls.picture_folder:
            raise unittest.SkipTest("give the program and the picture folder on the command line")
        cls.driver = LinuxDriver(cls.executable, cls.picture_folder,
                                 style_metrics=cls.style_metrics, **cls.session_options)
        super().setUpClass()
        cls.session = cls.driver.session

    @property
    def display(self):
        return self.session.display

    def picture(self, file_name):
        return self.driver.picture(file_name)

    @contextlib.contextmanager
    def running(self, arguments=(), env=None, prefix=()):
        """Starts the program, waits for its window and its first paint;
        ends the program, if it still runs, when the block is left."""
        with self.driver.start(arguments, env, prefix) as run:
            yield run.program, run.window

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
