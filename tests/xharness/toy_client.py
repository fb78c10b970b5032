"""A toy X client for the harness's own tests: a black window that turns
white on a click, in one of several ways, each a way a real program can
make a wait go wrong. It answers _NET_WM_PING as it reads its events, as Qt
and Wine do, unless told not to.

    toy_client.py TITLE BEHAVIOUR

BEHAVIOUR:
  prompt        paints white as it handles the click
  late          paints white 300 ms after the click
  second_turn   paints white on its second turn of the event loop after the
                click, as a toolkit lays out and paints on later turns
  endless       paints white, then keeps painting every 2 ms
  never         answers, but never paints after the click
  drops_click   never sees the click (it takes no button events)
  hangs         stops reading its events after the click
"""

import os
import select
import sys
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event as xevent

SIZE = 64
LATE_SECONDS = 0.3
ENDLESS_INTERVAL = 0.002
BEHAVIOURS = ("prompt", "late", "second_turn", "endless", "never", "drops_click", "hangs")


class Toy:
    def __init__(self, title, behaviour):
        self.behaviour = behaviour
        self.display = xdisplay.Display()
        screen = self.display.screen()
        events = X.ExposureMask
        if behaviour != "drops_click":
            events |= X.ButtonPressMask
        self.window = screen.root.create_window(
            0, 0, SIZE, SIZE, 0, screen.root_depth, background_pixel=screen.black_pixel,
            event_mask=events)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping = self.display.intern_atom("_NET_WM_PING")
        self.window.change_property(self.protocols, Xatom.ATOM, 32, [self.ping])
        self.window.change_property(self.display.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32,
                                    [os.getpid()])
        self.window.change_property(self.display.intern_atom("_NET_WM_NAME"),
                                    self.display.intern_atom("UTF8_STRING"), 8, title.encode())
        self.black = self.window.create_gc(foreground=screen.black_pixel)
        self.white = self.window.create_gc(foreground=screen.white_pixel)
        self.colour = self.black
        self.clicked_at = None
        self.turns_after_click = None
        self.window.map()
        self.display.flush()

    def paint(self, gc):
        self.colour = gc
        self.window.fill_rectangle(gc, 0, 0, SIZE, SIZE)
        self.display.flush()

    def handle(self, event):
        if event.type == X.Expose:
            self.paint(self.colour)
        elif event.type == X.ButtonPress:
            self.clicked_at = time.monotonic()
            if self.behaviour in ("prompt", "endless"):
                self.paint(self.white)
            elif self.behaviour == "second_turn":
                self.turns_after_click = 0
        elif (event.type == X.ClientMessage and event.client_type == self.protocols
              and event.data[1][0] == self.ping):
            # Answered to the root window, as a window manager expects.
            root = self.display.screen().root
            answer = xevent.ClientMessage(window=root, client_type=self.protocols,
                                          data=(32, event.data[1].tolist()))
            root.send_event(answer, event_mask=X.SubstructureNotifyMask |
                            X.SubstructureRedirectMask)
            self.display.flush()

    def turn(self):
        """One turn of the loop: every event read so far handled, then what
        the turn has to do of its own."""
        while self.display.pending_events():
            self.handle(self.display.next_event())
            if self.behaviour == "hangs" and self.clicked_at is not None:
                while True:
                    time.sleep(1)
        if self.turns_after_click is not None:
            self.turns_after_click += 1
            if self.turns_after_click == 2:
                self.paint(self.white)
                self.turns_after_click = None
        if self.clicked_at is None:
            return None
        if self.behaviour == "late" and self.colour is self.black:
            remaining = self.clicked_at + LATE_SECONDS - time.monotonic()
            if remaining <= 0:
                self.paint(self.white)
                return None
            return remaining
        if self.behaviour == "endless":
            self.paint(self.white)
            return ENDLESS_INTERVAL
        return None

    def run(self):
        while True:
            timeout = self.turn()
            select.select([self.display.fileno()], [], [], timeout)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in BEHAVIOURS:
        sys.exit(__doc__)
    Toy(sys.argv[1], sys.argv[2]).run()


if __name__ == "__main__":
    main()
