"""What Form1 must show, checked on a screenshot of its client area, in
words that say what the user would see wrong. Shared by every front end's
tests; how a picture is compared with its file is the driver's part
(picture_fault), since each front end decodes with its own library."""

import unittest

import xharness
from form1_layout import (BACKGROUND, CLIENT_RECT, DECORATION_PICTURES, DECORATION_RECTS, IMAGE9,
                          LABEL1_BACKGROUND_COLOUR_INDEX, LABEL1_OWN_RECT,
                          LABEL1_TEXT_COLOUR_INDEX, MODEL_BY_NAME, MODELS)

# Channel sums of the label's strip: its background is dark, its text light
# (in the standard scheme).
DARK_LIMIT = 3 * 64
LIGHT_LIMIT = 3 * 192
MIN_TEXT_PIXELS = 50
# The label's own colours, where the driver knows them: the strip's colour
# fills most of it, the text's colour a little.
LABEL_BACKGROUND_SHARE = 0.5
LABEL_TEXT_SHARE = 0.02
# Pixels the label's text keeps clear of Image9, which covers its last column.
LABEL_TEXT_SPARE = 3
# Share of a button's pixels that its face covers; the rest is text and the
# rounded corners, where the black window shows through.
MIN_BUTTON_FACE = 0.6


def address_end(strip, background):
    """The last column of the label's strip (LABEL1_OWN_RECT, whose left edge
    is the window's) that the text inks, -1 if none: where the address ends."""
    inked = [x for x in range(strip.width) for y in range(strip.height)
             if strip.getpixel((x, y)) != background]
    return max(inked, default=-1)


class ShotFault(AssertionError):
    """What is wrong with a screenshot, found while a check waits for the
    window to show what it expects (WindowChecks.expect)."""


def artefact_name(driver, label, what=""):
    return f"{driver.name}-{label}{what}".replace(" ", "-")


class WindowChecks:
    """A mixin for unittest.TestCase; needs self.driver."""

    _expecting = False

    def fail_with(self, shot, label, message):
        if self._expecting:
            raise ShotFault(message)
        path = xharness.save_image(shot, artefact_name(self.driver, label))
        self.fail(f"{self.driver.name}: {message} (screenshot: {path})")

    def expect(self, run, label, *checks):
        """The screenshot once the window passes every check (each a
        function of a screenshot that fails through fail_with), after the
        input just sent: looked at again as the program paints, up to the
        driver's deadline (xharness.wait_for_state). Where it never passes,
        the test fails with what the window showed, and the first frame
        that differed and the last are kept."""
        def fault(shot):
            self._expecting = True
            try:
                for check in checks:
                    check(shot)
            except ShotFault as failure:
                return str(failure)
            finally:
                self._expecting = False
            return None

        try:
            return run.screenshot(fault)
        except xharness.StateNotShown as failure:
            first = xharness.save_image(failure.first[0],
                                        artefact_name(self.driver, label, "-first-differing"))
            last = xharness.save_image(failure.last[0], artefact_name(self.driver, label, "-last"))
            self.fail(f"{self.driver.name}: {label}: {failure} (the first frame that differed: "
                      f"{first}; the last: {last})")

    def assert_window_shows(self, shot, model, label, scheme=None):
        """Exactly `model`'s picture (or none if None) shown, equal to its
        file; every other model's place black; the decorations intact; the
        rest of the window black."""
        shown = MODEL_BY_NAME[model] if model else None
        if shown:
            fault = self.driver.picture_fault(shot, shown.picture_rect, shown.file_name,
                                              shown.picture)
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
        self.assert_decorations(shot, label, scheme)
        elements = tuple(m.button_rect for m in MODELS) + DECORATION_RECTS + shown_rect
        fault = xharness.black_region_fault(shot, CLIENT_RECT, elements)
        if fault:
            self.fail_with(shot, label, f"the window background is not black: {fault}")

    def assert_buttons_drawn(self, shot, label):
        for model in MODELS:
            face = shot.crop(model.button_rect.box)
            lit = sum(1 for pixel in face.getdata() if pixel != BACKGROUND)
            share = lit / (model.button_rect.width * model.button_rect.height)
            if share < MIN_BUTTON_FACE:
                self.fail_with(shot, label, f"the button {model.caption.strip()} is not drawn at "
                                            f"{model.button_rect}: only {share:.0%} of it is lit")

    def assert_decorations(self, shot, label, scheme=None):
        """The photo and the banner as their files; the label a strip in the
        scheme's colours (`scheme`: system colour index -> RGB; None: the
        desktop's own, which the driver reports, or, where it cannot, the
        standard scheme's dark strip with light text)."""
        for decoration in DECORATION_PICTURES:
            fault = self.driver.picture_fault(shot, decoration.rect, decoration.file_name,
                                              decoration.name)
            if fault:
                self.fail_with(shot, label, f"{decoration.name} is not shown as its picture "
                                            f"{decoration.file_name}: {fault}")
        strip = shot.crop(LABEL1_OWN_RECT.box)
        pixels = LABEL1_OWN_RECT.width * LABEL1_OWN_RECT.height
        colours = strip.getcolors(pixels)
        if scheme is None:
            scheme = self.driver.desktop_colours()
        if scheme is None:
            background = max(colours)[1]
            light = sum(count for count, colour in colours if sum(colour) >= LIGHT_LIMIT)
            if sum(background) > DARK_LIMIT:
                self.fail_with(shot, label, f"the web-address label is not a dark strip: its "
                                            f"main colour is {background}")
            if light < MIN_TEXT_PIXELS:
                self.fail_with(shot, label, f"the web-address label shows no light text: only "
                                            f"{light} light pixels")
            self.assert_whole_address_shown(shot, strip, background, label)
            return
        counts = {colour: count for count, colour in colours}
        background = scheme[LABEL1_BACKGROUND_COLOUR_INDEX]
        text = scheme[LABEL1_TEXT_COLOUR_INDEX]
        background_share = counts.get(background, 0) / pixels
        text_share = counts.get(text, 0) / pixels
        if background_share < LABEL_BACKGROUND_SHARE:
            self.fail_with(shot, label, f"the web-address label's strip is not in system colour "
                                        f"{LABEL1_BACKGROUND_COLOUR_INDEX} {background}: only "
                                        f"{background_share:.0%} of it is")
        if text_share < LABEL_TEXT_SHARE:
            self.fail_with(shot, label, f"the web-address label shows no text in system colour "
                                        f"{LABEL1_TEXT_COLOUR_INDEX} {text}: {text_share:.1%} of "
                                        f"its pixels")
        self.assert_whole_address_shown(shot, strip, background, label)

    def assert_whole_address_shown(self, shot, strip, background, label):
        """The label's last letter ends left of Image9, clear of it."""
        last = address_end(strip, background)
        if not 0 <= last < LABEL1_OWN_RECT.right - LABEL_TEXT_SPARE:
            self.fail_with(shot, label, f"the web address runs to x = {last}, under or too near "
                                        f"{IMAGE9.name} at x = {LABEL1_OWN_RECT.right}: its end is "
                                        f"cut off")

    def assert_same_window(self, shot, expected, label, what):
        fault = xharness.compare_region(shot, xharness.Rect(0, 0, *expected.size), expected)
        if fault:
            self.fail_with(shot, label, f"{what}: {fault}")


class DriverCase(WindowChecks, unittest.TestCase):
    """Tests on one driver's desktop, opened once for the class and shut
    after it, even when a subclass's own set-up fails."""

    driver = None

    @classmethod
    def setUpClass(cls):
        cls.driver.open()
        cls.addClassCleanup(cls.driver.shut)
