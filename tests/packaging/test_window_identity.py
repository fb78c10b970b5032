"""The running program, as a desktop sees it in a real X server: its window
shows the icon and names the class its desktop entry expects."""

import unittest

import xharness
from packaging_support import EXECUTABLE, WINDOW_CAPTION, WINDOW_ICON_SIZES, load_image, png_path, setting


def window_icons(window):
    """size -> list of (red, green, blue, alpha) of each image in _NET_WM_ICON."""
    from Xlib import Xatom
    property = window.handle.get_full_property(window.atom("_NET_WM_ICON"), Xatom.CARDINAL)
    if property is None:
        return {}
    values = list(property.value)
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        pixels = values[2:2 + width * height]
        icons[(width, height)] = [((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24)
                                  for argb in pixels]
        values = values[2 + width * height:]
    return icons


def check_window_identity(test, program, hicolor, emulator=()):
    """Starts program (under `emulator`, for another processor's) in its own X
    server and checks its window's icon and class."""
    with xharness.Session() as session:
        with xharness.running(session.display, [*emulator, program], session.env(),
                              WINDOW_CAPTION) as (process, window):
            check_window(test, window, process, hicolor)


def check_window(test, window, process, hicolor):
    """The window shows the icon at every size and the class its desktop entry names."""
    icons = window_icons(window)
    with test.subTest("window icon sizes"):
        test.assertEqual(sorted(icons), [(size, size) for size in WINDOW_ICON_SIZES])
    for size in WINDOW_ICON_SIZES:
        with test.subTest(f"window icon at {size} px"):
            expected = list(load_image(png_path(hicolor, size)).getdata())
            shown = icons.get((size, size), [])
            test.assertEqual(len(shown), len(expected))
            for at, (have, want) in enumerate(zip(shown, expected)):
                if want[3] == 255:
                    test.assertEqual(have, want, f"pixel {at % size},{at // size}")
                else:
                    test.assertLessEqual(abs(have[3] - want[3]), 1, f"alpha at {at % size},{at // size}")
    with test.subTest("window class"):
        test.assertEqual(window.handle.get_wm_class(), (EXECUTABLE, EXECUTABLE))
    with test.subTest("closing the window ends the program"):
        xharness.request_close(window)
        test.assertEqual(process.wait(), 0, process.stderr)


class WindowIdentity(unittest.TestCase):
    def test_window_shows_the_icon_and_the_desktop_entrys_class(self):
        check_window_identity(self, setting("VARO_PROGRAM"), setting("VARO_ICON_DIR"))


if __name__ == "__main__":
    unittest.main()
