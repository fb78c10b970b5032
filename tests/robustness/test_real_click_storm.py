"""Hundreds of real clicks and key presses, through the X server as a mouse
and a keyboard produce them, in a random but seeded order; every so often a
screenshot is compared with the pictures. The same storm plays through
either front end's driver. A failure names the seed; rerun one with
VARO_STORM_SEED=<seed>.

    test_real_click_storm.py linux PROGRAM PICTURE_FOLDER
    test_real_click_storm.py wine CONFIG     (in a running Wine session)"""

import random
import sys
import unittest

from checks import DriverCase
from form1_layout import CLIENT_RECT, MODELS
from run_scenarios import driver_from
from storm_plan import SCREENSHOT_EVERY, plan, storm_seed

# Real inputs per storm; the Windows program under Wine takes longer per input.
INPUTS = {"Linux": 300, "Windows": 200}
KEY_DELAY_MS = {"Linux": 5, "Windows": 30}
CLOSE_LIMIT_SECONDS = 5.0


class RealClickStorm(DriverCase):

    def test_storm_keeps_exactly_the_last_clicked_model(self):
        seed = storm_seed()
        rng = random.Random(seed)
        inputs = INPUTS.get(self.driver.name, INPUTS["Windows"])
        key_delay = KEY_DELAY_MS.get(self.driver.name, KEY_DELAY_MS["Windows"])
        buttons = [(model.button, (model.button_rect.left, model.button_rect.top,
                                   model.button_rect.width, model.button_rect.height))
                   for model in MODELS]
        with self.driver.start() as run:
            for step, screenshot_due in plan(rng, inputs, buttons,
                                             (CLIENT_RECT.width, CLIENT_RECT.height)):
                if step.kind == "keys":
                    run.keys(*step.keys, "space", delay_ms=key_delay)
                else:
                    run.click(*step.point)
                if not screenshot_due:
                    continue
                try:
                    self.assert_window_shows(
                        run.screenshot(), MODELS[step.shown].model if step.shown is not None
                        else None, f"real-storm-{seed}-{step.number}")
                except AssertionError as failure:
                    raise AssertionError(
                        f"after real input {step.number} of {inputs} ({step.what}), seed {seed} "
                        f"(rerun with VARO_STORM_SEED={seed}): {failure}") from None
            status, _ = run.close(CLOSE_LIMIT_SECONDS)
            self.assertEqual(status, 0, f"closing the window after the storm ended the program "
                                        f"with status {status}; it wrote: {run.output()!r}")
        print(f"{self.driver.name} real click storm: {inputs} inputs held, "
              f"{inputs // SCREENSHOT_EVERY} screenshots compared, seed {seed}")


if __name__ == "__main__":
    RealClickStorm.driver, rest = driver_from(sys.argv)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
