"""A private X server and what a user sees on it: screenshots, clicks and keys.
Nothing here knows the program. Starting the server and real input go through
the Linux tests' harness (tests/e2e/xharness.py); this server outlives the
caller, for a whole Wine session."""

import os
import shutil
import subprocess
import time

from PIL import Image, ImageChops, ImageStat
from Xlib import X, display as xdisplay

import xharness

SCREEN_SIZE = "1280x1024x24"


def start_xvfb(log_path):
    """Starts Xvfb on a display number it picks itself (free at run time), in its
    own session so that it outlives the caller. Returns (pid, ':N')."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        raise RuntimeError("Xvfb is missing: install the xvfb package (scripts/install-deps test)")
    read_end, write_end = os.pipe()
    with open(log_path, "ab") as log:
        server = subprocess.Popen(
            [xvfb, "-displayfd", str(write_end), "-screen", "0", SCREEN_SIZE, "-nolisten", "tcp"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_end,),
            start_new_session=True)
    os.close(write_end)

    def log_text():
        with open(log_path, errors="replace") as log:
            return log.read()

    try:
        number = xharness.read_display_number(read_end, server, xharness.DEFAULT_TIMEOUT, log_text)
    except xharness.HarnessError:
        server.kill()
        server.wait()
        raise
    finally:
        os.close(read_end)
    return server.pid, f":{number}"


def grab(display_name, left, top, width, height):
    """The screen's pixels in the given rectangle, as an RGB image."""
    connection = xdisplay.Display(display_name)
    try:
        root = connection.screen().root
        raw = root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")
    finally:
        connection.close()


def grab_settled(display_name, rect, settle, attempts=20, pause=0.05):
    """A screenshot taken once two in a row agree, after settle() let the
    program finish painting."""
    settle()
    previous = grab(display_name, *rect)
    for _ in range(attempts):
        time.sleep(pause)
        current = grab(display_name, *rect)
        if current.tobytes() == previous.tobytes():
            return current
        previous = current
    raise AssertionError(f"the screen kept changing for {attempts * pause:.1f} s after painting")


def find_window(display_name, name):
    """The top-level X window whose WM_NAME is exactly name, or None."""
    connection = xdisplay.Display(display_name)
    try:
        pending = [connection.screen().root]
        while pending:
            window = pending.pop()
            try:
                if window.get_wm_name() == name:
                    return window.id
                pending.extend(window.query_tree().children)
            except Exception:  # a window can vanish while we look
                continue
        return None
    finally:
        connection.close()


def click(display_name, x, y):
    """A real click, through the X server's XTEST extension."""
    xharness.xdotool(display_name, "mousemove", x, y, "click", "1")


def keys(display_name, *names):
    xharness.xdotool(display_name, "key", "--delay", "30", *names)


def count_differing(image, other):
    """How many pixels of the image are not exactly `other`: a colour, or an
    image of the same size."""
    if not isinstance(other, Image.Image):
        other = Image.new("RGB", image.size, other)
    diff = ImageChops.difference(image.convert("RGB"), other.convert("RGB"))
    red, green, blue = diff.split()
    per_pixel = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    return image.width * image.height - per_pixel.histogram()[0]


def difference(actual, expected, share=0.99):
    """Compares two images of the same size: (largest difference of any
    channel, mean absolute difference over all channels, the difference that
    `share` of the pixels stay within on every channel)."""
    if actual.size != expected.size:
        raise AssertionError(f"sizes differ: {actual.size} and {expected.size}")
    diff = ImageChops.difference(actual.convert("RGB"), expected.convert("RGB"))
    largest = max(high for _, high in diff.getextrema())
    mean = sum(ImageStat.Stat(diff).mean) / 3
    red, green, blue = diff.split()
    per_pixel = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    histogram = per_pixel.histogram()
    wanted = share * actual.width * actual.height
    counted = 0
    for value, count in enumerate(histogram):
        counted += count
        if counted >= wanted:
            return largest, mean, value
    return largest, mean, largest
