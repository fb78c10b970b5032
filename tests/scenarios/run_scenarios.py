"""Plays the scenarios of table.py through one front end's driver.

    run_scenarios.py linux [--emulator=COMMAND] PROGRAM PICTURE_FOLDER [GROUP...]
    run_scenarios.py wine CONFIG [GROUP...]

GROUP is a test class below (FirstPaint, ClickSequences, KeySequences,
InertClicks, Closing, Arguments) or anything else unittest takes; a Wine run
needs a running session (tests/wine/wine_session.py start CONFIG). A Linux
program built for another processor runs under COMMAND, an emulator with its
options ("qemu-aarch64 -L /")."""

import shlex
import sys
import unittest

import table
import xharness
from checks import DriverCase
from form1_layout import CAPTION, CLIENT_HEIGHT, CLIENT_WIDTH, MODEL_BY_NAME


class ScenarioCase(DriverCase):
    def play(self, run, name, steps):
        """Plays the steps, checking the window after each."""
        for number, step in enumerate(steps, 1):
            label = f"{name} step {number} ({step})"
            if step.action == "click":
                run.click(*MODEL_BY_NAME[step.argument].button_rect.center())
            elif step.action == "keys":
                run.keys(*step.argument)
            else:
                self.click_changes_nothing(run, step, label)
            self.expect(run, label, lambda shot: self.assert_window_shows(shot, step.shown, label),
                        lambda shot: self.assert_buttons_drawn(shot, label))
            if step.focused and self.driver.sees_focus:
                focused, defaults = run.keyboard_state()
                self.assertEqual(focused, step.focused,
                                 f"{self.driver.name}: {label}: the keyboard focus is not on the "
                                 f"button of {step.focused}")
                self.assertEqual(defaults, [], f"{self.driver.name}: {label}: these buttons "
                                               f"became default push buttons")

    def click_changes_nothing(self, run, step, label):
        """Nothing is expected to change, so there is no state to wait for:
        each look waits for the program to be quiet. Where the window
        differs after the click, a second look tells a window still being
        repainted (it differs from both) and one that went back (a flicker)
        from a look the click really changed."""
        x, y = table.INERT_PLACES[step.argument]
        run.move_pointer(x, y)
        before = run.screenshot()
        run.click(x, y)
        after = run.screenshot()
        if xharness.count_differing(after, before) == 0:
            return
        again = run.screenshot()
        if xharness.count_differing(again, before) == 0:
            what = "changed the window for a moment and then went back (a flicker)"
        elif xharness.count_differing(again, after):
            what = "set the window repainting on and on"
        else:
            what = "changed the window"
        self.assert_same_window(after, before, label, f"a click {step.argument} {what}")

    def assert_closes(self, run, what):
        status, took = run.close(table.CLOSE_LIMIT_SECONDS)
        self.assertEqual(status, 0, f"{self.driver.name}: closing the window {what} ended the "
                                    f"program with status {status}; it wrote: {run.output()!r}")
        return took

    def play_rows(self, rows):
        for name, steps in rows.items():
            with self.subTest(name), self.driver.start() as run:
                self.play(run, name, steps)
                self.assert_closes(run, f"after {name}")


class FirstPaint(ScenarioCase):
    def test_caption_size_no_model_picture_buttons_and_decorations(self):
        with self.driver.start() as run:
            self.assertEqual(run.caption(), CAPTION)
            self.assertEqual(run.client_size(), (CLIENT_WIDTH, CLIENT_HEIGHT),
                             f"{self.driver.name}: the client area has the wrong size")
            shot = run.screenshot()
            self.assert_window_shows(shot, None, "first paint")
            self.assert_buttons_drawn(shot, "first paint")
            if self.driver.sees_focus:
                self.assertEqual(run.keyboard_state(), ("1200", []),
                                 "at start the focus is not on Command1, or a button is a default "
                                 "push button")


class ClickSequences(ScenarioCase):
    def test_sequences(self):
        self.play_rows(table.CLICK_SEQUENCES)


class KeySequences(ScenarioCase):
    def test_sequences(self):
        self.play_rows(table.KEY_SEQUENCES)


class InertClicks(ScenarioCase):
    def test_clicks_change_nothing(self):
        self.play_rows(table.INERT_CLICKS)


class Closing(ScenarioCase):
    def test_close_request_ends_with_status_0(self):
        for name, steps in table.CLOSING.items():
            with self.subTest(name), self.driver.start() as run:
                self.play(run, name, steps)
                took = self.assert_closes(run, name)
                print(f"{self.driver.name}: closed {name}: ended {took * 1000:.0f} ms after the "
                      "close request")


class Arguments(ScenarioCase):
    MOMENTS = ("at first paint", f"after a click on {table.ARGUMENTS_CLICK}")

    def screens(self, arguments, plain=None):
        """The window at first paint and after a click, each once it shows
        what it must; with `plain` (the same without arguments), once it is
        that, pixel for pixel, buttons and all."""
        with self.driver.start(arguments) as run:
            self.assertEqual((run.caption(), run.client_size()),
                             (CAPTION, (CLIENT_WIDTH, CLIENT_HEIGHT)),
                             f"{self.driver.name}: with arguments {arguments} the caption or "
                             "the client size differ")
            shots = []
            for number, (moment, shown) in enumerate(zip(self.MOMENTS,
                                                         (None, table.ARGUMENTS_CLICK))):
                if number:
                    run.click(*MODEL_BY_NAME[shown].button_rect.center())
                    run.move_pointer(*table.INERT_PLACES["on the black background"])
                label = f"arguments {moment}"
                checks = [lambda shot: self.assert_window_shows(shot, shown, label)]
                if plain:
                    checks.append(lambda shot: self.assert_same_window(
                        shot, plain[number], label,
                        f"with {' '.join(arguments)} the window differs {moment}"))
                shots.append(self.expect(run, label, *checks))
            self.assert_closes(run, f"started with {arguments}")
            return shots

    def test_arguments_change_nothing(self):
        self.screens(table.IGNORED_ARGUMENTS, self.screens([]))


def driver_from(argv):
    """The driver named on the command line, and the arguments left over."""
    if len(argv) >= 3 and argv[1] == "wine":
        from wine_driver import WineDriver
        return WineDriver(argv[2]), argv[3:]
    if len(argv) >= 2 and argv[1] == "linux":
        rest = argv[2:]
        emulator = []
        if rest and rest[0].startswith("--emulator="):
            emulator = shlex.split(rest.pop(0).split("=", 1)[1])
        if len(rest) >= 2:
            from linux_driver import LinuxDriver
            return LinuxDriver(rest[0], rest[1], emulator=emulator), rest[2:]
    sys.exit(__doc__)


def main():
    ScenarioCase.driver, rest = driver_from(sys.argv)
    unittest.main(module=__name__, argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
