"""One Wine session for all of the Windows program's tests: an Xvfb, a Wine
prefix under the build tree and one persistent wineserver.

    wine_session.py start CONFIG   (the fixture's setup test)
    wine_session.py stop CONFIG    (its cleanup test)

The tests take the session's lock, so only one Windows program is on its
desktop at a time; they run in parallel with every other test.

The X server outlives the test that starts it. Its record (process id,
start time, display) is kept in the session folder, and a later stop signals
it only once /proc shows that process id to be that same Xvfb still,
listening on the display's socket: a record left by an interrupted run can
never end another process. The wineserver is stopped through Wine itself, by prefix."""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

import xharness

# Facts of Wine 8 on Debian 12: without its own fonts in the prefix text is
# drawn with the wrong glyphs; without Managed=N closing a window waits 2 s
# for a window manager that is not there; mscoree and mshtml would offer to
# download Mono and Gecko; winemenubuilder would copy every Start-menu
# shortcut an installer makes into the Linux user's own menus.
WINE_FONTS = "/usr/share/wine/fonts"
UNMANAGED_KEY = r"HKCU\Software\Wine\X11 Driver"
DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"
COMMAND_TIMEOUT = 120
# What Wine prints when it could not create the process it was asked to run.
WINE_COULD_NOT_START = "ShellExecuteEx failed"


def load_config(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


class Session:
    def __init__(self, config, display=None):
        self.config = config
        self.directory = config["sessionDir"]
        self.state_file = os.path.join(self.directory, "session.json")
        if display is None:
            display = xharness.ServerRecord.load(self.state_file).name
        self.display = display

    def environment(self):
        env = dict(os.environ)
        env.update({"WINEPREFIX": self.config["prefix"], "WINEARCH": self.config["wineArch"], "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": DLL_OVERRIDES, "DISPLAY": self.display})
        return env

    def run(self, program, *arguments, timeout=COMMAND_TIMEOUT, check=True):
        """Runs a Windows program to its end; returns (exit status, output).
        Output goes through a file, never a pipe, so that nothing Wine leaves
        running can hold the caller up. With `check`, the program must succeed.
        Wine has been seen, about once in twenty runs, to end a program with
        status 1 and no word at all, and more rarely to fail creating its
        process at all ("ShellExecuteEx failed"); a checked run that fails in
        either way gets one more try, which tells a Wine hiccup from a real
        failure of the program."""
        status, text = self._run_once(program, arguments, timeout)
        if check and status != 0 and (not text.strip() or WINE_COULD_NOT_START in text):
            print(f"{os.path.basename(program)} {' '.join(arguments)} exited with {status} "
                  f"before the program could say anything; trying once more")
            status, text = self._run_once(program, arguments, timeout)
        if check and status != 0:
            raise AssertionError(f"{os.path.basename(program)} {' '.join(arguments)} exited with "
                                 f"{status}:\n{text}")
        return status, text

    def _run_once(self, program, arguments, timeout):
        with tempfile.TemporaryFile() as output:
            result = subprocess.run([self.config["wine"], program, *arguments], stdin=subprocess.DEVNULL,
                                    stdout=output, stderr=subprocess.STDOUT, env=self.environment(),
                                    timeout=timeout, check=False)
            output.seek(0)
            return result.returncode, output.read().decode("utf-8", "replace")

    def start(self, program, *arguments):
        """Starts a Windows program and returns at once (a Popen). Its
        output goes to a log file of the session folder."""
        with open(os.path.join(self.directory, os.path.basename(program) + ".log"), "ab") as log:
            return subprocess.Popen([self.config["wine"], program, *arguments],
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                    env=self.environment())

    def wineserver(self, *arguments):
        subprocess.run([self.config["wineserver"], *arguments], env=self.environment(),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=COMMAND_TIMEOUT, check=False)


def start(config):
    directory = config["sessionDir"]
    os.makedirs(directory, exist_ok=True)
    if os.path.exists(os.path.join(directory, "session.json")):
        stop(config)  # left over from an interrupted run
    server = xharness.XServer(log_dir=directory, detached=True).start()
    session = Session(config, server.name)
    server.record().save(session.state_file)
    display = server.name
    prepare_prefix(session)
    # Starts Wine's desktop on this session's display, before any test runs.
    _, text = session.run(config["probe"], "desktop")
    print(f"Wine session on display {display}, prefix {config['prefix']}: {text.strip()}")


def prepare_prefix(session):
    """Makes the session's prefix ready and its wineserver persistent."""
    prefix = session.config["prefix"]
    # The build may have left a short-lived server of its own on this prefix.
    session.wineserver("-w")
    session.wineserver("-p")
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        session.run("wineboot", "-i")
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    for font in glob.glob(os.path.join(WINE_FONTS, "*")):
        shutil.copy2(font, fonts)
    session.run("reg", "add", UNMANAGED_KEY, "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f")


def stop(config):
    state_file = os.path.join(config["sessionDir"], "session.json")
    if not os.path.exists(state_file):
        print("no Wine session to stop")
        return
    record = xharness.ServerRecord.load(state_file)
    Session(config, record.name).wineserver("-k")
    print(record.stop())
    os.remove(state_file)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit("usage: wine_session.py start|stop CONFIG")
    {"start": start, "stop": stop}[sys.argv[1]](load_config(sys.argv[2]))
