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
