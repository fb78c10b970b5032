#!/usr/bin/python3
"""Form1 in a real X server: what the user sees at start, after clicks and
key presses, and how the window closes."""

import time

import xharness
from form1_case import Form1Case, main
from form1_layout import (CAPTION, CLIENT_HEIGHT, CLIENT_WIDTH, IMAGE9, IMAGE10, LABEL1_RECT,
                          MODEL_BY_NAME)

# Closing must end the program at once; this only bounds a hang.
CLOSE_LIMIT_SECONDS = 5.0

# Each step: (action, argument, model shown afterwards or None).
#   click  the model whose button is clicked with the mouse
#   keys   key names typed into the window, which has the focus
#   focus  give the window the keyboard focus, as a window manager does
SEQUENCES = {
    "1200 then E65": [("click", "1200", "1200"), ("click", "E65", "E65")],
    "same button twice": [("click", "6111", "6111"), ("click", "6111", "6111")],
    "all eight in a shuffled order": [
        ("click", model, model)
        for model in ("2660", "E65", "1200", "5200", "1650", "6300", "2630", "6111")
    ],
    "Tab to 6300 then Space": [("focus", None, None), ("keys", ["Tab"] * 5, None),
                               ("keys", ["space"], "6300")],
    "Space alone shows 1200": [("focus", None, None), ("keys", ["space"], "1200")],
    "Shift+Tab from 1200 wraps to E65": [("focus", None, None), ("keys", ["shift+Tab"], None),
                                         ("keys", ["space"], "E65")],
    "click 2630, Tab, Space shows 2660": [("click", "2630", "2630"), ("focus", None, "2630"),
                                          ("keys", ["Tab"], "2630"), ("keys", ["space"], "2660")],
    "keyboard alone through all eight": [("focus", None, None), ("keys", ["space"], "1200")] + [
        ("keys", ["Tab", "space"], model)
        for model in ("1650", "2630", "2660", "6111", "6300", "5200", "E65")
    ],
}

# Each row: a model shown first (or None), then a point the user clicks.
INERT_CLICKS = {
    "on the shown picture": ("6300", MODEL_BY_NAME["6300"].picture_rect.center()),
    "on the label": ("1200", LABEL1_RECT.center()),
    "on the black background": ("1200", (900, 650)),
    "on the photo": (None, IMAGE9.rect.center()),
    "on the banner": ("E65", IMAGE10.rect.center()),
    "where a hidden picture lies": (None, MODEL_BY_NAME["1200"].picture_rect.center()),
}

HOSTILE_ARGUMENTS = ["-reverse", "-style", "windows", "-platform", "offscreen", "--help", "x"]


class FirstPaint(Form1Case):
    def test_caption_and_client_size(self):
        with self.running() as (_, window):
            self.assertEqual(xharness.window_title(window), CAPTION)
            area = xharness.client_geometry(window)
            self.assertEqual((area.width, area.height), (CLIENT_WIDTH, CLIENT_HEIGHT),
                             "the client area has the wrong size")

    def test_no_model_picture_buttons_and_decorations_drawn(self):
        with self.running() as (_, window):
            shot = xharness.grab(window)
            self.assert_window_shows(shot, None, "first paint")
            self.assert_buttons_drawn(shot, "first paint")


class ClickSequences(Form1Case):
    def test_sequences(self):
        for name, steps in SEQUENCES.items():
            with self.subTest(name), self.running() as (_, window):
                for number, (action, argument, shown) in enumerate(steps, 1):
                    if action == "click":
                        self.click_model(window, argument)
                    elif action == "keys":
                        xharness.press_keys(window, *argument)
                    else:
                        xharness.focus(window)
                    shot = xharness.settle(window)
                    self.assert_window_shows(shot, shown, f"{name} step {number}")
                    self.assert_buttons_drawn(shot, f"{name} step {number}")


class InertClicks(Form1Case):
    def test_click_changes_nothing(self):
        for name, (first, (x, y)) in INERT_CLICKS.items():
            with self.subTest(name), self.running() as (_, window):
                if first:
                    self.click_model(window, first)
                # The pointer goes there first, so that only the click
                # itself could change what is shown.
                xharness.move_pointer(window, x, y)
                before = xharness.settle(window)
                xharness.click(window, x, y)
                after = xharness.settle(window)
                fault = xharness.compare_region(after, xharness.Rect(0, 0, *before.size), before)
                if fault:
                    self.fail_with(after, f"click {name}",
                                   f"a click {name} changed the window: {fault}")
                self.assert_window_shows(after, first, f"click {name}")


class Closing(Form1Case):
    def test_close_request_ends_with_status_0(self):
        for name, clicks in {"before any click": [], "after clicks": ["6300", "E65"]}.items():
            with self.subTest(name), self.running() as (program, window):
                for model in clicks:
                    self.click_model(window, model)
                xharness.settle(window)
                asked = time.monotonic()
                xharness.request_close(window)
                status = program.wait(CLOSE_LIMIT_SECONDS)
                took = time.monotonic() - asked
                self.assertEqual(status, 0, f"closing the window gave "
                                            f"{xharness.describe_status(status)}; the program "
                                            f"wrote: {program.stderr.strip()!r}")
                print(f"closed {name}: ended {took * 1000:.0f} ms after the close request")


class HostileArguments(Form1Case):
    def screens(self, arguments):
        """The window at first paint and after a click on 6300."""
        with self.running(arguments) as (_, window):
            area = xharness.client_geometry(window)
            self.assertEqual((area.width, area.height), (CLIENT_WIDTH, CLIENT_HEIGHT))
            first = xharness.grab(window)
            self.click_model(window, "6300")
            xharness.move_pointer(window, 900, 650)
            return first, xharness.settle(window)

    def test_toolkit_options_change_nothing(self):
        plain = self.screens([])
        hostile = self.screens(HOSTILE_ARGUMENTS)
        self.assert_window_shows(hostile[0], None, "hostile arguments first paint")
        self.assert_window_shows(hostile[1], "6300", "hostile arguments after a click")
        for moment, expected, shown in zip(("at first paint", "after a click on 6300"),
                                           plain, hostile):
            fault = xharness.compare_region(shown, xharness.Rect(0, 0, *expected.size), expected)
            if fault:
                self.fail_with(shown, f"hostile {moment}", f"with {' '.join(HOSTILE_ARGUMENTS)} "
                                                           f"the window differs {moment}: {fault}")


if __name__ == "__main__":
    main()
