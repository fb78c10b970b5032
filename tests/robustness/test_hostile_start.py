"""Starting the program with whatever a command line or a user's environment
may hold. Each start shows exactly the first screenshot of a plain start and
closes with status 0, or, where the environment makes a window impossible,
ends at once with a message that says so; none crashes.

Run as:  test_hostile_start.py PROGRAM PICTURE_FOLDER [Arguments|Environment]

Run by root, it runs itself as the unprivileged user nobody, as a desktop
user is: for root no folder is read-only, and the cases below would prove
nothing."""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile

import xharness
from form1_case import Form1Case, main
from form1_layout import CAPTION

REFUSAL_LIMIT_SECONDS = 10.0
# A refusal must say why no window opened.
REFUSAL_WORDS = ("display", "platform plugin")
UNPRIVILEGED_USER = "nobody"
# Where the pointer rests, outside the window, so that no button is hovered.
POINTER_PARK = (1270, 1010)


def stylesheet(place):
    """A style sheet that would turn the window red, were it read."""
    path = os.path.join(place, "red.qss")
    with open(path, "w") as sheet:
        sheet.write("* { background: red; color: yellow; }\n")
    return path


# Each row: the argument vector after the program's path, or a function of a
# scratch folder that returns it. The program takes no arguments: none of
# these may change what it shows.
ARGUMENTS = {
    "-reverse": ["-reverse"],
    "-style windows": ["-style", "windows"],
    "-style=fusion": ["-style=fusion"],
    "-stylesheet of a red sheet": lambda place: ["-stylesheet", stylesheet(place)],
    "-platform offscreen": ["-platform", "offscreen"],
    "-platform vnc": ["-platform", "vnc"],
    "-platformtheme": ["-platformtheme", "gtk3"],
    "-plugin": ["-plugin", "evdevmouse"],
    "-display of no server": ["-display", ":12345"],
    "-geometry": ["-geometry", "320x200+50+50"],
    "-qwindowgeometry": ["-qwindowgeometry", "320x200+50+50"],
    "-qwindowtitle": ["-qwindowtitle", "Another title"],
    "-session": ["-session", "1234567890abcdef_1"],
    "-nograb -dograb -sync": ["-nograb", "-dograb", "-sync"],
    "-widgetcount": ["-widgetcount"],
    "-qmljsdebugger": ["-qmljsdebugger=port:3768,block"],
    "--help": ["--help"],
    "-h": ["-h"],
    "--version": ["--version"],
    "-- then an option": ["--", "-reverse"],
    "empty argument": [""],
    "control characters": ["\x1b[31m", "a\tb\nc", "\x7f"],
    "100,000-character argument": ["A" * 100_000],
    "invalid UTF-8": [b"\xff\xfe\xfd", b"caf\xe9", b"\xc3\x28", b"\xed\xa0\x80"],
    "5000 arguments": ["-reverse", "-style", "windows", "x"] * 1250,
}
# Rows with another argv[0] than the program's path.
ARGV0 = {
    "empty argv[0]": "",
    "another argv[0]": "not-this-program",
}

# Locales the tests compile for themselves (glibc's LOCPATH), as a user has
# them installed: (source locale, character set).
LOCALES = {
    "fr_FR.UTF-8": ("fr_FR", "UTF-8"),
    "de_DE.UTF-8": ("de_DE", "UTF-8"),
    "ar_EG.UTF-8": ("ar_EG", "UTF-8"),
    "fr_FR.ISO-8859-1": ("fr_FR", "ISO-8859-1"),
}


def made(place, name, mode):
    path = os.path.join(place, name)
    os.mkdir(path)
    os.chmod(path, mode)
    return path


def full_stacks_under_sanitizer():
    """Under the sanitizer run, AddressSanitizer's slower unwinder for
    allocations: Qt's libraries keep no frame pointers, so only it names
    the Qt function behind a block Qt leaks, by which tests/sanitizer/lsan.supp
    knows it (Qt 6.8's xcb fallback after the Wayland plugin failed)."""
    options = os.environ.get("ASAN_OPTIONS")
    return {"ASAN_OPTIONS": options + ":fast_unwind_on_malloc=0"} if options else {}


def missing(place, name):
    return os.path.join(place, name, "never-made")


READ_ONLY = 0o555
RIGHT_RUNTIME = 0o700
LOOSE_RUNTIME = 0o755

# Each row: a function of a scratch folder that returns (variables to set,
# variables to unset). What a user may really have: other locales, toolkit
# settings, missing or read-only home and XDG folders.
ENVIRONMENTS = {
    "LANG=fr_FR.UTF-8": lambda p: ({"LANG": "fr_FR.UTF-8"}, ()),
    "LC_ALL=fr_FR.UTF-8": lambda p: ({"LC_ALL": "fr_FR.UTF-8"}, ()),
    "LANG=de_DE.UTF-8": lambda p: ({"LANG": "de_DE.UTF-8"}, ()),
    "LANG=ar_EG.UTF-8 (right to left)": lambda p: ({"LANG": "ar_EG.UTF-8"}, ()),
    "LC_ALL=fr_FR.ISO-8859-1 (not UTF-8)": lambda p: ({"LC_ALL": "fr_FR.ISO-8859-1"}, ()),
    "LANGUAGE=fr:de with LANG=fr_FR.UTF-8": lambda p: ({"LANGUAGE": "fr:de",
                                                        "LANG": "fr_FR.UTF-8"}, ()),
    "LANG=C": lambda p: ({"LANG": "C"}, ()),
    "LC_ALL=POSIX": lambda p: ({"LC_ALL": "POSIX"}, ()),
    "LANG of a locale not installed": lambda p: ({"LANG": "xx_YY.UTF-8"}, ()),
    "no locale variables": lambda p: ({}, ("LANG", "LC_ALL", "LANGUAGE")),
    "QT_SCALE_FACTOR=1": lambda p: ({"QT_SCALE_FACTOR": "1"}, ()),
    "QT_QPA_PLATFORM=xcb": lambda p: ({"QT_QPA_PLATFORM": "xcb"}, ()),
    "QT_QPA_PLATFORM=wayland;xcb": lambda p: ({"QT_QPA_PLATFORM": "wayland;xcb", **full_stacks_under_sanitizer()},
                                              ()),
    "QT_STYLE_OVERRIDE of a style not installed": lambda p: ({"QT_STYLE_OVERRIDE": "kvantum"}, ()),
    "HOME read-only": lambda p: ({"HOME": made(p, "home", READ_ONLY)}, ()),
    "HOME missing": lambda p: ({"HOME": missing(p, "home")}, ()),
    "HOME not writable (/)": lambda p: ({"HOME": "/"}, ()),
    "HOME unset": lambda p: ({}, ("HOME",)),
    "XDG_CONFIG_HOME read-only": lambda p: ({"XDG_CONFIG_HOME": made(p, "config", READ_ONLY)}, ()),
    "XDG_CONFIG_HOME missing": lambda p: ({"XDG_CONFIG_HOME": missing(p, "config")}, ()),
    "XDG_CACHE_HOME read-only": lambda p: ({"XDG_CACHE_HOME": made(p, "cache", READ_ONLY)}, ()),
    "XDG_CACHE_HOME missing": lambda p: ({"XDG_CACHE_HOME": missing(p, "cache")}, ()),
    "XDG_DATA_HOME missing": lambda p: ({"XDG_DATA_HOME": missing(p, "data")}, ()),
    "XDG_RUNTIME_DIR read-only": lambda p: ({"XDG_RUNTIME_DIR": made(p, "run", READ_ONLY)}, ()),
    "XDG_RUNTIME_DIR missing": lambda p: ({"XDG_RUNTIME_DIR": missing(p, "run")}, ()),
    "XDG_RUNTIME_DIR open to all (0755)": lambda p: (
        {"XDG_RUNTIME_DIR": made(p, "run", LOOSE_RUNTIME)}, ()),
    "XDG_RUNTIME_DIR unset": lambda p: ({}, ("XDG_RUNTIME_DIR",)),
    "home and every XDG folder read-only": lambda p: (
        {"HOME": made(p, "home", READ_ONLY), "XDG_CONFIG_HOME": made(p, "config", READ_ONLY),
         "XDG_CACHE_HOME": made(p, "cache", READ_ONLY), "XDG_DATA_HOME": made(p, "data", READ_ONLY),
         "XDG_RUNTIME_DIR": made(p, "run", READ_ONLY)}, ()),
}

# The rows about folders the user may not write to, which root may write to
# all the same: run as root, they would test nothing.
UNWRITABLE_ROWS = {name for name in ENVIRONMENTS if "read-only" in name or "not writable" in name}

# Environments in which no window can open: the program must say so and end.
REFUSALS = {
    "DISPLAY unset": lambda p: ({}, ("DISPLAY",)),
    "DISPLAY of no server": lambda p: ({"DISPLAY": ":12345"}, ()),
    "DISPLAY malformed": lambda p: ({"DISPLAY": "::not a display"}, ()),
    "QT_QPA_PLATFORM=wayland with no compositor": lambda p: ({"QT_QPA_PLATFORM": "wayland"}, ()),
}


def running_as():
    return pwd.getpwuid(os.geteuid()).pw_name


class HostileStart(Form1Case):
    """What each start is compared with: the first screenshot of a plain
    start in the same session."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = tempfile.mkdtemp(prefix="hostile-start-")
        xharness.xdotool(cls.session.server.name, "mousemove", *POINTER_PARK)

    @classmethod
    def tearDownClass(cls):
        for folder, _, _ in os.walk(cls.scratch):
            os.chmod(folder, RIGHT_RUNTIME)
        shutil.rmtree(cls.scratch, ignore_errors=True)
        super().tearDownClass()

    def place(self):
        return tempfile.mkdtemp(dir=self.scratch)

    def reference(self):
        if not hasattr(type(self), "_reference"):
            type(self)._reference = self.first_screen(self.session.env())
        return type(self)._reference

    def first_screen(self, env, argv=None, argv0=None):
        """Starts the program, grabs its first screen, closes it and checks
        that it ended with status 0."""
        argv = [self.executable, *(argv or ())]
        if argv0 is not None:
            # bash's exec -a gives the program any argv[0], the empty one included.
            argv = ["/bin/bash", "-c", 'exec -a "$0" "$@"', argv0, *argv]
        with xharness.running(self.display, argv, env, CAPTION) as (program, window):
            shot = xharness.settle(window)
            xharness.request_close(window)
            status = program.wait(REFUSAL_LIMIT_SECONDS)
            self.assertEqual(status, 0, f"closing the window ended the program with "
                                        f"{xharness.describe_status(status)}; it wrote "
                                        f"{program.stderr.strip()!r}")
            return shot

    def assert_same_first_screen(self, name, env, argv=None, argv0=None):
        shot = self.first_screen(env, argv, argv0)
        expected = self.reference()
        fault = xharness.compare_region(shot, xharness.Rect(0, 0, *expected.size), expected)
        if fault:
            self.fail_with(shot, f"hostile {name}", f"started with {name} the window differs "
                                                    f"from a plain start: {fault}")


class Arguments(HostileStart):
    def test_arguments_change_nothing(self):
        for name, argv in ARGUMENTS.items():
            with self.subTest(name):
                if callable(argv):
                    argv = argv(self.place())
                self.assert_same_first_screen(name, self.session.env(), argv)
        for name, argv0 in ARGV0.items():
            with self.subTest(name):
                self.assert_same_first_screen(name, self.session.env(), argv0=argv0)
        print(f"argument vectors tried: {len(ARGUMENTS) + len(ARGV0)}, as {running_as()}")


class Environment(HostileStart):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.locales = os.path.join(cls.scratch, "locales")
        os.mkdir(cls.locales)
        for name, (source, charset) in LOCALES.items():
            done = subprocess.run(["localedef", "-i", source, "-f", charset,
                                   os.path.join(cls.locales, name)],
                                  capture_output=True, text=True)
            if done.returncode not in (0, 1):  # 1: compiled, with warnings
                raise RuntimeError(f"cannot compile the locale {name} for the test (localedef "
                                   f"status {done.returncode}: {done.stderr.strip()}); install "
                                   "Debian's locales package (scripts/install-deps test)")

    def env(self, row):
        changes, unset = row(self.place())
        env = self.session.env({"LOCPATH": self.locales, **changes}, unset)
        return env

    def test_user_environments_change_nothing(self):
        skipped = 0
        for name, row in ENVIRONMENTS.items():
            with self.subTest(name):
                if name in UNWRITABLE_ROWS and os.geteuid() == 0:
                    skipped += 1
                    self.skipTest(f"run as root, for whom no folder is read-only, since "
                                  f"{UNPRIVILEGED_USER} cannot reach the build tree")
                self.assert_same_first_screen(name, self.env(row))
        print(f"environments tried: {len(ENVIRONMENTS) - skipped} that show the window, as "
              f"{running_as()}; {skipped} skipped")

    def test_no_window_possible_is_said_and_ends(self):
        for name, row in REFUSALS.items():
            with self.subTest(name):
                program = xharness.launch([self.executable], self.env(row))
                try:
                    status = program.wait(REFUSAL_LIMIT_SECONDS)
                    said = program.stderr.strip()
                finally:
                    program.close()
                self.assertGreater(status, 0, f"with {name} the program gave "
                                              f"{xharness.describe_status(status)}, not a "
                                              f"failure status; it wrote {said!r}")
                self.assertTrue(any(word in said.lower() for word in REFUSAL_WORDS),
                                f"with {name} the program did not say why no window opened; "
                                f"it wrote {said!r}")
                print(f"{name}: {xharness.describe_status(status)}, {said.splitlines()[-1]!r}")
        print(f"environments tried: {len(REFUSALS)} where no window can open")


def as_unprivileged_user():
    """Runs this file again as an ordinary user when started by root; returns
    only when that is not needed or not possible."""
    if os.geteuid() != 0 or os.environ.get("VARO_HOSTILE_AS_USER"):
        return
    user = pwd.getpwnam(UNPRIVILEGED_USER)
    setpriv = shutil.which("setpriv")
    program, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    drop = [setpriv, f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
    reachable = setpriv and subprocess.run(
        [*drop, "test", "-x", program, "-a", "-r", folder, "-a", "-r", __file__, "-a", "-r",
         xharness.__file__]).returncode == 0
    if not reachable:
        print(f"note: running as root, since {UNPRIVILEGED_USER} cannot reach {program}; "
              f"the {len(UNWRITABLE_ROWS)} rows of folders a user cannot write to are skipped, "
              "since no folder is read-only for root", file=sys.stderr)
        return
    # Screenshots of a failure go where that user may write.
    env = dict(os.environ, VARO_HOSTILE_AS_USER="1", HOME="/tmp", TMPDIR="/tmp",
               E2E_ARTIFACTS=os.path.join(tempfile.gettempdir(), "hostile-start-screenshots"))
    done = subprocess.run([*drop, sys.executable, os.path.abspath(__file__), program, folder,
                           *sys.argv[3:]], env=env)
    sys.exit(done.returncode if done.returncode >= 0 else 128 - done.returncode)


if __name__ == "__main__":
    as_unprivileged_user()
    main()
