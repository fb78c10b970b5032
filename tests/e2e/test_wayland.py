"""On Wayland: under a compositor (weston, headless) the program opens its
window, with its caption, and names itself by the application id its desktop
entry has, so that a desktop finds the entry's name and icon for it.

    test_wayland.py PROGRAM PICTURE_FOLDER DESKTOP_FILE

What the program asks of the compositor is read from the Wayland protocol
itself (WAYLAND_DEBUG=1 prints every request the program sends)."""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

import xharness
from form1_layout import CAPTION

SOCKET = "wayland-e2e"
# Weston headless starts in well under a second; this only bounds a hang.
START_LIMIT_SECONDS = 20.0

# An object is written interface@id by libwayland 1.21 (Debian 12) and
# interface#id by 1.23 (Debian 13), which also names the event queue before
# an event ("{Default Queue} ").
REQUEST = re.compile(r"-> (?P<object>[a-z_]+)[@#]\d+\.(?P<request>[a-z_]+)\((?P<arguments>.*)\)")
# A frame callback the program asks for, and the event that tells it the
# compositor has shown that frame.
FRAME_REQUEST = re.compile(r"-> wl_surface[@#]\d+\.frame\(new id wl_callback[@#](?P<callback>\d+)\)")
FRAME_DONE = r"[]}}] wl_callback[@#]{callback}\.done\("


def desktop_entry_id(path):
    """The application id a desktop entry is found by: its file name without .desktop."""
    return os.path.basename(path)[:-len(".desktop")]


def requests(trace):
    """The requests in a WAYLAND_DEBUG trace, as (interface, request, arguments)."""
    return [(m["object"], m["request"], m["arguments"]) for m in REQUEST.finditer(trace)]


def frame_shown(trace):
    """Whether the compositor has told the program that a frame it asked
    about (wl_surface.frame) is shown."""
    return any(re.search(FRAME_DONE.format(callback=m["callback"]), trace[m.end():])
               for m in FRAME_REQUEST.finditer(trace))


class Wayland(unittest.TestCase):
    executable = None
    desktop_file = None

    def setUp(self):
        weston = shutil.which("weston")
        if not weston:
            self.fail("weston is not installed (Debian package weston)")
        runtime = tempfile.mkdtemp(prefix="e2e-wayland-")
        self.addCleanup(shutil.rmtree, runtime, ignore_errors=True)
        os.chmod(runtime, 0o700)
        self.env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": runtime, "LANG": "C.UTF-8",
                    "XDG_RUNTIME_DIR": runtime}
        self.compositor = xharness.launch(
            [weston, "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0",
             "--no-config"], self.env)
        self.addCleanup(self.compositor.close)
        deadline = time.monotonic() + START_LIMIT_SECONDS
        while not os.path.exists(os.path.join(runtime, SOCKET)):
            if not self.compositor.running() or time.monotonic() > deadline:
                self.fail(f"weston did not open {SOCKET}: {self.compositor.stderr!r}")
            time.sleep(xharness.POLL_INTERVAL)

    def test_opens_with_caption_and_desktop_entry_id(self):
        env = dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET, WAYLAND_DEBUG="1")
        program = xharness.launch([self.executable], env)
        self.addCleanup(program.close)
        # Open: a toplevel named as expected, configured and given its first frame.
        deadline = time.monotonic() + START_LIMIT_SECONDS
        while True:
            sent = requests(program.stderr)
            names = [request for _, request, _ in sent]
            if "ack_configure" in names and "attach" in names[names.index("ack_configure"):]:
                break
            if not program.running():
                self.fail(f"the program ended with {xharness.describe_status(program.status)} "
                          f"before its first frame; it wrote: {program.stderr[-2000:]!r}")
            if time.monotonic() > deadline:
                self.fail(f"no first frame within {START_LIMIT_SECONDS:g} s")
            time.sleep(xharness.POLL_INTERVAL)
        titles = [arguments for object_, request, arguments in sent
                  if object_ == "xdg_toplevel" and request == "set_title"]
        app_ids = [arguments for object_, request, arguments in sent
                   if object_ == "xdg_toplevel" and request == "set_app_id"]
        self.assertEqual(titles, [f'"{CAPTION}"'], "the window's caption on Wayland")
        expected = desktop_entry_id(self.desktop_file)
        self.assertEqual(app_ids, [f'"{expected}"'],
                         f"the application id does not name the desktop entry {expected}.desktop")
        # Still there once it has heard the compositor show that frame.
        deadline = time.monotonic() + START_LIMIT_SECONDS
        while not frame_shown(program.stderr):
            if not program.running():
                self.fail(f"the program ended with {xharness.describe_status(program.status)} "
                          f"after its first frame; it wrote: {program.stderr[-2000:]!r}")
            if time.monotonic() > deadline:
                self.fail(f"the compositor did not show the first frame within "
                          f"{START_LIMIT_SECONDS:g} s")
            time.sleep(xharness.POLL_INTERVAL)
        self.assertTrue(program.running(), "the program ended after its first frame")


def main():
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM PICTURE_FOLDER DESKTOP_FILE [unittest arguments]")
    Wayland.executable = os.path.abspath(sys.argv[1])
    Wayland.desktop_file = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
