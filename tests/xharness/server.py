"""The private X server a test runs in, and the desktop session around it.

  XServer             an Xvfb on a display number it picks itself: start(),
                      stop(), kill(sig), .name, .connection()
  SessionBus          a private D-Bus session bus
  Session(bus=True)   a private desktop: an X server, a runtime folder
                      (0700), a session bus, an empty home; .env() gives the
                      environment a program started there sees
  ServerRecord        what identifies a detached server beyond doubt, so that
                      a later process can stop it without ever signalling a
                      process that is not that server
"""

import contextlib
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import asdict, dataclass

from Xlib import display as xdisplay, error as xerror

from .errors import DEFAULT_TIMEOUT, HarnessError
from .program import process_stat

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024
SCREEN_DEPTH = 24
SCREEN_DPI = 96
STOP_TIMEOUT = 5.0


def read_display_number(read_end, process, timeout, log_text):
    """The display number an Xvfb started with -displayfd writes to the pipe
    `read_end`. Raises HarnessError, with the server's log (`log_text()`),
    when it gives none within `timeout` seconds or ends first."""
    text = b""
    deadline = time.monotonic() + timeout
    while not text.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise HarnessError(f"Xvfb gave no display number within {timeout:g} s; "
                               f"its log: {log_text()!r}")
        ready, _, _ = select.select([read_end], [], [], remaining)
        chunk = os.read(read_end, 64) if ready else b""
        if ready and not chunk:
            status = process.wait()
            raise HarnessError(f"Xvfb ended with status {status} before it opened a "
                               f"display; its log: {log_text()!r}")
        text += chunk
    return int(text.strip())


class XServer:
    """An Xvfb on a display number it picks itself (-displayfd), so that any
    number of servers can run side by side."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT, depth=SCREEN_DEPTH,
                 dpi=SCREEN_DPI, extra_args=(), log_dir=None, detached=False):
        """With `detached`, the server runs in a session of its own and
        outlives the caller (a Wine session shared by many tests): stop it
        later through its record()."""
        self.screen = f"{width}x{height}x{depth}"
        self.dpi = dpi
        self.extra_args = list(extra_args)
        self.log_dir = log_dir
        self.detached = detached
        self.process = None
        self.number = None
        self._connection = None
        self._log = None

    @property
    def name(self):
        """The DISPLAY value, such as ":3"."""
        if self.number is None:
            raise HarnessError("the X server is not running")
        return f":{self.number}"

    def start(self, timeout=DEFAULT_TIMEOUT):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise HarnessError("Xvfb is not installed (Debian package xvfb)")
        read_end, write_end = os.pipe()
        self._log = tempfile.NamedTemporaryFile(
            prefix="xvfb-", suffix=".log", dir=self.log_dir, delete=False)
        argv = [xvfb, "-displayfd", str(write_end), "-screen", "0", self.screen,
                "-dpi", str(self.dpi), "-nolisten", "tcp", "-noreset", *self.extra_args]
        try:
            self.process = subprocess.Popen(
                argv, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=self._log, stderr=subprocess.STDOUT, start_new_session=self.detached)
        except OSError as error:
            os.close(read_end)
            self.stop()
            raise HarnessError(f"Xvfb ({xvfb}) could not be started: {error}") from error
        finally:
            os.close(write_end)
            if self._log:
                # The server holds its own copy; the harness reads the log by name.
                self._log.close()
        try:
            self.number = read_display_number(read_end, self.process, timeout, self.log_text)
        except HarnessError:
            self.stop()
            raise
        finally:
            os.close(read_end)
        return self

    def log_text(self):
        if not self._log:
            return ""
        with open(self._log.name, errors="replace") as log:
            return log.read()

    def record(self):
        """What identifies this server to a later process (see ServerRecord)."""
        return ServerRecord(self.process.pid, self.number, process_start_time(self.process.pid),
                            self._log.name if self._log else None)

    def connection(self):
        """One shared python-xlib connection to this server."""
        if self._connection is None:
            self._connection = xdisplay.Display(self.name)
        return self._connection

    def running(self):
        return self.process is not None and self.process.poll() is None

    def kill(self, sig=signal.SIGKILL):
        """Ends the server abruptly, as a crash would (for robustness tests)."""
        if self.running():
            self.process.send_signal(sig)
            self.process.wait()
        self._drop_connection()

    def stop(self, timeout=STOP_TIMEOUT):
        self._drop_connection()
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self._log:
            self._log.close()
            # A detached server's record may have removed it already.
            with contextlib.suppress(FileNotFoundError):
                os.unlink(self._log.name)
            self._log = None

    def _drop_connection(self):
        if self._connection is not None:
            try:
                self._connection.close()
            except (xerror.ConnectionClosedError, OSError):
                pass
            self._connection = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class SessionBus:
    """A private D-Bus session bus, as every desktop session has one. Without
    it, libdbus would try to autolaunch a bus for the program."""

    def __init__(self, runtime_dir):
        self.address = f"unix:path={os.path.join(runtime_dir, 'bus')}"
        self.process = None

    def start(self, timeout=DEFAULT_TIMEOUT, env=None):
        """`env`: the session's environment, which the services the bus
        starts on demand (such as the accessibility bus) inherit; without
        it they would share the caller's folders with every other session."""
        daemon = shutil.which("dbus-daemon")
        if not daemon:
            raise HarnessError("dbus-daemon is not installed (Debian package dbus-daemon)")
        self.process = subprocess.Popen(
            [daemon, "--session", "--nofork", "--nopidfile", f"--address={self.address}",
             "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready or not self.process.stdout.readline():
            self.stop()
            raise HarnessError(f"the session bus did not start within {timeout:g} s")
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        if self.process and self.process.stdout:
            self.process.stdout.close()


# Variables that change how a toolkit or a checker behaves, passed through
# from the caller so that sanitizer builds keep their settings.
PASSED_THROUGH = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "MSAN_OPTIONS",
                  "TSAN_OPTIONS", "LLVM_PROFILE_FILE")


class Session:
    """A private desktop session: its own X server, runtime folder (0700,
    as logind makes it), session bus and empty home folder. env() gives the
    environment a program started in that session sees; nothing of the
    caller's desktop (DISPLAY, WAYLAND_DISPLAY, QT_* ...) leaks in."""

    def __init__(self, bus=True, **server_options):
        self.server = XServer(**server_options)
        self.want_bus = bus
        self.bus = None
        self.root = None

    def start(self):
        self.root = tempfile.mkdtemp(prefix="e2e-session-")
        self.runtime_dir = os.path.join(self.root, "runtime")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.runtime_dir, 0o700)
        os.mkdir(self.home, 0o700)
        self.server.log_dir = self.root
        try:
            self.server.start()
            if self.want_bus:
                self.bus = SessionBus(self.runtime_dir).start(env=self.env())
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.bus:
            self.bus.stop()
            self.bus = None
        self.server.stop()
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    @property
    def display(self):
        return self.server.connection()

    def env(self, extra=None, unset=()):
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "LANG": "C.UTF-8",
            "DISPLAY": self.server.name,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_SESSION_TYPE": "x11",
        }
        if self.bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        env.update({name: os.environ[name] for name in PASSED_THROUGH if name in os.environ})
        env.update(extra or {})
        for name in unset:
            env.pop(name, None)
        return env

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def process_start_time(pid):
    """When the process started, in clock ticks since boot (field 22 of
    /proc/PID/stat): with the process id it names one process for good,
    since a later process that gets the same id starts later."""
    return int(process_stat(pid)[19])


def display_sockets(number):
    """The inodes of the sockets an X server listens on for display `number`
    (its path in /tmp/.X11-unix, and the same in the abstract namespace)."""
    paths = {f"/tmp/.X11-unix/X{number}", f"@/tmp/.X11-unix/X{number}"}
    inodes = set()
    with open("/proc/net/unix", encoding="ascii", errors="replace") as table:
        next(table)  # the header
        for line in table:
            fields = line.split()
            if len(fields) >= 8 and fields[7] in paths:
                inodes.add(fields[6])
    return inodes


def listens_on_display(pid, number):
    """Whether process `pid` holds a listening socket of display `number`."""
    wanted = {f"socket:[{inode}]" for inode in display_sockets(number)}
    folder = f"/proc/{pid}/fd"
    try:
        descriptors = os.listdir(folder)
    except OSError:
        return False
    for descriptor in descriptors:
        try:
            if os.readlink(os.path.join(folder, descriptor)) in wanted:
                return True
        except OSError:
            continue
    return False


def signal_if_running(pid, sig):
    """Sends `sig` to `pid`; False where the process has already ended."""
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        return False
    return True


@dataclass(frozen=True)
class ServerRecord:
    """A detached X server as written down by the process that started it."""
    pid: int
    number: int
    start_time: int
    log: str | None = None

    def save(self, path):
        with open(path, "w", encoding="utf-8") as file:
            json.dump(asdict(self), file)

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as file:
            return cls(**json.load(file))

    @property
    def name(self):
        return f":{self.number}"

    def why_not_ours(self):
        """None if the process `pid` is still the server this record names;
        otherwise why it is not (gone, another program, another start, or
        not the one listening on the display's socket)."""
        try:
            with open(f"/proc/{self.pid}/cmdline", "rb") as file:
                argv = file.read().split(b"\0")
            started = process_start_time(self.pid)
        except FileNotFoundError:
            return f"process {self.pid} has ended"
        if os.path.basename(argv[0]) != b"Xvfb":
            return f"process {self.pid} is {argv[0].decode(errors='replace')!r}, not Xvfb"
        if started != self.start_time:
            return f"process {self.pid} is another Xvfb, started after the one recorded"
        if not listens_on_display(self.pid, self.number):
            return f"process {self.pid} does not serve display {self.name}"
        return None

    def still_running(self):
        """Whether the recorded process still runs: there, started when
        recorded, and not ended (a zombie)."""
        try:
            fields = process_stat(self.pid)
        except FileNotFoundError:
            return False
        return int(fields[19]) == self.start_time and fields[0] != "Z"

    def stop(self, timeout=STOP_TIMEOUT):
        """Ends the server if, and only if, it is still the one recorded.
        Returns a sentence saying what was done."""
        reason = self.why_not_ours()
        if reason:
            return f"X server {self.name} not signalled: {reason}"
        # The server may end of itself between the check and the signal.
        if not signal_if_running(self.pid, signal.SIGTERM):
            return self._stopped()
        # The server closes its sockets before it ends: wait for the process.
        # Past the check above, the process id and start time alone prove it
        # is ours, so one that hangs after closing its sockets is killed too.
        if not self.wait_to_end(timeout):
            signal_if_running(self.pid, signal.SIGKILL)
            if not self.wait_to_end(timeout):
                return f"X server {self.name} did not end, even on SIGKILL (process {self.pid})"
        return self._stopped()

    def _stopped(self):
        if self.log:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(self.log)
        return f"X server {self.name} stopped"

    def wait_to_end(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.still_running():
            time.sleep(0.05)
        return not self.still_running()
