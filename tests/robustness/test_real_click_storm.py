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
from storm_plan import SCREENSHOT_EVERY, plan, storm_seed

CLICKS = 300


class RealClickStorm(Form1Case):
    def test_storm_keeps_exactly_the_last_clicked_model(self):
        seed = storm_seed()
        rng = random.Random(seed)
        with self.running() as (program, window):
            self.storm(program, window, seed, rng)

    def storm(self, program, window, seed, rng):
        xharness.focus(window)
        buttons = [(model.button, (model.button_rect.left, model.button_rect.top,
                                   model.button_rect.width, model.button_rect.height))
                   for model in MODELS]
        for step, screenshot_due in plan(rng, CLICKS, buttons,
                                         (CLIENT_RECT.width, CLIENT_RECT.height)):
            if step.kind == "keys":
                xharness.press_keys(window, *step.keys, "space", delay_ms=5)
            else:
                xharness.click(window, *step.point)
            if not screenshot_due:
                continue
            shot = xharness.settle(window)
            try:
                self.assert_window_shows(
                    shot, MODELS[step.shown].model if step.shown is not None else None,
                    f"real-storm-{seed}-{step.number}")
            except AssertionError as failure:
                raise AssertionError(
                    f"after real input {step.number} of {CLICKS} ({step.what}), seed {seed} "
                    f"(rerun with VARO_STORM_SEED={seed}): {failure}") from None
            self.assertTrue(program.running(), f"the program ended during the storm: "
                                               f"{program.stderr.strip()!r}")
        print(f"real click storm: {CLICKS} inputs held, {CLICKS // SCREENSHOT_EVERY} "
              f"screenshots compared, seed {seed}")


if __name__ == "__main__":
    main()
