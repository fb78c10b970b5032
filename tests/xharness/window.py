"""Top-level windows as a window manager sees them: found by title and
owner, their client area on screen, and the requests a window manager makes
(ping, close). There is no window manager in a test session: the harness does
what one would, through the same X protocol."""

import contextlib
import os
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
# A ping sent just before a deadline still has this long to be answered: a
# program that handles its events answers within milliseconds.
ANSWER_GRACE = 1.0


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


def _window_tree(display, viewable_only=True):
    """Every window of the screen (or every viewable one), parents before
    children, each with its map state."""
    pending = [display.screen().root]
    while pending:
        handle = pending.pop(0)
        try:
            children = handle.query_tree().children
        except xerror.BadWindow:
            continue
        for child in children:
            try:
                state = child.get_attributes().map_state
            except xerror.BadWindow:
                continue
            if viewable_only and state != X.IsViewable:
                continue
            yield child, state
            pending.append(child)


def _viewable_windows(display):
    """Every viewable window of the screen, parents before children."""
    for child, _ in _window_tree(display):
        yield Window(display, child.id)


def _describe_windows(display, pid):
    """Every window, mapped or not, whose owner declares process id `pid`:
    its title, map state and geometry, in words."""
    states = {X.IsUnmapped: "unmapped", X.IsUnviewable: "unviewable", X.IsViewable: "viewable"}
    described = []
    for child, state in _window_tree(display, viewable_only=False):
        window = Window(display, child.id)
        if window_pid(window) != pid:
            continue
        try:
            geometry = child.get_geometry()
        except xerror.BadWindow:
            continue
        described.append(f"{window_title(window)!r} ({states.get(state, '?')}, "
                         f"{geometry.width}x{geometry.height} at {geometry.x},{geometry.y})")
    return ", ".join(described) if described else "none yet"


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
            about = ""
            if program is not None:
                about = (f"; {program.name} is {program.progress()}, its windows are "
                         f"{_describe_windows(display, program.pid)}, and it wrote: "
                         f"{program.stderr.strip()[-1000:]!r}")
            raise HarnessError(f"no window titled {title!r} appeared within {timeout:g} s; "
                               f"the windows on screen are titled {shown!r}{about}")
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


class NotAnswering(HarnessError):
    """The program did not answer a round trip (a ping) in time."""


class StillPainting(HarnessError):
    """The program answered, but never went a settle time without painting."""


class StateNotShown(HarnessError):
    """The program went quiet, but its window never showed the state a check
    expected. `first` and `last`: (screenshot, what was wrong with it) of the
    first frame that differed and of the last one, at the deadline."""

    def __init__(self, message, first, last):
        super().__init__(message)
        self.first = first
        self.last = last


@dataclass(frozen=True)
class Pace:
    """How long a driver's waits may take. `deadline`: the longest a check
    waits for the state it expects (or for quiet), generous, since every
    wait returns as soon as its condition holds; `settle`: how long the
    window must go without painting, after a round trip, for a state it
    shows to count as held; `quiet`: the same before a look that checks
    that nothing changed, where no expected state says when to look."""
    deadline: float = DEFAULT_TIMEOUT
    settle: float = 0.2
    quiet: float = 0.5


# The drivers' paces: "slow" for a program under qemu-user or built with the
# sanitizers, several times slower in everything it does.
PACES = {"normal": Pace(), "slow": Pace(deadline=3 * DEFAULT_TIMEOUT, settle=0.5, quiet=1.0)}
DEFAULT_PACE = PACES["normal"]


def pace_of_run():
    """The pace this run's build and driver need: $E2E_PACE (a name of
    PACES, which the build sets for its slow configurations), else normal."""
    name = os.environ.get("E2E_PACE") or "normal"
    if name not in PACES:
        raise HarnessError(f"E2E_PACE is {name!r}; it names one of {', '.join(PACES)}")
    return PACES[name]


class _ProgramWatch:
    """A connection of the watcher's own to the program's window: pings it
    as a window manager does and reads the X Damage extension's reports of
    what lands in it, both on this one connection, so that they arrive in
    the order in which the X server handled them."""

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
        self.started = time.monotonic()
        # Whether a paint was read since painted() last asked.
        self._painted = False
        self._answered = False

    def close(self):
        self.display.close()

    def _read(self, event):
        if event.type == self.damage_notify:
            self._painted = True
        elif (event.type == X.ClientMessage and event.client_type == self.protocols
              and event.data[1][0] == self.net_wm_ping and event.data[1][1] == self.stamp):
            self._answered = True

    def _read_until(self, done, deadline):
        """Reads events until done() holds (True) or the deadline (False)."""
        while True:
            while self.display.pending_events():
                self._read(self.display.next_event())
                if done():
                    return True
            if done():
                return True
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return False
            select.select([self.display.fileno()], [], [], min(remaining, PING_POLL))

    def painted(self):
        """Whether anything was painted since the last call (or the start),
        as far as the events that have arrived tell."""
        self._read_until(lambda: False, time.monotonic())
        painted, self._painted = self._painted, False
        return painted

    def wait_for_paint(self, deadline):
        """Waits for the next report of painting; False at the deadline."""
        return self._read_until(lambda: self._painted, deadline)

    def ping(self, deadline):
        """Pings the window and waits for the answer; returns whether
        anything was painted into the window since the last look."""
        self.stamp = (self.stamp + 1) & 0xFFFFFFFF
        self._answered = False
        message = xevent.ClientMessage(window=self.window, client_type=self.protocols,
                                       data=(32, [self.net_wm_ping, self.stamp, self.window.id,
                                                  0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()
        sent = time.monotonic()
        if not self._read_until(lambda: self._answered, max(deadline, sent + ANSWER_GRACE)):
            raise NotAnswering(f"the program is not answering: it left a ping unanswered for "
                               f"{time.monotonic() - sent:.1f} s (it is not handling its events)")
        return self.painted()

    def quiet(self, settle, deadline):
        """Returns once the program has answered a round trip and then
        painted nothing for `settle` seconds. Raises NotAnswering, or
        StillPainting where it answers but paints on to the deadline."""
        while True:
            if not self.ping(deadline):
                if not self.wait_for_paint(min(deadline, time.monotonic() + settle)):
                    if time.monotonic() <= deadline:
                        return
                self._painted = False
            if time.monotonic() > deadline:
                raise StillPainting(f"the program is still painting after "
                                    f"{time.monotonic() - self.started:.1f} s: it never went "
                                    f"{settle:g} s without painting")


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


def _before_watching(window, pace):
    # A window manager that holds a click until it has seen it is waited for
    # first, so that the program has the input before the watch begins.
    if window_manager_running(window.display):
        wait_for_window_manager(window.display, pace.deadline)


def wait_for_program(window, pace=DEFAULT_PACE):
    """Returns once the program has answered a round trip and painted
    nothing for pace.quiet seconds: the wait before a look that checks that
    nothing changed. (xdotool has ended by then, so the server has its
    input.) A ping answered shows only that the program has read every
    earlier input: a Qt program hands what it read to its widgets on a
    later turn of its event loop, and lays out and paints on later turns
    still, however many; so the proof is the quiet, not a count of rounds.
    Raises NotAnswering or StillPainting, which say which."""
    _before_watching(window, pace)
    watch = _ProgramWatch(window)
    try:
        watch.quiet(pace.quiet, time.monotonic() + pace.deadline)
    finally:
        watch.close()


def settle(window, rect=None, pace=DEFAULT_PACE):
    """What the window shows once the program is quiet (wait_for_program)."""
    wait_for_program(window, pace)
    return grab(window, rect)


def wait_for_state(window, fault, pace=DEFAULT_PACE, take=None):
    """The window's screenshot once it shows the state a check expects and
    that state holds. `fault(shot)`: None where the screenshot shows the
    state, else what is wrong with it, in words; `take()`: the screenshot
    (the client area, grab(window), unless given). After one input the
    check waits, up to pace.deadline, for the program to answer a round
    trip and go pace.settle seconds without painting; then it looks. A
    state that is shown counts once nothing was painted between the quiet
    and the look; a state that is not is looked at again after the
    program's next paint. Raises StateNotShown, with the first frame that
    differed and the last, where the program went quiet but never showed
    the state; NotAnswering or StillPainting where it never went quiet."""
    take = take or (lambda: grab(window))
    _before_watching(window, pace)
    watch = _ProgramWatch(window)
    deadline = time.monotonic() + pace.deadline
    first = last = None
    try:
        while True:
            try:
                watch.quiet(pace.settle, deadline)
            except StillPainting as failure:
                shot = take()
                shows = fault(shot)
                if shows is None:
                    raise
                raise StateNotShown(f"{failure}; it shows: {shows}", first or (shot, shows),
                                    (shot, shows)) from None
            shot = take()
            shows = fault(shot)
            if shows is None:
                if not watch.painted():
                    return shot
                continue
            last = (shot, shows)
            first = first or last
            if not watch.wait_for_paint(deadline):
                raise StateNotShown(f"the window never showed the expected state within "
                                    f"{pace.deadline:g} s: it shows: {shows}", first, last)
    finally:
        watch.close()


@contextlib.contextmanager
def running(display, argv, env, title, match_pid=True, timeout=DEFAULT_TIMEOUT,
            pace=DEFAULT_PACE):
    """Starts a program, waits for its window titled `title` (at most
    `timeout` seconds: more for a command that builds the program first) and
    for its first paint to be done (settle, at `pace`), and yields (program,
    window); ends the program, if it still runs, when the block is left."""
    program = launch(argv, env)
    try:
        window = wait_for_window(display, title, program, timeout=timeout, match_pid=match_pid)
        settle(window, pace=pace)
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
