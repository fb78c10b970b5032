"""What only the Windows program shows, under Wine: its controls as Windows
sees them, the label under other colour schemes, its text at other dpi
settings, a refused start, what a
screen reader in another process reads, its view on smaller screens, and the checks that only the
program's own process can make (form1_test, GoogleTest). Everything a
user does with the window is in the shared scenarios (tests/scenarios).

    test_windows_program.py CONFIG [unittest arguments]

Needs a running session (wine_session.py start CONFIG)."""

import json
import os
import sys
import time
import unittest

import xharness
from checks import DriverCase
from xharness import Rect
from form1_layout import (ANNOUNCEMENT, CAPTION, CLIENT_WIDTH, LABEL1_BACKGROUND_COLOUR_INDEX,
                          LABEL1_OWN_RECT, LABEL1_RECT, LABEL1_TEXT_COLOUR_INDEX, MODEL_BY_NAME,
                          MODELS, PICTURES, ScreenReaderTexts)
from view_checks import SCROLL_LINE, ViewCase, far_end
from wine_driver import EXIT_WAIT, WineDriver

# The desktop's dpi the layout is written for.
DESIGN_DPI = 96
# How far (px) the window's content may lie from where X reports the client
# area when Wine has sized the window for another dpi.
CONTENT_OFFSET_LIMIT = 16
# Where version 6 of the common controls (visual styles) lives in Windows's
# side-by-side store: a folder per processor, named as the manifest names it.
COMMON_CONTROLS_6 = r"\winsxs\{architecture}_microsoft.windows.common-controls_6595b64144ccf1df_6."
# Each row: desktop colours (button text, highlighted text), then the label's
# (strip, text) where they are not the desktop's own pair: unreadable pairs
# give white on black.
BLACK, WHITE = (0, 0, 0), (0xFF, 0xFF, 0xFF)
SCHEMES = {
    "gold on dark blue": ({LABEL1_BACKGROUND_COLOUR_INDEX: (0x1F, 0x3A, 0x93),
                           LABEL1_TEXT_COLOUR_INDEX: (0xFF, 0xD7, 0x00)}, None),
    "dark, both F0F0F0": ({LABEL1_BACKGROUND_COLOUR_INDEX: (0xF0, 0xF0, 0xF0),
                           LABEL1_TEXT_COLOUR_INDEX: (0xF0, 0xF0, 0xF0)}, (BLACK, WHITE)),
    "high contrast black": ({LABEL1_BACKGROUND_COLOUR_INDEX: WHITE,
                             LABEL1_TEXT_COLOUR_INDEX: BLACK}, None),
}
# Where Wine keeps the system's dpi; read by each program as it starts.
DPI_KEY = r"HKCU\Control Panel\Desktop"
DPI_SETTINGS = (120, 144)
# A notch of the wheel, and the fine wheels' steps that add up to one: (delta, count).
WHEEL_DELTA = 120
FINE_WHEEL_STEPS = ((1, 120), (8, 15), (10, 12))
# The picture the start-up failure helper breaks, and the status it ends with.
# The sentence starts as the Linux program says it (tests/qt/tst_embedded_pictures.cpp).
REFUSED_PICTURE = "The picture Image3 (board-2630.jpg) cannot be shown: "
REFUSED_STATUS = 1


def hex_colours(scheme):
    return [f"{index}={red:02X}{green:02X}{blue:02X}"
            for index, (red, green, blue) in scheme.items()]


class Controls(DriverCase):
    def test_common_controls_6_push_buttons_in_tab_order_at_their_places(self):
        with self.driver.start() as run:
            facts = run.facts
            self.assertEqual(facts["dpi"], DESIGN_DPI, "the desktop is not at the design's dpi")
            store = COMMON_CONTROLS_6.format(architecture=self.driver.config["architecture"])
            self.assertIn(store, facts["commonControls"].lower(),
                          "the program does not run with common controls 6 for its processor: "
                          "its manifest's dependency was not honoured")
            buttons = facts["children"]
            self.assertEqual(len(buttons), len(MODELS), "one BUTTON child window per model")
            for model, button in zip(MODELS, buttons):
                with self.subTest(model.button):
                    rect = model.button_rect
                    self.assertEqual(button["class"].lower(), "button")
                    self.assertEqual(button["text"], model.caption)
                    self.assertEqual(button["rect"], [rect.left, rect.top, rect.width,
                                                      rect.height])
                    self.assertTrue(button["tabStop"] and button["visible"] and button["enabled"],
                                    f"{model.button} is not a visible, enabled tab stop")
                    self.assertEqual(button["buttonType"], 0, f"{model.button} is not a push "
                                                              "button")
            self.assertEqual(facts["focusId"], buttons[0]["id"], "the focus is not on Command1")


class ColourScheme(DriverCase):
    def test_label_takes_the_desktops_colours(self):
        """Label1 takes its colours from the desktop's scheme, not from the
        build: started under another scheme, it shows that scheme's colours,
        or white on black where they cannot be read. (Wine gives a running
        program the colours it started with; that a running window repaints
        the label on WM_SYSCOLORCHANGE is checked in-process, in
        form1_test.)"""
        original = self.driver.probe("desktop")["sysColours"]
        try:
            for name, (scheme, shown) in SCHEMES.items():
                with self.subTest(name):
                    self.driver.session.run(self.driver.config["probe"], "set-colours",
                                            *hex_colours(scheme))
                    with self.driver.start() as run:
                        self.assertEqual(run.colours(), scheme,
                                         "the desktop's colours did not change")
                        label = scheme if shown is None else {
                            LABEL1_BACKGROUND_COLOUR_INDEX: shown[0],
                            LABEL1_TEXT_COLOUR_INDEX: shown[1]}
                        self.assert_window_shows(run.screenshot(), None, f"scheme {name}",
                                                 scheme=label)
        finally:
            self.driver.session.run(self.driver.config["probe"], "set-colours",
                                    *(f"{index}={value}" for index, value in original.items()))


def element_regions():
    """The buttons and the label's own columns, by name."""
    regions = {model.button: model.button_rect for model in MODELS}
    regions["Label1"] = LABEL1_OWN_RECT
    return regions


class HighDpi(DriverCase):
    def dpi_setting(self):
        status, text = self.driver.session.run("reg", "query", DPI_KEY, "/v", "LogPixels",
                                               check=False)
        for line in text.splitlines():
            fields = line.split()
            if status == 0 and len(fields) == 3 and fields[0] == "LogPixels":
                return fields
        return None

    def set_dpi(self, kind, value):
        self.driver.session.run("reg", "add", DPI_KEY, "/v", "LogPixels", "/t", kind, "/d",
                                str(value), "/f")

    def content_offset(self, shot, reference):
        """Where the window's content lies in the screenshot against 96 dpi:
        (0, 0) under Wine 8; Wine 10 sizes a dpi-unaware program's window
        for the system's dpi (1270 x 895 at 120 dpi) but draws its content
        unscaled, a few pixels higher than the client area X reports. The
        label's strip, matched exactly, gives the offset; the other elements
        are then compared there."""
        label = LABEL1_OWN_RECT
        want = reference.crop(label.box)
        limit = CONTENT_OFFSET_LIMIT
        for dy, dx in sorted(((dy, dx) for dy in range(-limit, limit + 1) for dx in range(-limit, limit + 1)),
                             key=lambda offset: abs(offset[0]) + abs(offset[1])):
            if not xharness.count_differing(shot.crop(label.moved(dx, dy).box), want):
                return dx, dy
        return 0, 0

    def test_text_keeps_the_layouts_size(self):
        """At 120 and 144 dpi the program's fonts stay at the layout's 96 dpi:
        the buttons' captions and the label look exactly as at 96 dpi,
        instead of growing out of their fixed places."""
        with self.driver.start() as run:
            self.assertEqual(run.facts["dpi"], DESIGN_DPI, "the comparison needs 96 dpi first")
            reference = run.screenshot()
        original = self.dpi_setting()
        try:
            for dpi in DPI_SETTINGS:
                self.set_dpi("REG_DWORD", dpi)
                with self.subTest(f"{dpi} dpi"), self.driver.start() as run:
                    self.assertEqual(run.facts["dpi"], dpi, "Wine did not take the dpi setting")
                    shot = run.screenshot()
                    dx, dy = self.content_offset(shot, reference)
                    for name, rect in element_regions().items():
                        differing = xharness.count_differing(shot.crop(rect.moved(dx, dy).box),
                                                             reference.crop(rect.box))
                        if differing:
                            self.fail_with(shot, f"dpi {dpi}", f"at {dpi} dpi {name} looks "
                                                               f"different from 96 dpi: "
                                                               f"{differing} pixels differ")
        finally:
            if original:
                self.set_dpi(original[1], original[2])
            else:
                self.driver.session.run("reg", "delete", DPI_KEY, "/v", "LogPixels", "/f")


class StartupFailure(DriverCase):
    def test_refused_picture_is_named_and_no_window_opens(self):
        """A picture that cannot be decoded stops start-up with a message
        box naming it; the program then exits with status 1 and shows no
        window."""
        session = self.driver.session
        process = session.start(self.driver.config["startupFailure"])
        try:
            message = self.driver.probe("message-box")["text"]
            self.assertTrue(message.startswith(REFUSED_PICTURE) and message.endswith("."),
                            f"the message box does not say that the picture cannot be shown: {message!r}")
            self.assertEqual(process.wait(timeout=EXIT_WAIT), REFUSED_STATUS)
            self.assertEqual(xharness.find_windows(self.driver.connection, CAPTION), [],
                             "the window appeared although start-up failed")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


# MSAA roles and states (oleacc.h).
ROLE_ALERT = 8
ROLE_GRAPHIC = 40
ROLE_STATIC_TEXT = 41
STATE_INVISIBLE = 0x8000
STATE_READ_ONLY = 0x40
# A screen reader in another process listens for this many alerts per click.
ALERTS_PER_CLICK = 1
NO_PLACE = Rect(0, 0, 0, 0)


def expected_accessible_elements(texts, web_address, shown):
    """(element, name, picture whose description it reads or None, role,
    client rect, visible) in the order listed, while model `shown` (or none)
    is on screen: the pictures, the label, then the announcement of the
    board last shown."""
    shown_picture = MODEL_BY_NAME[shown].picture if shown else None
    model_pictures = {model.picture for model in MODELS}
    elements = [(name, texts.names[name], name, ROLE_GRAPHIC, rect,
                 name not in model_pictures or name == shown_picture)
                for name, (rect, _) in PICTURES.items()]
    elements.append(("Label1", web_address, None, ROLE_STATIC_TEXT, LABEL1_RECT, True))
    elements.append(("the announcement", ANNOUNCEMENT.format(model=shown) if shown else "",
                     shown_picture, ROLE_ALERT, NO_PLACE, shown is not None))
    return elements


class ScreenReader(DriverCase):
    @property
    def texts(self):
        return ScreenReaderTexts(self.driver.config["pictureFolder"])

    def assert_accessible_tree(self, run, shown, step):
        """What another process (a screen reader) reads: the buttons as their
        own windows, then every windowless element; of the model pictures
        only the one shown is visible to it, and the announcement names it.
        Returns the announcement's child id."""
        children = self.driver.probe("accessible")["children"]
        buttons = [child.get("window") for child in children[:len(MODELS)]]
        ids = [child["id"] for child in run.facts["children"]]
        self.assertEqual(buttons, ids, f"{step}: the client area does not list the buttons first")
        elements = children[len(MODELS):]
        texts = self.texts
        expected = expected_accessible_elements(texts, self.driver.config["webAddress"], shown)
        self.assertEqual(len(elements), len(expected), f"{step}: windowless elements listed")
        origin = run.client_rect
        for element, (what, name, described, role, rect, visible) in zip(elements, expected):
            state = STATE_READ_ONLY | (0 if visible else STATE_INVISIBLE)
            place = [origin.left + rect.left, origin.top + rect.top, rect.width, rect.height]
            got = (element["name"], element["role"], element["state"], element["location"])
            self.assertEqual(got, (name, role, state, place),
                             f"{step}: {what} (name, role, state, place on screen)")
            if described:
                fault = texts.description_fault(described, element["description"])
                self.assertIsNone(fault, f"{step}: {what}: {fault}")
            else:
                self.assertEqual(element["description"], "", f"{step}: {what} has a description")
        return elements[-1]["id"]

    def click_and_listen(self, run, model):
        """Clicks `model`'s button while the probe listens, as a screen
        reader in its own process does, for the window's alerts; returns what
        it read of each alert's object."""
        session = self.driver.session
        heard = os.path.join(session.directory, "alerts.txt")
        if os.path.exists(heard):
            os.unlink(heard)
        listener = session.start(self.driver.config["probe"], "listen", heard,
                                 str(ALERTS_PER_CLICK))
        try:
            deadline = time.monotonic() + EXIT_WAIT
            while not self.listening(heard):
                if listener.poll() is not None or time.monotonic() > deadline:
                    self.fail("the probe did not start listening for alerts")
                time.sleep(xharness.POLL_INTERVAL)
            run.click(*MODEL_BY_NAME[model].button_rect.center())
            listener.wait(timeout=EXIT_WAIT + 20)
        finally:
            if listener.poll() is None:
                listener.kill()
                listener.wait()
        with open(heard, encoding="utf-8") as lines:
            return [json.loads(line) for line in lines if line.startswith("{")]

    @staticmethod
    def listening(path):
        if not os.path.exists(path):
            return False
        with open(path, encoding="utf-8") as file:
            return file.readline().strip() == "listening"

    def test_every_element_with_its_words_place_and_visibility(self):
        """A screen reader in another process finds every element with its
        words and place; a real click on a button raises an alert that names
        the board shown and says what it shows, and the screen reader then
        finds that model's board visible and every other one invisible."""
        with self.driver.start() as run:
            announcement = self.assert_accessible_tree(run, None, "at start")
            for model in ("1650", "6300", "6300"):
                alerts = self.click_and_listen(run, model)
                self.assertEqual(
                    [(a["childId"], a["name"], a["role"], a["state"]) for a in alerts],
                    [(announcement, ANNOUNCEMENT.format(model=model), ROLE_ALERT,
                      STATE_READ_ONLY)],
                    f"after a click on {model} a screen reader did not hear one alert naming "
                    f"the board shown")
                for alert in alerts:
                    fault = self.texts.description_fault(MODEL_BY_NAME[model].picture,
                                                         alert["description"])
                    self.assertIsNone(fault, f"the alert after a click on {model}: {fault}")
                run.screenshot()  # returns once the click has been handled and painted
                self.assert_accessible_tree(run, model, f"after a click on {model}")


class SmallScreen(ViewCase):
    """On a desktop smaller than the window (wine_session's screen)."""

    def test_every_board_can_be_brought_into_view(self):
        self.assert_every_board_reachable()

    def test_tab_scrolls_the_focused_button_into_view(self):
        self.assert_focus_scrolls_into_view()

    def test_a_quick_wheel_back_and_forth_changes_nothing(self):
        self.assert_quick_wheel_changes_nothing()

    def test_fine_wheel_steps_scroll_as_far_as_a_notch(self):
        """Wheel messages of small deltas, as precision touchpads and
        free-spinning wheels send them: 120 of delta 1, 15 of 8 and 12 of
        10 move the view as far as one of 120, down, and across with Shift
        where the layout is cut across; every pixel of the view as the
        layout scrolled one notch, and back."""
        with self.driver.start() as run:
            view = self.view_size(run)
            model = MODEL_BY_NAME["E65"]
            first = self.start_on_board(run, model, view)
            canvas = self.layout_canvas(first, model, view)
            notch = run.scroll_metrics().wheel_lines * SCROLL_LINE
            far = far_end(view)
            for shift in [False] + [True] * (view[0] < CLIENT_WIDTH):
                how = " with Shift" * shift
                offset = (min(notch, far[0]), 0) if shift else (0, min(notch, far[1]))
                for delta, count in ((WHEEL_DELTA, 1), *FINE_WHEEL_STEPS):
                    what = "a notch of the wheel" if count == 1 else f"{count} wheel messages of {delta}"
                    for sign, to, where in ((-1, offset, ""), (1, (0, 0), " back")):
                        self.post_wheel(run, sign * delta, count, shift)
                        label = f"{what}{how}{where}"
                        self.expect(run, label,
                                    lambda shot: self.assert_view(shot, canvas, to, view, label))

    def post_wheel(self, run, delta, count, shift):
        self.driver.session.run(self.driver.config["probe"], "wheel", str(delta), str(count),
                                *(["shift"] if shift else []))


class InProcess(DriverCase):
    def test_window_test_passes(self):
        """What only the program's own process can see (fonts, refused
        pictures, colour-scheme changes, screen-reader events)."""
        status, text = self.driver.session.run(self.driver.config["windowTest"], check=False)
        print(text)
        self.assertEqual(status, 0, f"form1_test failed:\n{text}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DriverCase.driver = WineDriver(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
