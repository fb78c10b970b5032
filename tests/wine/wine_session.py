"""One Wine session for all of the Windows program's tests: an Xvfb, a Wine
prefix under the build tree and one persistent wineserver.

    wine_session.py template CONFIG   (a build step: finishes the prefix to copy)
    wine_session.py start CONFIG      (the fixture's setup test)
    wine_session.py stop CONFIG       (its cleanup test)

A prefix takes 0.6 GB (32-bit) to 1.3 GB (64-bit), almost all of it the
DLLs and programs Wine installs and then only reads. The build boots one
prefix for each kind (the template step: nothing else in the build runs
Wine) and finishes it as the template, again whenever the installed Wine's
version changes; each desktop starts on a copy that hard-links those files
and has its own registry, settings and user folders. The 32-bit template
hard-links the DLLs it has in common with the 64-bit one (`shareWith`). The template lists what its
copies share, and a desktop's stop fails if Wine has written to one of
those files in place, which would have changed the template and every copy.

The tests take the session's lock, so only one Windows program is on its
desktop at a time; they run in parallel with every other test.

The X server outlives the test that starts it. Its record (process id,
start time, display) is kept in the session folder, and a later stop signals
it only once /proc shows that process id to be that same Xvfb still,
listening on the display's socket: a record left by an interrupted run can
never end another process. The wineserver is stopped through Wine itself, by prefix."""

import filecmp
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
# What the Linux loader prints when Wine's own process falls over at its exit,
# after the program has ended (status 127, the program's output complete).
WINE_FELL_OVER_AT_EXIT = "Inconsistency detected by ld.so"
# The files of a prefix Wine installs and then only reads, by suffix: a copy
# of a prefix hard-links them. Everything else (the registry, the .ini files,
# the users' folders) is copied.
SHARED_SUFFIXES = {".acm", ".ax", ".com", ".cpl", ".dll", ".drv", ".ds", ".exe", ".fon", ".msstyles",
                   ".nls", ".ocx", ".sys", ".tlb", ".ttc", ".ttf", ".vxd"}
# In the template: the shared files, each with its size and modification time.
SHARED_LIST = "varo-shared-files.json"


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
                    "WINEDLLOVERRIDES": DLL_OVERRIDES, "DISPLAY": self.display,
                    # form1_probe's waits, at this run's pace.
                    "FORM1_PROBE_WAIT_MS": str(round(xharness.pace_of_run().deadline * 1000))})
        return env

    def run(self, program, *arguments, timeout=COMMAND_TIMEOUT, check=True):
        """Runs a Windows program to its end; returns (exit status, output).
        Output goes through a file, never a pipe, so that nothing Wine leaves
        running can hold the caller up. With `check`, the program must succeed.
        Wine has been seen, about once in twenty runs, to end a program with
        status 1 and no word at all, and more rarely to fail creating its
        process at all ("ShellExecuteEx failed"), or, under load, to trip
        the Linux loader's own check as its process ends; a checked run that
        fails in any of these ways gets one more try, which tells a Wine
        hiccup from a real failure of the program."""
        status, text = self._run_once(program, arguments, timeout)
        if check and status != 0 and (not text.strip() or WINE_COULD_NOT_START in text
                                      or WINE_FELL_OVER_AT_EXIT in text):
            print(f"{os.path.basename(program)} {' '.join(arguments)} exited with {status} "
                  f"and Wine, not the program, was at fault; trying once more")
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


def template(config):
    """Boots and finishes the template prefix (Wine's fonts, settings) and
    lists the files its copies will share. A template finished by the Wine
    installed now is left alone; after an upgrade of Wine its first command
    updates the prefix, which is then finished and listed again."""
    prefix = config["template"]
    session = Session(dict(config, prefix=prefix), display="")
    # An interrupted run of this step may have left a short-lived server on it.
    session.wineserver("-w")
    listed = read_shared_list(prefix)
    installed = installed_wine_version(config)
    if listed and listed.get("wineVersion") == installed:
        print(f"Wine prefix {prefix} is ready to copy")
        return
    if listed:
        print(f"Wine prefix {prefix} was finished by {listed.get('wineVersion')!r}; Wine is now "
              f"{installed!r}: finishing it again")
    prepare_prefix(session, persistent=False)
    # The last Wine command's server writes the registry as it ends.
    session.wineserver("-w")
    if config.get("shareWith"):
        linked, size = link_to_template(prefix, config["shareWith"])
        print(f"Wine prefix {prefix} shares {linked} files ({size / 1e6:.0f} MB) with {config['shareWith']}")
    shared = {}
    for path in shared_files(prefix):
        status = os.stat(os.path.join(prefix, path))
        shared[path] = [status.st_size, status.st_mtime_ns]
    with open(os.path.join(prefix, SHARED_LIST), "w", encoding="utf-8") as file:
        json.dump({"wineVersion": installed, "files": shared}, file)
    print(f"Wine prefix {prefix} is ready to copy; its copies share {len(shared)} files")


def link_to_template(prefix, other):
    """Hard-links each file the template `prefix` will share that the
    finished template `other` holds with the same bytes, wherever it is
    there: the DLLs of a 32-bit prefix's system32 are those of a 64-bit
    one's syswow64, 0.55 GB. The files' count and size."""
    listed = read_shared_list(other)
    if not listed:
        raise AssertionError(f"the Wine prefix {other} is to be finished before {prefix}, which shares its files")
    by_size = {}
    for path in listed["files"]:
        candidate = os.path.join(other, path)
        by_size.setdefault(os.path.getsize(candidate), []).append(candidate)
    linked, size = 0, 0
    for path in shared_files(prefix):
        own = os.path.join(prefix, path)
        for candidate in by_size.get(os.path.getsize(own), ()):
            if os.path.samefile(own, candidate) or not filecmp.cmp(own, candidate, shallow=False):
                continue
            os.link(candidate, own + ".link")
            os.replace(own + ".link", own)
            linked += 1
            size += os.path.getsize(own)
            break
    return linked, size


def installed_wine_version(config):
    """The installed Wine's version as it states it, with Debian's package
    version ("wine-8.0 (Debian 8.0~repack-4)")."""
    done = subprocess.run([config["wine"], "--version"], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT, check=False)
    if done.returncode != 0 or not done.stdout.strip():
        raise AssertionError(f"{config['wine']} --version failed with status {done.returncode}: "
                             f"{done.stderr.strip()!r}")
    return done.stdout.strip()


def read_shared_list(prefix):
    try:
        with open(os.path.join(prefix, SHARED_LIST), encoding="utf-8") as file:
            return json.load(file)
    except FileNotFoundError:
        return None


def shared_files(prefix):
    for folder, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1].lower() in SHARED_SUFFIXES and not os.path.islink(path):
                yield os.path.relpath(path, prefix)


def copy_prefix(template_prefix, prefix):
    """A fresh copy of the template: its shared files hard-linked, the rest
    copied, symbolic links (the drive letters) kept as links."""
    listed = read_shared_list(template_prefix)
    if not listed:
        raise AssertionError(f"the Wine prefix {template_prefix} has not been finished by the build "
                             f"(no {SHARED_LIST}): build the tree before testing it")
    shared = listed["files"]
    if os.path.lexists(prefix):
        shutil.rmtree(prefix)

    def link_or_copy(source, target):
        if os.path.relpath(source, template_prefix) in shared:
            os.link(source, target)
        else:
            shutil.copy2(source, target)

    shutil.copytree(template_prefix, prefix, symlinks=True, copy_function=link_or_copy)


def check_shared_files(config):
    """Fails if Wine has written in place to a file the desktop's prefix
    shares with the template (and so with every other desktop)."""
    listed = read_shared_list(config["template"])
    changed = []
    for path, (size, mtime) in (listed["files"].items() if listed else ()):
        try:
            status = os.stat(os.path.join(config["prefix"], path))
        except FileNotFoundError:
            continue  # removed from the copy: the template keeps its own
        if status.st_nlink > 1 and [status.st_size, status.st_mtime_ns] != [size, mtime]:
            changed.append(path)
    if changed:
        raise AssertionError(f"Wine wrote in place to {len(changed)} file(s) the prefix "
                             f"{config['prefix']} shares with {config['template']} and the other "
                             f"desktops, which must therefore be copied, not linked: "
                             f"{', '.join(sorted(changed)[:10])}")


def start(config):
    directory = config["sessionDir"]
    os.makedirs(directory, exist_ok=True)
    if os.path.exists(os.path.join(directory, "session.json")):
        stop(config)  # left over from an interrupted run
    screen = {}
    if config.get("screen"):
        width, height = config["screen"].split("x")
        screen = {"width": int(width), "height": int(height)}
    server = xharness.XServer(log_dir=directory, detached=True, **screen).start()
    session = Session(config, server.name)
    server.record().save(session.state_file)
    display = server.name
    copy_prefix(config["template"], config["prefix"])
    # The copy has the template's fonts and settings; its server stays up
    # for the tests, which start many Wine commands one after another.
    session.wineserver("-p")
    # Starts Wine's desktop on this session's display, before any test runs.
    _, text = session.run(config["probe"], "desktop")
    print(f"Wine session on display {display}, prefix {config['prefix']}: {text.strip()}")


def prepare_prefix(session, persistent=True):
    """Makes the session's prefix ready and, with `persistent`, its
    wineserver persistent."""
    prefix = session.config["prefix"]
    # A Wine command run on this prefix just before may leave its server up
    # for a moment.
    session.wineserver("-w")
    if persistent:
        session.wineserver("-p")
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        session.run("wineboot", "-i")
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    for font in glob.glob(os.path.join(WINE_FONTS, "*")):
        # One already there may be shared with a template: never written again.
        if not os.path.exists(os.path.join(fonts, os.path.basename(font))):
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
    check_shared_files(config)


if __name__ == "__main__":
    steps = {"template": template, "start": start, "stop": stop}
    if len(sys.argv) != 3 or sys.argv[1] not in steps:
        sys.exit("usage: wine_session.py template|start|stop CONFIG")
    steps[sys.argv[1]](load_config(sys.argv[2]))
