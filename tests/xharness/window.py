"""Top-level windows as a window manager sees them: found by title and
owner, their client area on screen, and the requests a window manager makes
(ping, close). There is no window manager in a test session: the harness does
what one would, through the same X protocol."""

import contextlib
import select
import time
from dataclasses import dataclass

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

from .errors import DEFAULT_TIMEOUT, POLL_INTERVAL, HarnessError
from .geometry import Rect
from .pictures import QUIET_PERIOD, grab_screen, stable_image
from .program import describe_status, launch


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
        # More than one may show for a moment while a window manager frames
        # the window (seen under fluxbox on a loaded machine); only at the
        # deadline do two windows count as the program's fault.
        if len(found) > 1 and time.monotonic() > deadline:
            raise HarnessError(f"{len(found)} windows titled {title!r} are on screen; one expected")
        if program is not None and not program.running():
            raise HarnessError(
                f"{program.name} ended ({describe_status(program.status)}) before a window "
                f"titled {title!r} appeared; it wrote: {program.stderr.strip()!r}")
        if not found and time.monotonic() > deadline:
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


def frame_geometry(window):
    """The window with the frame a window manager put around it (the
    window itself where there is none), as a Rect in screen coordinates."""
    root = window.display.screen().root
    handle = window.handle
    while True:
        parent = handle.query_tree().parent
        if parent.id == root.id:
            break
        handle = parent
    geometry = handle.get_geometry()
    origin = root.translate_coords(handle, 0, 0)
    border = geometry.border_width  # an X border, around the frame's own
    return Rect(origin.x - border, origin.y - border, geometry.width + 2 * border,
                geometry.height + 2 * border)


def work_area(display):
    """The part of the screen a window manager leaves to windows
    (_NET_WORKAREA of the first desktop), else the whole screen."""
    root = display.screen().root
    prop = root.get_full_property(display.intern_atom("_NET_WORKAREA"), Xatom.CARDINAL)
    if prop and len(prop.value) >= 4:
        return Rect(*prop.value[:4])
    geometry = root.get_geometry()
    return Rect(0, 0, geometry.width, geometry.height)


def grab(window, rect=None):
    """What the screen shows of the window's client area (or of `rect`, in
    the window's coordinates), as an RGB PIL image: only the part on the
    screen, since X refuses to read past its edge (a window larger than
    the screen, before the program has fitted it to the work area)."""
    area = client_geometry(window)
    region = Rect(0, 0, area.width, area.height) if rect is None else rect
    geometry = window.display.screen().root.get_geometry()
    on_screen = region.moved(area.left, area.top).intersection(
        Rect(0, 0, geometry.width, geometry.height))
    if on_screen is None:
        raise HarnessError(f"the window's client area ({area}) is wholly off the screen")
    return grab_screen(window.display, on_screen)


def wait_for_stable_image(window, rect=None, quiet=QUIET_PERIOD, timeout=DEFAULT_TIMEOUT,
                          until=None, what="the window"):
    """Grabs until the picture has stayed the same for `quiet` seconds (and,
    if given, `until(image)` holds) and returns it."""
    return stable_image(lambda: grab(window, rect), quiet, timeout, until, what)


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
def running(display, argv, env, title, match_pid=True, timeout=DEFAULT_TIMEOUT):
    """Starts a program, waits for its window titled `title` (at most
    `timeout` seconds: more for a command that builds the program first) and
    for its first paint, and yields (program, window); ends the program, if it
    still runs, when the block is left."""
    program = launch(argv, env)
    try:
        window = wait_for_window(display, title, program, timeout=timeout, match_pid=match_pid)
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
