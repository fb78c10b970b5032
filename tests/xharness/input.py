"""Real input, through xdotool and the X server's XTEST extension, as real
devices produce it. Points are in a window's client area, or on the screen
for the *_on_screen forms."""

import os
import shutil
import subprocess

from .errors import DEFAULT_TIMEOUT, HarnessError
from .window import client_geometry

KEY_DELAY_MS = 30


def xdotool(display_name, *args, timeout=DEFAULT_TIMEOUT):
    if not shutil.which("xdotool"):
        raise HarnessError("xdotool is not installed (Debian package xdotool)")
    env = dict(os.environ, DISPLAY=display_name)
    try:
        done = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"xdotool {' '.join(map(str, args))} hung for {timeout:g} s") from None
    if done.returncode != 0:
        raise HarnessError(f"xdotool {' '.join(map(str, args))} failed: {done.stderr.strip()}")
    return done.stdout


def move_pointer_on_screen(display, x, y):
    """Moves the pointer to x, y of the screen; `display` is a connection."""
    pointer = display.screen().root.query_pointer()
    # xdotool's --sync waits for a motion event, which a move to where the
    # pointer already is never produces.
    if (pointer.root_x, pointer.root_y) != (x, y):
        xdotool(display.get_display_name(), "mousemove", "--sync", x, y)


def click_on_screen(display, x, y, button=1, repeat=1):
    """A real click (press and release) at x, y of the screen, `repeat`
    times in a row."""
    move_pointer_on_screen(display, x, y)
    xdotool(display.get_display_name(), "click", "--repeat", repeat, "--delay", KEY_DELAY_MS,
            button)


# X's buttons of a wheel's notches: turned away from and towards the user,
# tilted left and right.
WHEEL_BUTTONS = {"up": 4, "down": 5, "left": 6, "right": 7}


def wheel_on_screen(display, x, y, direction, notches=1, shift=False):
    """Real notches of the mouse wheel over x, y of the screen, with Shift
    held down if `shift`."""
    move_pointer_on_screen(display, x, y)
    name = display.get_display_name()
    if shift:
        xdotool(name, "keydown", "shift")
    try:
        xdotool(name, "click", "--repeat", notches, "--delay", KEY_DELAY_MS,
                WHEEL_BUTTONS[direction])
    finally:
        if shift:
            xdotool(name, "keyup", "shift")


def wheel_turns_on_screen(display, x, y, directions, interval_ms, shift=False):
    """Notches of the mouse wheel over x, y of the screen, one in each of
    `directions` in turn, `interval_ms` apart, as a quick hand turns it."""
    move_pointer_on_screen(display, x, y)
    name = display.get_display_name()
    steps = []
    for direction in directions:
        # xdotool's click waits 100 ms after itself unless told otherwise.
        steps += ["click", "--delay", 0, WHEEL_BUTTONS[direction], "sleep", interval_ms / 1000]
    if shift:
        xdotool(name, "keydown", "shift")
    try:
        xdotool(name, *steps[:-2])
    finally:
        if shift:
            xdotool(name, "keyup", "shift")


def type_keys(display, *keys, delay_ms=KEY_DELAY_MS):
    """Real key presses into whatever window has the focus. Keys are X key
    names: "Tab", "space", "shift+Tab"."""
    xdotool(display.get_display_name(), "key", "--delay", delay_ms, *keys)


def move_pointer(window, x, y):
    """Moves the pointer to x, y of the window's client area."""
    area = client_geometry(window)
    move_pointer_on_screen(window.display, area.left + x, area.top + y)


def click(window, x, y, button=1, repeat=1):
    """A real click at x, y of the window's client area, `repeat` times."""
    move_pointer(window, x, y)
    xdotool(window.display.get_display_name(), "click", "--repeat", repeat, "--delay",
            KEY_DELAY_MS, button)


def wheel(window, x, y, direction, notches=1, shift=False):
    """Real notches of the mouse wheel over x, y of the window's client area."""
    area = client_geometry(window)
    wheel_on_screen(window.display, area.left + x, area.top + y, direction, notches, shift)


def wheel_turns(window, x, y, directions, interval_ms, shift=False):
    """wheel_turns_on_screen over x, y of the window's client area."""
    area = client_geometry(window)
    wheel_turns_on_screen(window.display, area.left + x, area.top + y, directions, interval_ms,
                          shift)


def focus(window):
    """Gives the window the keyboard focus, as a window manager does."""
    xdotool(window.display.get_display_name(), "windowfocus", "--sync", window.id)


def press_keys(window, *keys, delay_ms=KEY_DELAY_MS):
    """Real key presses into the focused window: focus it first."""
    type_keys(window.display, *keys, delay_ms=delay_ms)
