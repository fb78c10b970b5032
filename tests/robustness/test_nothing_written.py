#!/usr/bin/python3
"""What tests/e2e/test_files_and_network.py checks for a plain run, for the
runs it does not make: with command-line arguments that would read a file,
open a network port or start a session were they obeyed, and without
XDG_RUNTIME_DIR, where the toolkit falls back to a folder of its own. Beyond
writes, pictures and sockets, a run must also not listen for connections nor
start another program.

Run as:  test_nothing_written.py PROGRAM PICTURE_FOLDER"""

import os
import pwd
import shutil
import unittest

import strace_log
import xharness
from form1_case import Form1Case, main
from form1_layout import MODELS

LISTENING_CALLS = {"bind", "listen", "accept", "accept4"}
PICTURE_SUFFIXES = (".jpg", ".jpeg", ".jfif")
# Were these obeyed, the program would read a style sheet (-stylesheet), open
# a network port (-platform vnc, -qmljsdebugger) or keep session files.
HOSTILE_ARGUMENTS = ["-platform", "vnc", "-qmljsdebugger=port:3768", "-session", "s_1",
                     "-stylesheet", "/etc/hostname", "-style", "windows"]
# glibc asks the name service cache daemon, where one runs, for the user name
# that Qt puts into its fallback runtime folder's name.
NAME_SERVICE_SOCKETS = {"/var/run/nscd/socket", "/run/nscd/socket"}


class Rules:
    """The sockets a run may reach, and the folders it may try to create."""

    def __init__(self, display_number, bus_address, runtime_dir):
        self.sockets = {f"/tmp/.X11-unix/X{display_number}"}
        if bus_address and bus_address.startswith("unix:path="):
            self.sockets.add(bus_address[len("unix:path="):].split(",")[0])
        # Qt calls mkdir on the runtime folder to make sure it is there; in a
        # desktop session it always is, and the call creates nothing.
        self.may_try_to_make = {runtime_dir}
        self.may_make = set()
        self.may_try_to_reach = set()


def faults(calls, rules, picture_folder):
    """Sentences, one per call that broke a rule."""
    found = []
    for call in calls:
        if call.writes():
            making = call.name in ("mkdir", "mkdirat") and call.paths
            if making and (call.paths[-1] in rules.may_make or (
                    call.paths[-1] in rules.may_try_to_make and call.errno == "EEXIST")):
                continue
            if call.name in strace_log.OPEN_CALLS and call.paths[0].startswith("/dev/"):
                continue  # a device (null, a terminal), not a file
            found.append(f"it tried to change a file: {call}")
        if call.name in strace_log.OPEN_CALLS and call.paths and (
                call.paths[0].lower().endswith(PICTURE_SUFFIXES)
                or call.paths[0].startswith(picture_folder + "/")):
            found.append(f"it opened a picture file: {call}")
        if call.name in ("socket", "socketpair") and not call.args.startswith(("AF_UNIX",
                                                                                "AF_LOCAL")):
            found.append(f"it opened a network socket: {call}")
        if call.name == "connect":
            reached = set(call.paths)
            allowed = rules.sockets | (rules.may_try_to_reach if not call.succeeded else set())
            if not reached or not reached <= allowed:
                found.append(f"it reached something other than the display and the session "
                             f"bus: {call}")
        if call.name in LISTENING_CALLS:
            found.append(f"it listens for connections: {call}")
    for call in [c for c in calls if c.name in ("execve", "execveat")][1:]:
        found.append(f"it started another program: {call}")
    return found


@unittest.skipUnless(shutil.which("strace"), "strace is not installed (Debian package strace)")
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
        return Rules(self.session.server.number, env.get("DBUS_SESSION_BUS_ADDRESS"),
                     env.get("XDG_RUNTIME_DIR"))

    def assert_nothing_written(self, calls, rules, what):
        found = faults(calls, rules, self.picture_folder)
        self.assertEqual(found, [], f"{what}: " + "; ".join(found))
        reached = sorted({path for call in calls if call.name == "connect" for path in call.paths})
        print(f"{what}: {len(calls)} calls traced, nothing written; sockets reached: "
              f"{', '.join(reached)}")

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
        rules.may_try_to_reach = NAME_SERVICE_SOCKETS
        calls = self.whole_run(env)
        self.assert_nothing_written(calls, rules, "XDG_RUNTIME_DIR unset")
        made = [c for c in calls if c.name == "mkdir" and c.paths == [fallback]]
        print("XDG_RUNTIME_DIR unset: Qt " + (
            f"created {fallback}" if made and made[0].succeeded else
            f"tried to create {fallback}, which was there already" if made else
            f"did not touch {fallback}"))


if __name__ == "__main__":
    main()
