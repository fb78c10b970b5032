"""Whole runs of the program, watched by strace, against the one rule set of
strace_log.Rules: no file written, created, renamed or removed, no picture
file read, no socket but the X display and the session bus, nothing
listening, no other program started. A plain run; one with command-line
arguments that would read a file, open a network port or start a session
were they obeyed; one without XDG_RUNTIME_DIR, where the toolkit falls back
to a folder of its own.

Run as:  test_nothing_written.py PROGRAM PICTURE_FOLDER"""

import os
import pwd
import unittest

import strace_log
import xharness
from form1_case import Form1Case, main
from form1_layout import MODELS

# Were these obeyed, the program would read a style sheet (-stylesheet), open
# a network port (-platform vnc, -qmljsdebugger) or keep session files.
HOSTILE_ARGUMENTS = ["-platform", "vnc", "-qmljsdebugger=port:3768", "-session", "s_1",
                     "-stylesheet", "/etc/hostname", "-style", "windows"]


class NothingWritten(Form1Case):
    def whole_run(self, env, arguments=()):
        """The calls of a whole run: first paint, every button, keys, close."""
        def actions(window):
            for model in MODELS:
                self.click_model(window, model.model)
            xharness.press_keys(window, "Tab", "space", "shift+Tab", "space")
            self.assert_window_shows(xharness.settle(window), "E65", "traced run")

        return self.traced_run(actions, env, arguments)

    def rules(self, env):
        return strace_log.Rules(self.session.server.number, env.get("DBUS_SESSION_BUS_ADDRESS"),
                                env.get("XDG_RUNTIME_DIR"), self.picture_folder)

    def assert_nothing_written(self, calls, rules, what):
        found = rules.faults(calls)
        self.assertEqual(found, [], f"{what}: " + "; ".join(found))
        reached = sorted({path for call in calls if call.name == "connect" for path in call.paths})
        print(f"{what}: {len(calls)} calls traced, nothing written; sockets reached: "
              f"{', '.join(reached)}")

    def test_plain_run(self):
        """Start, mouse clicks, keyboard activation, a click on the
        background, close."""
        def actions(window):
            for model in ("1200", "E65"):
                self.click_model(window, model)
            xharness.focus(window)
            xharness.press_keys(window, "Tab", "space")
            xharness.click(window, 900, 650)
            self.assert_window_shows(xharness.settle(window), "1200", "traced run")

        env = self.session.env()
        self.assert_nothing_written(self.traced_run(actions, env), self.rules(env), "plain run")

    def test_hostile_arguments_open_nothing_more(self):
        env = self.session.env()
        calls = self.whole_run(env, HOSTILE_ARGUMENTS)
        self.assert_nothing_written(calls, self.rules(env), "with " + " ".join(HOSTILE_ARGUMENTS))
        self.assertEqual([str(c) for c in calls
                          if c.name in strace_log.OPEN_CALLS and "/etc/hostname" in c.paths], [],
                         "the program read the style sheet named on its command line")

    def test_without_xdg_runtime_dir_only_the_toolkits_folder(self):
        """Not a desktop session: Qt then falls back to /tmp/runtime-<user>,
        which it creates if missing, and looks the user up to name it. That is
        the only difference, and this test keeps it so."""
        env = self.session.env(unset=("XDG_RUNTIME_DIR",))
        rules = self.rules(env)
        fallback = f"/tmp/runtime-{pwd.getpwuid(os.geteuid()).pw_name}"
        rules.may_try_to_make = {fallback}
        rules.may_make = {fallback}
        rules.may_try_to_reach = strace_log.NAME_SERVICE_SOCKETS
        calls = self.whole_run(env)
        self.assert_nothing_written(calls, rules, "XDG_RUNTIME_DIR unset")
        made = [c for c in calls if c.name == "mkdir" and c.paths == [fallback]]
        print("XDG_RUNTIME_DIR unset: Qt " + (
            f"created {fallback}" if made and made[0].succeeded else
            f"tried to create {fallback}, which was there already" if made else
            f"did not touch {fallback}"))


if __name__ == "__main__":
    main()
