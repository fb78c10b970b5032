"""Whole runs of the program, watched by strace, against the one rule set of
strace_log.Rules: no file written, created, renamed or removed, no picture
file read, no socket but the X display and the session bus, nothing
listening, no other program started. A plain run; one with command-line
arguments that would read a file, open a network port or start a session
were they obeyed; one without XDG_RUNTIME_DIR, where the toolkit falls back
to a folder of its own; one in a bare X session without a session bus,
where no bus may be started for the toolkit and nothing may be left behind.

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


# What libdbus would start for a program that asks for a session bus where
# none is given, and the accessibility bus a screen reader's session starts.
BUS_PROGRAMS = ("dbus-launch", "dbus-daemon", "at-spi-bus-launcher", "at-spi2-registr")


def processes_on_display(display_name):
    """(pid, name) of every process of this user whose DISPLAY is this one."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
            with open(f"/proc/{entry}/comm", encoding="utf-8") as comm:
                name = comm.read().strip()
        except OSError:
            continue  # ended meanwhile, or another user's
        if f"DISPLAY={display_name}".encode() in variables:
            found.append((int(entry), name))
    return found


class TracedRuns(Form1Case):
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



class NothingWritten(TracedRuns):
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


class NoSessionBus(TracedRuns):
    """startx and a window manager: no DBUS_SESSION_BUS_ADDRESS, a fresh
    HOME and XDG_RUNTIME_DIR. The program starts no bus (libdbus would
    autolaunch one, writing ~/.dbus and leaving dbus-launch and a
    dbus-daemon running) and leaves nothing behind."""

    session_options = {"bus": False}

    def test_no_bus_started_and_nothing_left(self):
        env = self.session.env()
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", env)
        calls = self.whole_run(env)
        self.assert_nothing_written(calls, self.rules(env), "no session bus")
        for folder in (self.session.home, self.session.runtime_dir):
            left = [os.path.join(root, name) for root, dirs, files in os.walk(folder)
                    for name in dirs + files]
            self.assertEqual(left, [], f"the program left these behind under {folder}")
        left = [f"{name} ({pid})" for pid, name in processes_on_display(self.session.server.name)
                if name.startswith(BUS_PROGRAMS)]
        self.assertEqual(left, [], "processes for a session bus were left running after the "
                                   "window closed")


if __name__ == "__main__":
    main()
