"""The harness's own waits against toy X clients (toy_client.py), each a
way a program can make a wait go wrong: a check must wait for the state it
expects, then for it to hold, and say which of "still painting", "not
answering" and "never showed it" went wrong, never one for another.

    test_waits.py [unittest arguments]
"""

import contextlib
import os
import sys
import time
import unittest

import xharness

TOY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "toy_client.py")
WHITE = (255, 255, 255)
# Short, so that the verdicts at the deadline come soon; long beside what
# any toy needs to paint, even on a loaded machine.
PACE = xharness.Pace(deadline=6.0, settle=0.2, quiet=0.5)


def not_white(shot):
    """The expected state: the whole window white."""
    unpainted = xharness.count_differing(shot, WHITE)
    return f"{unpainted} of its {shot.width * shot.height} pixels not white" if unpainted else None


class ToyClientWaits(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = xharness.Session(bus=False).start()
        cls.addClassCleanup(cls.session.stop)

    @contextlib.contextmanager
    def clicked(self, behaviour):
        """Starts the toy, waits for its window, clicks it; yields the
        window, and ends the toy after the block."""
        title = f"toy {behaviour}"
        program = xharness.launch([sys.executable, "-B", TOY, title, behaviour],
                                  self.session.env())
        try:
            window = xharness.wait_for_window(self.session.display, title, program)
            # Its first paint (black) is done before the click.
            xharness.wait_for_program(window, PACE)
            xharness.click(window, 10, 10)
            yield window
        finally:
            program.close()

    def test_a_check_waits_for_the_state_it_expects(self):
        for behaviour in ("prompt", "late", "second_turn"):
            with self.subTest(behaviour), self.clicked(behaviour) as window:
                shot = xharness.wait_for_state(window, not_white, PACE)
                self.assertIsNone(not_white(shot))
                # And it holds: nothing painted it otherwise since.
                self.assertIsNone(not_white(xharness.grab(window)))

    def test_each_way_of_going_wrong_gets_its_own_verdict(self):
        rows = (
            # behaviour, what the check raises, words its message must hold
            ("endless", xharness.StillPainting, "still painting after"),
            ("never", xharness.StateNotShown, "never showed the expected state"),
            ("drops_click", xharness.StateNotShown, "never showed the expected state"),
            ("hangs", xharness.NotAnswering, "not answering"),
        )
        for behaviour, verdict, words in rows:
            with self.subTest(behaviour), self.clicked(behaviour) as window:
                started = time.monotonic()
                with self.assertRaises(xharness.HarnessError) as raised:
                    xharness.wait_for_state(window, not_white, PACE)
                self.assertIs(type(raised.exception), verdict, str(raised.exception))
                self.assertIn(words, str(raised.exception))
                # Only the deadline ends a wait that fails.
                self.assertGreaterEqual(time.monotonic() - started, PACE.deadline)

    def test_a_wrong_state_keeps_its_first_and_last_frames(self):
        with self.clicked("never") as window, self.assertRaises(xharness.StateNotShown) as raised:
            xharness.wait_for_state(window, not_white, PACE)
        for shot, shows in (raised.exception.first, raised.exception.last):
            self.assertEqual(not_white(shot), shows)
            self.assertIn("not white", shows)

    def test_a_look_that_nothing_changed_waits_for_quiet(self):
        rows = (
            ("prompt", None),
            ("endless", xharness.StillPainting),
            ("hangs", xharness.NotAnswering),
        )
        for behaviour, verdict in rows:
            with self.subTest(behaviour), self.clicked(behaviour) as window:
                if verdict is None:
                    self.assertIsNone(not_white(xharness.settle(window, pace=PACE)))
                    continue
                with self.assertRaises(xharness.HarnessError) as raised:
                    xharness.wait_for_program(window, PACE)
                self.assertIs(type(raised.exception), verdict, str(raised.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)
