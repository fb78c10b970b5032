"""Top-level windows as a window manager sees them: found by title and
owner, their client area on screen, and the requests a window manager makes
(ping, close). There is no window manager in a test session: the harness does
what one would, through the same X protocol."""

import contextlib
import select
import time
from dataclasses import dataclass

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.ext import damage
from Xlib.protocol import event as xevent

from .errors import DEFAULT_TIMEOUT, POLL_INTERVAL, HarnessError
from .geometry import Rect
from .pictures import grab_screen
from .program import describe_status, launch

# How often a wait for a ping's answer looks at the connection again.
PING_POLL = 0.005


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


def _wait_for_event(connection, answers, deadline, failure):
    """Reads the connection's events until `answers(event)` holds for one;
    raises HarnessError(failure) at the deadline."""
    while True:
        while connection.pending_events():
            if answers(connection.next_event()):
                return
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise HarnessError(failure)
        select.select([connection.fileno()], [], [], min(remaining, PING_POLL))


def window_manager_running(display):
    """Whether a window manager has announced itself (EWMH's
    _NET_SUPPORTING_WM_CHECK on the root window)."""
    check = display.intern_atom("_NET_SUPPORTING_WM_CHECK")
    return display.screen().root.get_full_property(check, Xatom.WINDOW) is not None


def wait_for_window_manager(display, timeout=DEFAULT_TIMEOUT):
    """Returns once the window manager has handled every event the X server
    had for it before the call. It matters for input: a window manager
    that raises or focuses a window on a click holds each press in a grab
    of its own until it has seen it, and only then lets the program have
    it. Asked for frame extents (_NET_REQUEST_FRAME_EXTENTS), it answers
    by setting _NET_FRAME_EXTENTS, after what came before: openbox for a
    window of the harness's own not yet mapped, fluxbox for the root
    window. `display`: a connection to the server."""
    connection = xdisplay.Display(display.get_display_name())
    try:
        root = connection.screen().root
        unmapped = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                      event_mask=X.PropertyChangeMask)
        root.change_attributes(event_mask=X.PropertyChangeMask)
        extents = connection.intern_atom("_NET_FRAME_EXTENTS")
        for window in (unmapped, root):
            request = xevent.ClientMessage(
                window=window, client_type=connection.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                data=(32, [0, 0, 0, 0, 0]))
            root.send_event(request,
                            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        connection.flush()
        _wait_for_event(connection,
                        lambda event: event.type == X.PropertyNotify and event.atom == extents,
                        time.monotonic() + timeout,
                        f"the window manager did not answer a request for frame extents within "
                        f"{timeout:g} s")
    finally:
        connection.close()


def wait_for_frame(window, fits, timeout=DEFAULT_TIMEOUT):
    """The window with its frame (frame_geometry) once `fits(frame)` holds,
    looked at again each time a window manager moves or resizes a window;
    as it is at the timeout otherwise. A window manager handles the
    program's moves in its own time: a frame may still be on its way."""
    connection = xdisplay.Display(window.display.get_display_name())
    try:
        connection.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        connection.sync()
        deadline = time.monotonic() + timeout
        while True:
            frame = frame_geometry(window)
            if fits(frame):
                return frame
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return frame
            select.select([connection.fileno()], [], [], remaining)
            while connection.pending_events():
                connection.next_event()
    finally:
        connection.close()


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


class _ProgramWatch:
    """A connection of the watcher's own to the program's window: pings it
    as a window manager does and counts the X Damage extension's reports
    of what lands in it, both on this one connection, so that they arrive
    in the order in which the X server handled them."""

    def __init__(self, window):
        if "_NET_WM_PING" not in wm_protocols(window):
            raise HarnessError("the window does not answer _NET_WM_PING")
        self.display = xdisplay.Display(window.display.get_display_name())
        try:
            if not self.display.has_extension("DAMAGE"):
                raise HarnessError("the X server has no DAMAGE extension, through which the "
                                   "harness learns that the program has painted")
            self.display.damage_query_version()
            self.window = self.display.create_resource_object("window", window.id)
            self.window.damage_create(damage.DamageReportRawRectangles)
            self.damage_notify = self.display.extension_event.DamageNotify
            # The answer goes to the root window, for whoever selects
            # (sub)structure events there.
            self.display.screen().root.change_attributes(
                event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
            self.protocols = self.display.intern_atom("WM_PROTOCOLS")
            self.net_wm_ping = self.display.intern_atom("_NET_WM_PING")
            self.display.sync()
        except BaseException:
            self.display.close()
            raise
        self.stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF

    def close(self):
        self.display.close()

    def ping(self, deadline):
        """Pings the window and waits for the answer; returns whether
        anything was painted into the window meanwhile."""
        self.stamp = (self.stamp + 1) & 0xFFFFFFFF
        message = xevent.ClientMessage(window=self.window, client_type=self.protocols,
                                       data=(32, [self.net_wm_ping, self.stamp, self.window.id,
                                                  0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()
        painted = []

        def answers(event):
            if event.type == self.damage_notify:
                painted.append(event)
            return (event.type == X.ClientMessage and event.client_type == self.protocols
                    and event.data[1][0] == self.net_wm_ping and event.data[1][1] == self.stamp)

        _wait_for_event(self.display, answers, deadline, "the program did not answer a ping in "
                                                         "time (it is not handling its events)")
        return bool(painted)


def ping(window, timeout=DEFAULT_TIMEOUT):
    """Pings the window (_NET_WM_PING) as a window manager does and waits
    for the answer, which the program gives as it reads its events, in
    their order: once it arrives, the program has read every event the X
    server had for it before."""
    watch = _ProgramWatch(window)
    try:
        watch.ping(time.monotonic() + timeout)
    finally:
        watch.close()


# Rounds of pings in a row without painting after which a program is done
# (wait_for_program).
QUIET_PING_ROUNDS = 3


def wait_for_program(window, timeout=DEFAULT_TIMEOUT):
    """Returns once the program has handled every input the X server had
    before the call, and what that input made it paint has landed in the
    window. (xdotool has ended by then, so the server has its input; a
    window manager that holds a click until it has seen it is waited for
    first.) The program answers a ping (_NET_WM_PING) as it reads its
    events, in their order, so the first answer shows that every earlier
    input has been read. Reading is not yet handling: a Qt program hands
    the input it has read to its widgets on a later turn of its event loop,
    and what that caused (a picture shown, a button's hover look) is laid
    out and painted on later turns still, each a posted event of the one
    before (a Windows program under Wine paints once its queue is empty);
    each answer takes at least one more turn. So pings follow until three
    rounds in a row bring no report of painting: by then the turns that
    handle the input, lay out and paint have passed, and whatever they
    painted was reported."""
    if window_manager_running(window.display):
        wait_for_window_manager(window.display, timeout)
    watch = _ProgramWatch(window)
    try:
        deadline = time.monotonic() + timeout
        watch.ping(deadline)
        quiet_rounds = 0
        while quiet_rounds < QUIET_PING_ROUNDS:
            quiet_rounds = 0 if watch.ping(deadline) else quiet_rounds + 1
    finally:
        watch.close()


def settle(window, rect=None, timeout=DEFAULT_TIMEOUT):
    """What the window shows once the program has handled all input sent
    so far and painted what it caused (wait_for_program)."""
    wait_for_program(window, timeout)
    return grab(window, rect)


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
