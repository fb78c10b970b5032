"""Form1 as a screen reader meets it, in a private session with its own
accessibility bus (AT-SPI).

  AccessibleTree  walks the tree as any screen reader does: the window is a
                  frame named by its caption, each element has its role and
                  words, each button controls its own picture, and a click
                  makes the announcement of the board appear.
  OrcaSpeech      runs Orca itself and reads what it speaks (its debug log):
                  the caption, the focused button, and after Space or a
                  click the board now shown.

Needs at-spi2-core, gir1.2-atspi-2.0 and python3-gi; OrcaSpeech needs orca.
"""

import errno
import fcntl
import os
import re
import shutil
import subprocess
import sys
import time
import warnings

import xharness
from form1_case import Form1Case, main
from form1_layout import (ANNOUNCEMENT, CAPTION, MODEL_BY_NAME, MODELS, PROGRAM_NAME,
                          ScreenReaderTexts)

# Qt starts its accessibility bridge once the desktop says a screen reader
# is on; these are that setting (org.a11y.Status) on the session bus.
A11Y_BUS = "org.a11y.Bus"
A11Y_PATH = "/org/a11y/bus"
A11Y_STATUS = "org.a11y.Status"


def connect_session_bus(address):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ImportWarning)
        from gi.repository import Gio
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def turn_screen_reader_on(address):
    """What a desktop does when the user turns its screen reader on."""
    bus = connect_session_bus(address)
    from gi.repository import Gio, GLib
    for setting in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync(A11Y_BUS, A11Y_PATH, "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", (A11Y_STATUS, setting, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, int(xharness.DEFAULT_TIMEOUT * 1000), None)
    bus.close_sync(None)


class AccessibleTree(Form1Case):
    """One session for the class; the test process is the screen reader."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # libatspi finds the accessibility bus through the session bus of
        # the environment it starts in: the private session's.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = cls.session.bus.address
        os.environ["XDG_RUNTIME_DIR"] = cls.session.runtime_dir
        os.environ["DISPLAY"] = cls.session.server.name
        turn_screen_reader_on(cls.session.bus.address)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)  # PyGObject's importer
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
        cls.Atspi = Atspi
        cls.context = GLib.MainContext.default()
        Atspi.init()
        cls.heard = []
        cls.listener = Atspi.EventListener.new(lambda event: cls.heard.append(
            (event.type, event.detail1, event.source.get_role(), event.source.get_name())))
        cls.listener.register("object:state-changed:showing")

    @classmethod
    def tearDownClass(cls):
        cls.listener.deregister("object:state-changed:showing")
        super().tearDownClass()

    def pump(self, seconds=0.0, until=None, what="the screen reader's wait"):
        deadline = time.monotonic() + (seconds or xharness.DEFAULT_TIMEOUT)
        while time.monotonic() < deadline:
            while self.context.iteration(False):
                pass
            if until is not None and until():
                return
            time.sleep(xharness.POLL_INTERVAL)
        if until is not None:
            self.fail(f"{what} did not end within {seconds or xharness.DEFAULT_TIMEOUT:g} s")

    def program_frame(self):
        """The program's one top-level object, once it has joined the bus."""
        found = []

        def joined():
            desktop = self.Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                application = desktop.get_child_at_index(index)
                if application and application.get_name() == PROGRAM_NAME:
                    if application.get_child_count() > 0:
                        found.append(application.get_child_at_index(0))
                        return True
            return False

        self.pump(until=joined, what=f"{PROGRAM_NAME} joining the accessibility bus")
        return found[0]

    def children(self, frame):
        return [frame.get_child_at_index(index) for index in range(frame.get_child_count())]

    def by_role(self, frame, role):
        return [child for child in self.children(frame) if child.get_role() == role]

    def test_frame_elements_and_relations(self):
        Role = self.Atspi.Role
        texts = ScreenReaderTexts(self.picture_folder)
        with self.running():
            frame = self.program_frame()
            with self.subTest("the window is a frame named by its caption"):
                self.assertEqual((frame.get_role(), frame.get_name()), (Role.FRAME, CAPTION))
            images = {image.get_name(): image for image in self.by_role(frame, Role.IMAGE)}
            self.assertEqual(sorted(images), sorted(texts.names.values()),
                             "the pictures' names as a screen reader reads them")
            for picture, name in texts.names.items():
                with self.subTest(f"{picture} says what it shows"):
                    fault = texts.description_fault(picture, images[name].get_description())
                    self.assertIsNone(fault, fault)
            with self.subTest("no picture is named with a bundled word"):
                self.assertEqual(texts.bundled_words_in(" ".join(images)), [])
            buttons = self.by_role(frame, Role.PUSH_BUTTON)
            self.assertEqual([b.get_name() for b in buttons], [m.model for m in MODELS],
                             "the buttons' names, in tab order")
            for button, model in zip(buttons, MODELS):
                with self.subTest(f"{model.button} controls {model.picture}"):
                    targets = [
                        relation.get_target(index).get_name()
                        for relation in button.get_relation_set()
                        if relation.get_relation_type() == self.Atspi.RelationType.CONTROLLER_FOR
                        for index in range(relation.get_n_targets())]
                    self.assertEqual(targets, [texts.names[model.picture]])
            labels = self.by_role(frame, Role.LABEL)
            with self.subTest("the label is named by its address, without its leading space"):
                self.assertEqual(len(labels), 1)
                name = labels[0].get_name()
                self.assertTrue(name and name == name.strip(), f"the label's name is {name!r}")

    def test_a_click_or_space_makes_the_announcement_appear(self):
        Role = self.Atspi.Role
        with self.running() as (_, window):
            self.program_frame()
            for step, action, model in (("Space on 1200", "space", "1200"),
                                        ("a click on 6300", "click", "6300"),
                                        ("a second click on 6300", "click", "6300")):
                with self.subTest(step):
                    self.heard.clear()
                    if action == "space":
                        xharness.focus(window)
                        xharness.press_keys(window, "space")
                    else:
                        self.click_model(window, model)
                    expected = ANNOUNCEMENT.format(model=model)
                    self.pump(until=lambda: any(
                        role == Role.NOTIFICATION and shown and name == expected
                        for _, shown, role, name in self.heard),
                        what=f"the announcement {expected!r} after {step} (heard {self.heard})")


# Orca's own record of what it speaks, one line per utterance. Orca's
# --debug-file is written in blocks, so the last words would show only when
# Orca ends; the same Orca is started with its record written line by line.
# (Not --replace either: that ends every other Orca of this user.)
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?$", re.MULTILINE)
ORCA = shutil.which("orca") or "/usr/bin/orca"
# Orca is a Python program of the system's Python, which runs these tests too.
ORCA_PYTHON = sys.executable
RUN_ORCA = ("import runpy, sys\n"
            "import orca.debug as debug\n"
            "debug.debugLevel = debug.LEVEL_INFO\n"
            "debug.debugFile = open(sys.argv[1], 'w', buffering=1)\n"
            f"sys.argv = [{ORCA!r}]\n"
            f"runpy.run_path({ORCA!r}, run_name='__main__')\n")


ORCA_BUSY = "not run: another Orca of this user is running, and Orca runs once per user"
# Orca looks for another Orca of its user once it has read its settings, and
# refuses to run beside one: two started at the same moment both refuse. The
# suites of one user (several build trees or clones at once) therefore take
# turns, through this lock, from before the look until their Orca has ended.
ORCA_LOCK = f"/tmp/{PROGRAM_NAME}-tests-orca-{os.getuid()}.lock"
# Within one suite CTest runs one Orca test at a time; a turn is one test.
ORCA_LOCK_WAIT = 4 * xharness.DEFAULT_TIMEOUT


def spoken_forms(expected):
    """What Orca may say for `expected`: one line, or a tuple of the forms
    Orca's versions say it in; without the surrounding spaces."""
    return {form.strip() for form in ((expected,) if isinstance(expected, str) else expected)}


class OrcaTurn:
    """This suite's turn to run Orca, among every suite of this user."""

    def __init__(self, path=ORCA_LOCK, wait=ORCA_LOCK_WAIT):
        try:
            self.fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
        except OSError as failure:
            raise xharness.HarnessError(f"cannot open the lock that lets one Orca test run at a "
                                        f"time, {path}: {failure.strerror}") from None
        try:
            if os.fstat(self.fd).st_uid != os.getuid():
                raise xharness.HarnessError(f"the lock that lets one Orca test run at a time, {path}, "
                                            f"belongs to another user: remove it")
            self._take(path, wait)
        except BaseException:
            os.close(self.fd)
            raise
        os.ftruncate(self.fd, 0)
        os.pwrite(self.fd, f"{os.getpid()}\n".encode(), 0)

    def _take(self, path, wait):
        deadline = time.monotonic() + wait
        while True:
            try:
                fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return
            except OSError as failure:
                if failure.errno not in (errno.EAGAIN, errno.EACCES):
                    raise xharness.HarnessError(f"cannot take the lock {path}: {failure.strerror}") from None
            if time.monotonic() > deadline:
                holder = os.pread(self.fd, 32, 0).decode(errors="replace").strip() or "unknown"
                raise xharness.HarnessError(
                    f"another suite's Orca test (process {holder}) has held {path} for over "
                    f"{wait:g} s; only one Orca runs per user")
            time.sleep(xharness.POLL_INTERVAL)

    def close(self):
        os.close(self.fd)  # ends the lock


def refused_beside_another(orca):
    """Orca ended as it does when it finds another Orca of its user."""
    return orca.status == 1 and "--replace" in orca.stdout


def another_orca_running():
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          stdout=subprocess.DEVNULL, check=False).returncode == 0


class OrcaSpeech(Form1Case):
    def setUp(self):
        if not os.path.exists(ORCA):
            self.fail("Orca is not installed: install the orca package (scripts/install-deps test)")
        # Orca refuses to start while another Orca of the same user runs; the
        # test is then reported as skipped (CTest matches the phrase), not passed.
        turn = OrcaTurn()
        self.addCleanup(turn.close)
        if another_orca_running():
            print(ORCA_BUSY)
            self.skipTest(ORCA_BUSY)
        self.log = os.path.join(self.session.home, "orca-debug.log")
        self.orca = xharness.launch([ORCA_PYTHON, "-c", RUN_ORCA, self.log], self.session.env())
        self.addCleanup(self.orca.close)
        try:
            self.wait_for_speech("Screen reader on.")
        except self.failureException:
            # An Orca not started by a suite (the desktop's own, say) may have
            # started between the look above and this one's start.
            if not self.orca.running() and refused_beside_another(self.orca):
                print(ORCA_BUSY)
                self.skipTest(ORCA_BUSY)
            raise

    def spoken(self):
        try:
            with open(self.log, errors="replace") as log:
                return SPEECH_LINE.findall(log.read())
        except FileNotFoundError:
            return []

    def log_tail(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()[-1500:]
        except FileNotFoundError:
            return "(no log)"

    def wait_for_speech(self, *expected, since=0):
        """Waits until Orca has said each of `expected`, in that order, after
        its first `since` utterances; returns everything it said."""
        before = since
        deadline = time.monotonic() + xharness.DEFAULT_TIMEOUT
        while True:
            said = self.spoken()
            remaining = list(expected)
            for line in said[before:]:
                if remaining and line.strip() in spoken_forms(remaining[0]):
                    remaining.pop(0)
            if not remaining:
                return said
            wanted = " or ".join(map(repr, sorted(spoken_forms(remaining[0]))))
            if not self.orca.running():
                self.fail(f"Orca ended ({xharness.describe_status(self.orca.status)}) before it "
                          f"said {wanted}; it printed {self.orca.stdout.strip()[-1000:]!r}, "
                          f"wrote {self.orca.stderr.strip()[-2000:]!r}"
                          f" and its log ends {self.log_tail()!r}")
            if time.monotonic() > deadline:
                self.fail(f"Orca did not say {wanted} within "
                          f"{xharness.DEFAULT_TIMEOUT:g} s; it said {said[before:]!r}")
            time.sleep(xharness.POLL_INTERVAL)

    def test_orca_speaks_the_board_shown(self):
        texts = ScreenReaderTexts(self.picture_folder)
        with self.running() as (_, window):
            xharness.focus(window)
            # Orca 43 (Debian 12) ends the frame's line with a full stop and
            # says "push button"; Orca 48 (Debian 13) says "frame" and "button".
            self.wait_for_speech((f"{CAPTION} frame.", f"{CAPTION} frame"), ("1200 push button.", "1200 button."))
            for step, model in (("space", "1200"), ("click", "6300")):
                since = len(self.spoken())
                announcement = ANNOUNCEMENT.format(model=model)
                if step == "space":
                    xharness.press_keys(window, "space")
                    said = self.wait_for_speech("space", since=since)
                    since = next(at for at in range(since, len(said)) if said[at].strip() == "space") + 1
                else:
                    # The click also moves the focus; whether Orca speaks
                    # the button before the notification is its own choice.
                    self.click_model(window, model)
                # The description follows the notification, unless the
                # notification has said it all: Orca leaves out a description
                # that its name already holds, as for a board its folder does
                # not describe.
                picture = MODEL_BY_NAME[model].picture
                described = texts.description(picture) not in announcement
                spoken = self.wait_for_notification(announcement, described, since)
                if described:
                    fault = texts.description_fault(picture, spoken, spoken=True)
                    self.assertIsNone(fault, f"after the notification {announcement!r} Orca said {spoken!r}: "
                                             f"{fault}")

    def wait_for_notification(self, announcement, described, since):
        """Waits for Orca to speak the notification `announcement` (and, if
        `described`, a description after it) after its first `since`
        utterances; returns the description it said. Orca 43 (Debian 12)
        says "notification <name>." and the description as the next
        utterance; Orca 48 (Debian 13) says "notification", then the name
        and the description as one."""
        deadline = time.monotonic() + xharness.DEFAULT_TIMEOUT
        while True:
            said = self.spoken()[since:]
            for at, line in enumerate(said):
                following = said[at + 1].strip() if at + 1 < len(said) else None
                if line.strip() == f"notification {announcement}." and (following is not None or not described):
                    return following or ""
                if line.strip() == "notification" and following and following.startswith(announcement):
                    return following[len(announcement):].strip()
            if time.monotonic() > deadline:
                self.fail(f"Orca did not speak the notification {announcement!r}"
                          f"{' and a description after it' if described else ''} within "
                          f"{xharness.DEFAULT_TIMEOUT:g} s; it said {said!r}")
            time.sleep(xharness.POLL_INTERVAL)


if __name__ == "__main__":
    main()
