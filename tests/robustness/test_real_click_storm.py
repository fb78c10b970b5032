#!/usr/bin/python3
"""Hundreds of real clicks and key presses, through the X server as a mouse
and a keyboard produce them, in a random but seeded order; every so often a
screenshot is compared with the pictures. A failure names the seed; rerun
one with VARO_STORM_SEED=<seed>.

Run as:  test_real_click_storm.py PROGRAM PICTURE_FOLDER"""

import random

import xharness
from form1_case import Form1Case, main
from form1_layout import CLIENT_RECT, MODELS
from storm_plan import BUTTON_MARGIN, MIX, SCREENSHOT_EVERY, keys_to, storm_seed

CLICKS = 300


def point_beside_the_buttons(rng):
    while True:
        x, y = rng.randrange(CLIENT_RECT.width), rng.randrange(CLIENT_RECT.height)
        if not any(model.button_rect.contains(x, y) for model in MODELS):
            return x, y


class RealClickStorm(Form1Case):
    def test_storm_keeps_exactly_the_last_clicked_model(self):
        seed = storm_seed()
        rng = random.Random(seed)
        with self.running() as (program, window):
            self.storm(program, window, seed, rng)

    def storm(self, program, window, seed, rng):
        xharness.focus(window)
        shown = None  # nothing before the first click
        focused = 0  # Command1 has the focus at start
        for number in range(1, CLICKS + 1):
            kind = rng.choice(MIX)
            target = rng.randrange(len(MODELS))
            if kind == "mouse":
                rect = MODELS[target].button_rect
                x = rng.randrange(rect.left + BUTTON_MARGIN, rect.right - BUTTON_MARGIN)
                y = rng.randrange(rect.top + BUTTON_MARGIN, rect.bottom - BUTTON_MARGIN)
                xharness.click(window, x, y)
                what = f"click on {MODELS[target].button} at {x},{y}"
                shown = focused = target
            elif kind == "keys":
                keys = keys_to(focused, target, len(MODELS))
                xharness.press_keys(window, *keys, "space", delay_ms=5)
                what = f"{' '.join(keys) or 'no move'} then space onto {MODELS[target].button}"
                shown = focused = target
            else:
                x, y = point_beside_the_buttons(rng)
                xharness.click(window, x, y)
                what = f"click beside the buttons at {x},{y}"
            if number % SCREENSHOT_EVERY and number != CLICKS:
                continue
            shot = xharness.settle(window)
            try:
                self.assert_window_shows(shot, MODELS[shown].model if shown is not None else None,
                                         f"real-storm-{seed}-{number}")
            except AssertionError as failure:
                raise AssertionError(
                    f"after real input {number} of {CLICKS} ({what}), seed {seed} (rerun with "
                    f"VARO_STORM_SEED={seed}): {failure}") from None
            self.assertTrue(program.running(), f"the program ended during the storm: "
                                               f"{program.stderr.strip()!r}")
        print(f"real click storm: {CLICKS} inputs held, {CLICKS // SCREENSHOT_EVERY} "
              f"screenshots compared, seed {seed}")


if __name__ == "__main__":
    main()
