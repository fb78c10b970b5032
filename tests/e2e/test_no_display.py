"""Started where no display can be opened, the program says so in one line
and ends with status 1, never with a crash or a core dump."""

import os
import tempfile
import unittest

import xharness
from form1_case import Form1Case, main
from form1_layout import PROGRAM_NAME

MESSAGE_START = f"{PROGRAM_NAME}: cannot open a display:"
# Failing to connect is immediate; this only bounds a hang.
EXIT_LIMIT_SECONDS = 10.0


def free_display_number():
    """A display number no X server on this machine uses."""
    for number in range(4000, 5000):
        if not any(os.path.exists(path) for path in (f"/tmp/.X{number}-lock",
                                                     f"/tmp/.X11-unix/X{number}")):
            return number
    raise unittest.SkipTest("no free display number between 4000 and 4999")


class NoDisplay(Form1Case):
    @classmethod
    def setUpClass(cls):
        if not cls.executable:
            raise unittest.SkipTest("give the program on the command line")

    @classmethod
    def tearDownClass(cls):
        pass

    def environment(self, display, extra=None):
        # A desktop session's variables, but no display (or a useless one).
        runtime = tempfile.TemporaryDirectory(prefix="e2e-runtime-")
        self.addCleanup(runtime.cleanup)
        home = tempfile.TemporaryDirectory(prefix="e2e-home-")
        self.addCleanup(home.cleanup)
        os.chmod(runtime.name, 0o700)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": home.name, "LANG": "C.UTF-8",
               "XDG_RUNTIME_DIR": runtime.name}
        env.update({name: os.environ[name] for name in xharness.PASSED_THROUGH
                    if name in os.environ})
        if display is not None:
            env["DISPLAY"] = display
        env.update(extra or {})
        return env

    def test_message_and_status_1(self):
        # Each row: DISPLAY (or None), and further variables. Qt's Wayland
        # platform (Debian's qt6-wayland) finds no compositor in the fresh
        # runtime folder.
        wayland = {"QT_QPA_PLATFORM": "wayland"}
        cases = {
            "DISPLAY unset": (None, {}),
            "DISPLAY=:ninety-nine": (":ninety-nine", {}),
            "DISPLAY names a display with no server": (f":{free_display_number()}", {}),
            "Wayland, no compositor": (None, wayland),
            "Wayland, WAYLAND_DISPLAY names no compositor": (
                None, {**wayland, "WAYLAND_DISPLAY": "wayland-no-compositor"}),
        }
        for name, (display, extra) in cases.items():
            with self.subTest(name):
                program = xharness.launch([self.executable], self.environment(display, extra))
                self.addCleanup(program.close)
                status = program.wait(EXIT_LIMIT_SECONDS)
                lines = program.stderr.splitlines()
                self.assertEqual(status, 1, f"the program ended with "
                                            f"{xharness.describe_status(status)}, not status 1; "
                                            f"it wrote: {program.stderr!r}")
                self.assertEqual(len(lines), 1, f"one line of message expected, got {lines!r}")
                self.assertTrue(lines[0].startswith(MESSAGE_START),
                                f"the message does not start with {MESSAGE_START!r}: {lines[0]!r}")
                self.assertGreater(len(lines[0]), len(MESSAGE_START) + 1,
                                   "the message gives no reason")
                self.assertEqual(program.stdout, "", "the program wrote to standard output")


if __name__ == "__main__":
    main()
