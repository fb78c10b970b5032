"""A small window manager for the tests, slow as a window manager on a
loaded bench PC or a Raspberry Pi is: it maps each window it is asked to
map at once, where it asks to be, but puts its frame around it (a border of
BORDER pixels, a title bar of TITLE) and says how thick that is
(_NET_FRAME_EXTENTS) only DELAY seconds later. It reserves a panel of PANEL rows at the bottom of
the screen (_NET_WORKAREA), and honours a window's gravity (ICCCM) when it
moves it.

    late_frame_wm.py DELAY
"""

import select
import sys
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event as xevent

BORDER = 1
TITLE = 20
PANEL = 20
# ICCCM's win_gravity values this manager tells apart; any other is
# north-west, the default.
STATIC_GRAVITY = 10


class LateFrameManager:
    def __init__(self, delay):
        self.delay = delay
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask |
                                    X.SubstructureNotifyMask)
        self.extents = self.display.intern_atom("_NET_FRAME_EXTENTS")
        self.request_extents = self.display.intern_atom("_NET_REQUEST_FRAME_EXTENTS")
        self.frames = {}  # client id -> frame window
        self.late = []  # (when, client) whose extents are still to be told
        geometry = self.root.get_geometry()
        self.announce(geometry.width, geometry.height)

    def announce(self, width, height):
        check = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        atom = self.display.intern_atom
        check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"late-frame-wm")
        self.root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        self.root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                                  [self.extents, self.request_extents, atom("_NET_WORKAREA")])
        self.root.change_property(atom("_NET_WORKAREA"), Xatom.CARDINAL, 32,
                                  [0, 0, width, height - PANEL])
        self.display.flush()

    def tell_extents(self, window):
        window.change_property(self.extents, Xatom.CARDINAL, 32,
                               [BORDER, BORDER, TITLE + BORDER, BORDER])

    def gravity(self, client):
        hints = client.get_wm_normal_hints()
        if hints and hints.flags & 512:  # PWinGravity
            return hints.win_gravity
        return X.NorthWestGravity

    def frame_origin(self, client, x, y):
        """Where the frame goes for a client asking to be at x, y."""
        if self.gravity(client) == STATIC_GRAVITY:
            return x - BORDER, y - TITLE - BORDER
        return x, y

    def notify_client(self, client, frame):
        """The synthetic ConfigureNotify ICCCM asks for: the client's place
        in root coordinates."""
        place = frame.get_geometry()
        size = client.get_geometry()
        client.send_event(xevent.ConfigureNotify(
            window=client, event=client, above_sibling=X.NONE,
            x=place.x + BORDER, y=place.y + TITLE + BORDER, width=size.width,
            height=size.height, border_width=0, override=False), event_mask=X.StructureNotifyMask)

    def map_unframed(self, client):
        client.map()
        self.late.append((time.monotonic() + self.delay, client))

    def manage(self, client):
        geometry = client.get_geometry()
        x, y = self.frame_origin(client, geometry.x, geometry.y)
        frame = self.root.create_window(x, y, geometry.width + 2 * BORDER,
                                        geometry.height + TITLE + 2 * BORDER, 0,
                                        X.CopyFromParent, background_pixel=0x808080,
                                        event_mask=X.SubstructureRedirectMask |
                                        X.SubstructureNotifyMask)
        client.change_save_set(X.SetModeInsert)
        client.reparent(frame, BORDER, TITLE + BORDER)
        client.map()
        frame.map()
        self.frames[client.id] = frame
        self.tell_extents(client)
        self.notify_client(client, frame)

    def configure(self, event):
        client = event.window
        frame = self.frames.get(client.id)
        mask = event.value_mask
        if frame is None:
            values = {name: getattr(event, name) for name, bit in
                      (("x", X.CWX), ("y", X.CWY), ("width", X.CWWidth),
                       ("height", X.CWHeight)) if mask & bit}
            client.configure(**values)
            return
        place = frame.get_geometry()
        size = client.get_geometry()
        width = event.width if mask & X.CWWidth else size.width
        height = event.height if mask & X.CWHeight else size.height
        x, y = place.x, place.y
        if mask & (X.CWX | X.CWY):
            x, y = self.frame_origin(client, event.x if mask & X.CWX else place.x + BORDER,
                                     event.y if mask & X.CWY else place.y + TITLE + BORDER)
        frame.configure(x=x, y=y, width=width + 2 * BORDER, height=height + TITLE + 2 * BORDER)
        client.configure(width=width, height=height)
        self.notify_client(client, frame)

    def handle(self, event):
        if event.type == X.MapRequest:
            if event.window.id in self.frames:
                event.window.map()
            else:
                self.map_unframed(event.window)
        elif event.type == X.ConfigureRequest:
            self.configure(event)
        elif event.type == X.ClientMessage and event.client_type == self.request_extents:
            self.tell_extents(event.window)
        elif event.type == X.DestroyNotify and event.window.id in self.frames:
            self.frames.pop(event.window.id).destroy()
        elif (event.type == X.UnmapNotify and event.window.id in self.frames
              and event.event.id == self.frames[event.window.id].id):
            # Not the unmapping that framing a mapped window causes, which is
            # reported to the root window, its parent until then.
            self.frames[event.window.id].unmap()

    def run(self):
        while True:
            while self.display.pending_events():
                self.handle(self.display.next_event())
            now = time.monotonic()
            for when, client in [entry for entry in self.late if entry[0] <= now]:
                self.late.remove((when, client))
                if client.id not in self.frames:
                    self.manage(client)
            self.display.flush()
            timeout = min((when for when, _ in self.late), default=now + 1) - now
            select.select([self.display.fileno()], [], [], max(timeout, 0))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    LateFrameManager(float(sys.argv[1])).run()


if __name__ == "__main__":
    main()
