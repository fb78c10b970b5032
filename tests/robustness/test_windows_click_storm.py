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
from storm_plan import BUTTON_MARGIN, MIX, SCREENSHOT_EVERY, keys_to, storm_seed

INPUTS = 200


def inside(rect, x, y):
    left, top, width, height = rect
    return left <= x < left + width and top <= y < top + height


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
        client_width, client_height = program.layout["client"]
        shown, focused = None, 0  # no picture, and Command1 focused, at start
        for number in range(1, INPUTS + 1):
            kind = rng.choice(MIX)
            target = rng.randrange(len(models))
            if kind == "mouse":
                left, top, width, height = models[target]["buttonRect"]
                x = rng.randrange(left + BUTTON_MARGIN, left + width - BUTTON_MARGIN)
                y = rng.randrange(top + BUTTON_MARGIN, top + height - BUTTON_MARGIN)
                window.click_at(x, y)
                what = f"click on {models[target]['button']} at {x},{y}"
                shown = focused = target
            elif kind == "keys":
                keys = keys_to(focused, target, len(models))
                xscreen.keys(window.display, *keys, "space")
                what = f"{' '.join(keys) or 'no move'} then space onto {models[target]['button']}"
                shown = focused = target
            else:
                while True:
                    x, y = rng.randrange(client_width), rng.randrange(client_height)
                    if not any(inside(m["buttonRect"], x, y) for m in models):
                        break
                window.click_at(x, y)
                what = f"click beside the buttons at {x},{y}"
            if number % SCREENSHOT_EVERY and number != INPUTS:
                continue
            before = len(failures.messages)
            wine.check_only_model_shown(
                failures, program, window.screenshot(),
                models[shown]["model"] if shown is not None else None,
                f"after input {number} of {INPUTS} ({what}), seed {seed} "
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
