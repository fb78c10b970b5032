#!/usr/bin/python3
"""Form1 in a real X server: what the user sees at start, after clicks and
key presses, and how the window closes."""

import os
import shutil
import tempfile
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
    "Return shows 1200": [("focus", None, None), ("keys", ["Return"], "1200")],
    "Tab to 6300 then keypad Enter": [("focus", None, None), ("keys", ["Tab"] * 5, None),
                                      ("keys", ["KP_Enter"], "6300")],
    "click 1650, Tab, Return shows 2630": [("click", "1650", "1650"), ("focus", None, "1650"),
                                           ("keys", ["Tab", "Return"], "2630")],
    "Escape shows nothing": [("focus", None, None), ("keys", ["Escape"], None)],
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

# Desktop colour schemes whose button-text and highlighted-text colours are
# both light or both dark; the label must still read white on black. Each row:
# the platform theme, and the scheme it is given.
QT6CT_SCHEMES = "/usr/share/qt6ct/colors"
DARK_SCHEMES = {
    "GTK Adwaita:dark (both #F0F0F0)": ("gtk3", {"GTK_THEME": "Adwaita:dark"}),
    "qt6ct darker (#FFFFFF, #F9F9F9)": ("qt6ct", f"{QT6CT_SCHEMES}/darker.conf"),
    "qt6ct airy (both #0A0A0A)": ("qt6ct", f"{QT6CT_SCHEMES}/airy.conf"),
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


class DarkSchemes(Form1Case):
    def scheme_environment(self, theme, setting):
        extra = {"QT_QPA_PLATFORMTHEME": theme}
        if theme == "qt6ct":
            config = tempfile.mkdtemp(prefix="e2e-config-")
            self.addCleanup(shutil.rmtree, config, ignore_errors=True)
            os.makedirs(os.path.join(config, "qt6ct"))
            with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as file:
                file.write(f"[Appearance]\ncolor_scheme_path={setting}\ncustom_palette=true\n")
            extra["XDG_CONFIG_HOME"] = config
        else:
            extra.update(setting)
        return self.session.env(extra)

    def test_label_reads_white_on_black(self):
        with self.running() as (_, window):
            standard = xharness.grab(window)
        first_button = MODEL_BY_NAME["1200"].button_rect
        for name, (theme, setting) in DARK_SCHEMES.items():
            with self.subTest(name), self.running(env=self.scheme_environment(theme, setting)) as (
                    _, window):
                shot = xharness.settle(window)
                # The theme did take effect: the buttons are drawn in its colours.
                if not xharness.compare_region(shot, first_button, standard.crop(first_button.box)):
                    self.fail_with(shot, f"scheme {name}", f"under {name} the buttons look as in "
                                                           f"the standard scheme: the theme was "
                                                           f"not applied")
                self.assert_window_shows(shot, None, f"scheme {name}")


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
