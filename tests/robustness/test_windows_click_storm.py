#!/usr/bin/python3
"""The Windows program under a storm of real clicks and key presses, under
Wine (tests/wine): random but seeded, with screenshots compared with the
pictures every few inputs. A failure names the seed; rerun one with
VARO_STORM_SEED=<seed>.

    test_windows_click_storm.py CONFIG

Needs a running Wine session (tests/wine/wine_session.py start CONFIG)."""

import random
import sys
import time

import test_windows_program as wine
import wine_session
import xscreen
from storm_plan import SCREENSHOT_EVERY, plan, storm_seed

INPUTS = 200


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: test_windows_click_storm.py CONFIG")
    seed = storm_seed()
    rng = random.Random(seed)
    program = wine.Program(wine_session.load_config(sys.argv[1]))
    failures = wine.Failures()
    models = program.models
    started = time.monotonic()
    with program.running() as window:
        buttons = [(model["button"], tuple(model["buttonRect"])) for model in models]
        for step, screenshot_due in plan(rng, INPUTS, buttons, tuple(program.layout["client"])):
            if step.kind == "keys":
                xscreen.keys(window.display, *step.keys, "space")
            else:
                window.click_at(*step.point)
            if not screenshot_due:
                continue
            before = len(failures.messages)
            wine.check_only_model_shown(
                failures, program, window.screenshot(),
                models[step.shown]["model"] if step.shown is not None else None,
                f"after input {step.number} of {INPUTS} ({step.what}), seed {seed} "
                f"(rerun with VARO_STORM_SEED={seed})")
            if len(failures.messages) > before:
                break
        status = window.close()
        failures.check(status == 0, f"closing the window after the storm ended the program with "
                                    f"status {status}, not 0")
    print(f"Windows click storm: {INPUTS} inputs, {INPUTS // SCREENSHOT_EVERY} screenshots, "
          f"seed {seed}, {len(failures.messages)} failure(s) in {time.monotonic() - started:.1f} s")
    sys.exit(1 if failures.messages else 0)


if __name__ == "__main__":
    main()
