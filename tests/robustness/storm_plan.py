"""What every real click storm shares, on Linux and under Wine."""

import os
import random

SCREENSHOT_EVERY = 10
# Of every ten inputs: mouse clicks on a button, Tab/Space on the keyboard,
# clicks beside the buttons (which change nothing).
MIX = ("mouse",) * 5 + ("keys",) * 3 + ("miss",) * 2
# A real click lands anywhere on a button, not only at its centre.
BUTTON_MARGIN = 2


def storm_seed():
    """The seed to replay (VARO_STORM_SEED) or a fresh one."""
    given = os.environ.get("VARO_STORM_SEED")
    return int(given) if given else random.SystemRandom().randrange(2**32)


def keys_to(focused, target, count):
    """The shorter way round the tab order from button `focused` to `target`
    among `count` buttons: a run of Tab, or of Shift+Tab."""
    forward = (target - focused) % count
    return ["Tab"] * forward if forward <= count // 2 else ["shift+Tab"] * (count - forward)


class Step:
    """One input of a storm and what the window must show after it."""

    def __init__(self, number, kind, point, keys, what, shown):
        self.number = number
        self.kind = kind  # "mouse", "keys" or "miss"
        self.point = point  # (x, y) in the client area, for a mouse click or a miss
        self.keys = keys  # for "keys": the moves to the button; Space follows them
        self.what = what  # the input in words, for a failure message
        self.shown = shown  # index of the model now shown, or None


def plan(rng, count, buttons, client_size):
    """The storm's `count` inputs, drawn from `rng` in a fixed order so that a
    seed replays the same storm. `buttons` lists (name, (left, top, width,
    height)) in tab order; `client_size` is (width, height). Yields a Step
    each, and after it whether a screenshot is due."""

    def on_a_button(x, y):
        return any(left <= x < left + width and top <= y < top + height
                   for _, (left, top, width, height) in buttons)

    shown = None  # nothing before the first click
    focused = 0  # Command1 has the focus at start
    for number in range(1, count + 1):
        kind = rng.choice(MIX)
        target = rng.randrange(len(buttons))
        name, (left, top, width, height) = buttons[target]
        point = keys = None
        if kind == "mouse":
            point = (rng.randrange(left + BUTTON_MARGIN, left + width - BUTTON_MARGIN),
                     rng.randrange(top + BUTTON_MARGIN, top + height - BUTTON_MARGIN))
            what = f"click on {name} at {point[0]},{point[1]}"
            shown = focused = target
        elif kind == "keys":
            keys = keys_to(focused, target, len(buttons))
            what = f"{' '.join(keys) or 'no move'} then space onto {name}"
            shown = focused = target
        else:
            while True:
                point = (rng.randrange(client_size[0]), rng.randrange(client_size[1]))
                if not on_a_button(*point):
                    break
            what = f"click beside the buttons at {point[0]},{point[1]}"
        yield Step(number, kind, point, keys, what, shown), \
            number % SCREENSHOT_EVERY == 0 or number == count
