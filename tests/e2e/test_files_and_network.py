#!/usr/bin/python3
"""A whole run of the program, watched by strace: it writes no file, reads
no picture from disk and talks only to the X server and the session bus."""

import re

import xharness
from form1_case import Form1Case, main

PICTURE_NAME = re.compile(r"\.jpe?g$", re.IGNORECASE)


class FilesAndNetwork(Form1Case):
    def run_traced(self):
        """Start, mouse clicks, keyboard activation, a click on the
        background, close: the calls the program made on the way."""
        def actions(window):
            for model in ("1200", "E65"):
                self.click_model(window, model)
            xharness.focus(window)
            xharness.press_keys(window, "Tab", "space")
            xharness.click(window, 900, 650)
            self.assert_window_shows(xharness.settle(window), "1200", "traced run")

        return self.traced_run(actions)

    def harmless(self, call):
        # Qt asks for the runtime folder to exist by creating it; the desktop
        # session made it already, so nothing is created.
        return (call.name == "mkdir" and call.errno == "EEXIST"
                and call.paths == [self.session.runtime_dir])

    def test_whole_run(self):
        calls = self.run_traced()
        with self.subTest("no file written, created, renamed or removed"):
            writing = [str(call) for call in calls if call.writes() and not self.harmless(call)]
            self.assertEqual(writing, [], "the program tried to change files")
        with self.subTest("no picture file opened"):
            pictures = [str(call) for call in calls
                        if any(PICTURE_NAME.search(path) for path in call.paths)]
            self.assertEqual(pictures, [], "the program looked for pictures on disk")
        with self.subTest("no network, only the X server and the session bus"):
            allowed = {f"/tmp/.X11-unix/X{self.session.server.number}",
                       self.session.bus.address.removeprefix("unix:path=")}
            network = [str(call) for call in calls
                       if (call.name == "socket" and not call.args.startswith("AF_UNIX"))
                       or (call.name == "connect" and not set(call.paths) <= allowed)]
            self.assertEqual(network, [], "the program opened other connections")


if __name__ == "__main__":
    main()
