"""Drive a program as a user meets it: in a private X server, with real input.

The pieces, each usable on its own:

  Session(bus=True)   a private desktop: Xvfb on a free display, a runtime
                      folder (0700), a session bus, an empty home; .env()
                      gives the environment a program started there sees
  XServer             just the X server: start(), stop(), kill(sig), .name
  launch(argv, env)   a Program: .wait(timeout) -> status, .running(),
                      .stdout, .stderr, .close(); describe_status(status)
  Window              a window on a connection (.display, .id)
  find_windows, wait_for_window(display, title, program), window_title,
  window_pid, wm_protocols, client_geometry(window) -> Rect
  grab(window, rect) -> PIL image; wait_for_stable_image; ping; settle
  move_pointer, click(window, x, y), focus, press_keys(window, *keys)
  request_close(window)   the WM_DELETE_WINDOW request a window manager sends
  load_picture, compare_region, black_region_fault, save_image
  Rect                a rectangle in pixels

Every wait has a timeout and every failure raises HarnessError with a sentence
that says what was expected and what was found, so a test that fails tells
the reader what the user would have seen.

There is no window manager: the harness does what one would (focus, ping,
close request) through the same X protocol. Input goes through xdotool and
the XTEST extension, as real devices produce it.

Runs on Debian's /usr/bin/python3 with python3-xlib and python3-pil; needs
Xvfb and xdotool, and dbus-daemon for the session bus.
"""

import contextlib
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass

from PIL import Image, ImageChops
from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

# Generous, because a loaded 2-core CI machine can be slow; every wait returns
# as soon as its condition holds, so the normal run never waits this long.
DEFAULT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05
# A picture counts as painted once it has not changed for this long.
QUIET_PERIOD = 0.3

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024
SCREEN_DEPTH = 24
SCREEN_DPI = 96


class HarnessError(AssertionError):
    """A check or a wait failed; the message says what, in the user's words."""


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    width: int
    height: int

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    @property
    def box(self):
        """The (left, top, right, bottom) box PIL takes."""
        return (self.left, self.top, self.right, self.bottom)

    def center(self):
        return (self.left + self.width // 2, self.top + self.height // 2)

    def contains(self, x, y):
        return self.left <= x < self.right and self.top <= y < self.bottom

    def intersection(self, other):
        left, top = max(self.left, other.left), max(self.top, other.top)
        right, bottom = min(self.right, other.right), min(self.bottom, other.bottom)
        if right <= left or bottom <= top:
            return None
        return Rect(left, top, right - left, bottom - top)

    def moved(self, dx, dy):
        return Rect(self.left + dx, self.top + dy, self.width, self.height)

    def __str__(self):
        return f"{self.width}x{self.height} at {self.left},{self.top}"


# ---------------------------------------------------------------------------
# The X server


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
                 dpi=SCREEN_DPI, extra_args=(), log_dir=None):
        self.screen = f"{width}x{height}x{depth}"
        self.dpi = dpi
        self.extra_args = list(extra_args)
        self.log_dir = log_dir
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
                stdout=self._log, stderr=subprocess.STDOUT)
        finally:
            os.close(write_end)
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

    def stop(self, timeout=5.0):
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


# ---------------------------------------------------------------------------
# Programs


def describe_status(status):
    if status is None:
        return "still running"
    if status < 0:
        try:
            name = signal.Signals(-status).name
        except ValueError:
            name = f"signal {-status}"
        return f"killed by {name}"
    return f"exit status {status}"


class Program:
    """A launched process. Its output goes to files, never to pipes, so that
    a chatty program can never block on a full pipe."""

    def __init__(self, argv, env, cwd=None):
        self.argv = list(argv)
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(self.argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                            stdout=self._out, stderr=self._err)
        except OSError as failure:
            raise HarnessError(f"cannot start {self.argv[0]}: {failure}") from failure
        self.started = time.monotonic()

    @property
    def pid(self):
        return self.process.pid

    @property
    def name(self):
        return os.path.basename(self.argv[0])

    def running(self):
        return self.process.poll() is None

    @property
    def status(self):
        return self.process.poll()

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The exit status (negative: killed by that signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.name} did not end within {timeout:g} s") from None

    def stop(self):
        """Ends the program if it still runs; for clean-up, not for tests."""
        if self.running():
            self.process.kill()
        self.process.wait()

    def _read(self, file):
        if file.closed:
            return self._kept[file]
        file.seek(0)
        return file.read().decode("utf-8", "replace")

    @property
    def stdout(self):
        return self._read(self._out)

    @property
    def stderr(self):
        return self._read(self._err)

    def close(self):
        """Ends the program if need be; its output stays readable."""
        self.stop()
        if not self._out.closed:
            self._kept = {file: self._read(file) for file in (self._out, self._err)}
            self._out.close()
            self._err.close()


def launch(argv, env, cwd=None):
    return Program(argv, env, cwd)


# ---------------------------------------------------------------------------
# Windows


@dataclass(frozen=True)
class Window:
    """A top-level window on a given connection."""
    display: xdisplay.Display
    id: int

    @property
    def handle(self):
        return self.display.create_resource_object("window", self.id)

    def atom(self, name):
        return self.display.intern_atom(name)

    def __str__(self):
        return f"window 0x{self.id:x}"


def window_title(window):
    """The title a window manager shows: _NET_WM_NAME (UTF-8) or WM_NAME."""
    handle = window.handle
    try:
        net_name = handle.get_full_property(window.atom("_NET_WM_NAME"),
                                            window.atom("UTF8_STRING"))
        if net_name is not None:
            value = net_name.value
            return value.decode("utf-8") if isinstance(value, bytes) else value
        name = handle.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
    except xerror.BadWindow:
        return None
    if name is None:
        return None
    value = name.value
    return value.decode("latin-1") if isinstance(value, bytes) else value


def _viewable_windows(display):
    """Every viewable window of the screen, parents before children."""
    pending = [display.screen().root]
    while pending:
        handle = pending.pop(0)
        try:
            children = handle.query_tree().children
        except xerror.BadWindow:
            continue
        for child in children:
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
            except xerror.BadWindow:
                continue
            yield Window(display, child.id)
            pending.append(child)


def window_pid(window):
    """The process id the window's owner declares (_NET_WM_PID), or None."""
    try:
        prop = window.handle.get_full_property(window.atom("_NET_WM_PID"), Xatom.CARDINAL)
    except xerror.BadWindow:
        return None
    return int(prop.value[0]) if prop and len(prop.value) else None


def find_windows(display, title, pid=None):
    """The viewable windows whose title is exactly `title` (and, if given,
    whose owner declares process id `pid`)."""
    return [window for window in _viewable_windows(display)
            if window_title(window) == title and (pid is None or window_pid(window) == pid)]


def wait_for_window(display, title, program=None, timeout=DEFAULT_TIMEOUT, match_pid=True):
    """Waits until a window titled exactly `title` is mapped and returns it.
    With `program`, only its own window counts (by _NET_WM_PID, unless
    match_pid is false), and the wait fails at once, with the program's
    output, if it ends first."""
    pid = program.pid if program is not None and match_pid else None
    deadline = time.monotonic() + timeout
    while True:
        found = find_windows(display, title, pid)
        if len(found) == 1:
            return found[0]
        if len(found) > 1:
            raise HarnessError(f"{len(found)} windows titled {title!r} are on screen; one expected")
        if program is not None and not program.running():
            raise HarnessError(
                f"{program.name} ended ({describe_status(program.status)}) before a window "
                f"titled {title!r} appeared; it wrote: {program.stderr.strip()!r}")
        if time.monotonic() > deadline:
            shown = sorted({t for t in map(window_title, _viewable_windows(display)) if t})
            raise HarnessError(f"no window titled {title!r} appeared within {timeout:g} s; "
                               f"the windows on screen are titled {shown!r}")
        time.sleep(POLL_INTERVAL)


def wm_protocols(window):
    """The names of the window-manager protocols the window takes part in."""
    prop = window.handle.get_full_property(window.atom("WM_PROTOCOLS"), Xatom.ATOM)
    return [window.display.get_atom_name(atom) for atom in prop.value] if prop else []


def client_geometry(window):
    """The window's client area as a Rect in screen coordinates."""
    geometry = window.handle.get_geometry()
    origin = window.display.screen().root.translate_coords(window.handle, 0, 0)
    return Rect(origin.x, origin.y, geometry.width, geometry.height)


def _pixel_layout(display):
    """PIL's raw mode for the screen's 24-bit pixels."""
    depth = display.screen().root_depth
    info = display.display.info
    formats = {f.depth: f for f in info.pixmap_formats}
    if depth != 24 or formats[24].bits_per_pixel != 32:
        raise HarnessError(f"screenshots need a 24-bit screen stored in 32-bit pixels; this "
                           f"screen has depth {depth}")
    return "BGRX" if info.image_byte_order == X.LSBFirst else "XRGB"


def grab(window, rect=None):
    """What the screen shows of the window's client area (or of `rect`, in
    the window's coordinates), as an RGB PIL image."""
    display = window.display
    area = client_geometry(window)
    region = Rect(0, 0, area.width, area.height) if rect is None else rect
    screen_rect = region.moved(area.left, area.top)
    root = display.screen().root
    reply = root.get_image(screen_rect.left, screen_rect.top, screen_rect.width,
                           screen_rect.height, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (region.width, region.height), reply.data, "raw",
                           _pixel_layout(display))


def wait_for_stable_image(window, rect=None, quiet=QUIET_PERIOD, timeout=DEFAULT_TIMEOUT,
                          until=None, what="the window"):
    """Grabs until the picture has stayed the same for `quiet` seconds (and,
    if given, `until(image)` holds) and returns it."""
    deadline = time.monotonic() + timeout
    last = grab(window, rect)
    since = time.monotonic()
    while True:
        time.sleep(POLL_INTERVAL)
        current = grab(window, rect)
        now = time.monotonic()
        if ImageChops.difference(current, last).getbbox() is not None:
            last, since = current, now
        elif now - since >= quiet and (until is None or until(current)):
            return current
        if now > deadline:
            raise HarnessError(f"{what} did not settle into the expected picture within "
                               f"{timeout:g} s")


def ping(window, timeout=DEFAULT_TIMEOUT):
    """Sends _NET_WM_PING, as a window manager does, and waits for the answer:
    once it arrives the program has handled every event sent before it."""
    display = window.display
    if "_NET_WM_PING" not in wm_protocols(window):
        raise HarnessError("the window does not answer _NET_WM_PING")
    root = display.screen().root
    # The answer goes to the root window for whoever selects StructureNotify there.
    root.change_attributes(event_mask=X.StructureNotifyMask)
    protocols = window.atom("WM_PROTOCOLS")
    net_wm_ping = window.atom("_NET_WM_PING")
    stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
    message = xevent.ClientMessage(window=window.handle, client_type=protocols,
                                   data=(32, [net_wm_ping, stamp, window.id, 0, 0]))
    window.handle.send_event(message, event_mask=X.NoEventMask)
    display.flush()
    deadline = time.monotonic() + timeout
    try:
        while True:
            while display.pending_events():
                answer = display.next_event()
                if (answer.type == X.ClientMessage and answer.client_type == protocols
                        and answer.data[1][0] == net_wm_ping and answer.data[1][1] == stamp):
                    return
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise HarnessError(f"the program did not answer a ping within {timeout:g} s "
                                   "(it is not handling its events)")
            select.select([display.fileno()], [], [], min(remaining, POLL_INTERVAL))
    finally:
        root.change_attributes(event_mask=X.NoEventMask)
        display.flush()


def settle(window, rect=None, timeout=DEFAULT_TIMEOUT):
    """Waits until the program has handled all input sent so far and its
    picture has stopped changing; returns that picture."""
    ping(window, timeout)
    return wait_for_stable_image(window, rect, timeout=timeout)


@contextlib.contextmanager
def running(display, argv, env, title, match_pid=True):
    """Starts a program, waits for its window titled `title` and for its first
    paint, and yields (program, window); ends the program, if it still runs,
    when the block is left."""
    program = launch(argv, env)
    try:
        window = wait_for_window(display, title, program, match_pid=match_pid)
        settle(window)
        yield program, window
    finally:
        program.close()


def request_close(window):
    """Asks the window to close as a window manager does when the user
    clicks its close box: a WM_DELETE_WINDOW client message."""
    if "WM_DELETE_WINDOW" not in wm_protocols(window):
        raise HarnessError("the window does not take part in WM_DELETE_WINDOW, so a window "
                           "manager could not close it")
    message = xevent.ClientMessage(
        window=window.handle, client_type=window.atom("WM_PROTOCOLS"),
        data=(32, [window.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.handle.send_event(message, event_mask=X.NoEventMask)
    window.display.sync()


# ---------------------------------------------------------------------------
# Input: through xdotool and the XTEST extension, as real devices produce it


def xdotool(display_name, *args, timeout=DEFAULT_TIMEOUT):
    if not shutil.which("xdotool"):
        raise HarnessError("xdotool is not installed (Debian package xdotool)")
    env = dict(os.environ, DISPLAY=display_name)
    try:
        done = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"xdotool {' '.join(map(str, args))} hung for {timeout:g} s") from None
    if done.returncode != 0:
        raise HarnessError(f"xdotool {' '.join(map(str, args))} failed: {done.stderr.strip()}")
    return done.stdout


def _display_name(window):
    return window.display.get_display_name()


def move_pointer(window, x, y):
    """Moves the pointer to x, y of the window's client area."""
    area = client_geometry(window)
    target = (area.left + x, area.top + y)
    pointer = window.display.screen().root.query_pointer()
    # xdotool's --sync waits for a motion event, which a move to where the
    # pointer already is never produces.
    if (pointer.root_x, pointer.root_y) != target:
        xdotool(_display_name(window), "mousemove", "--sync", *target)


def click(window, x, y, button=1):
    """A real click (press and release through XTEST) at x, y of the window's
    client area."""
    move_pointer(window, x, y)
    xdotool(_display_name(window), "click", button)


def focus(window):
    """Gives the window the keyboard focus, as a window manager does."""
    xdotool(_display_name(window), "windowfocus", "--sync", window.id)


def press_keys(window, *keys, delay_ms=30):
    """Real key presses (XTEST) into the focused window: focus it first.
    Keys are X key names: "Tab", "space", "shift+Tab"."""
    xdotool(_display_name(window), "key", "--delay", delay_ms, *keys)


# ---------------------------------------------------------------------------
# Pictures


def load_picture(path):
    """A JPEG decoded with libjpeg's default settings, as RGB."""
    with Image.open(path) as picture:
        return picture.convert("RGB")


def compare_region(shot, rect, expected):
    """None if `rect` of `shot` equals `expected` pixel for pixel; otherwise a
    sentence saying how it differs."""
    if (rect.width, rect.height) != expected.size:
        return f"the place {rect} does not fit a picture of {expected.size[0]}x{expected.size[1]}"
    region = shot.crop(rect.box)
    difference = ImageChops.difference(region, expected)
    box = difference.getbbox()
    if box is None:
        return None
    changed = sum(1 for pixel in difference.getdata() if pixel != (0, 0, 0))
    largest = max(max(band) for band in difference.getextrema())
    x, y = box[0], box[1]
    while difference.getpixel((x, y)) == (0, 0, 0):
        x += 1
    return (f"{changed} of {rect.width * rect.height} pixels differ (by up to {largest} per "
            f"channel) within {box[2] - box[0]}x{box[3] - box[1]} at "
            f"{rect.left + box[0]},{rect.top + box[1]}; first at {rect.left + x},{rect.top + y}: "
            f"shown {region.getpixel((x, y))}, expected {expected.getpixel((x, y))}")


def black_region_fault(shot, rect, exclude=()):
    """None if `rect` of `shot` is pure black outside the rectangles in
    `exclude`; otherwise a sentence saying where it is not."""
    region = shot.crop(rect.box)
    for other in exclude:
        overlap = rect.intersection(other)
        if overlap:
            region.paste((0, 0, 0), overlap.moved(-rect.left, -rect.top).box)
    box = region.getbbox()
    if box is None:
        return None
    lit = sum(1 for pixel in region.getdata() if pixel != (0, 0, 0))
    return (f"{lit} pixels are not black, within {box[2] - box[0]}x{box[3] - box[1]} at "
            f"{rect.left + box[0]},{rect.top + box[1]}")


def save_image(image, name):
    """Keeps a screenshot for the reader of a failure; returns its path. The
    folder is $E2E_ARTIFACTS, else the system's temporary folder."""
    folder = os.environ.get("E2E_ARTIFACTS") or tempfile.gettempdir()
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{name}-{os.getpid()}.png")
    image.save(path)
    return path
