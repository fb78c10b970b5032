"""A window smaller than its layout, as a user on a small screen meets it:
the elements keep their places on the 1016 x 710 layout, scroll bars appear
on the cut side, and the wheel, the bars and the keyboard focus bring every
part of every board into view. Checked on screenshots against the pictures'
pixels, through either front end's driver.

A run here needs, besides what checks.py uses: run.wheel(x, y, direction,
notches, shift), run.frame_rect() (the window with its frame, on the
screen), run.work_area(), run.scroll_bars(view) (where the bars are, in
the coordinates of the client area, for a view of that size) and
driver.drawn_picture(file_name, element)."""

import xharness
from checks import DriverCase
from form1_layout import CLIENT_HEIGHT, CLIENT_WIDTH, MODEL_BY_NAME, MODELS

# Enough bar clicks or wheel notches to go from one end of the view to the
# other on any of the screens tried: the longest way is 1016 - 800 px, an
# arrow click one button's height (33 px), a notch three of them.
CLICKS_TO_THE_END = 8
NOTCHES_TO_THE_END = 4
# Scroll bars are thinner than this.
THICKEST_BAR = 40
# Where the wheel is turned: inside the view, clear of the bars.
WHEEL_POINT = (200, 200)
# A bar is clicked this far inside its far or near end.
BAR_END_INSET = 4
# A desktop under load may let a quick click or notch go by, as a user's
# hand does now and then: the user then scrolls on, and so does the test,
# this many times at most.
SCROLL_ROUNDS = 3


def reveal(offset, first, size, view):
    """The rule of the keyboard focus: the least scrolling that shows
    [first, first + size) whole."""
    if first + size > offset + view:
        offset = first + size - view
    return min(offset, first)


class ViewCase(DriverCase):
    """Needs a driver whose screen is smaller than the window's layout."""

    def assert_frame_inside_work_area(self, run):
        """The title bar on the screen, and the window at the largest size
        that fits where the layout and the frame do not."""
        frame, work = run.frame_rect(), run.work_area()
        inside = work.intersection(frame) == frame
        self.assertTrue(inside, f"{self.driver.name}: the window with its frame is at {frame}, "
                                f"outside the work area {work}: its title bar or an edge is "
                                f"off the screen")
        width, height = run.client_size()
        if width < CLIENT_WIDTH:
            self.assertEqual(frame.width, work.width, f"{self.driver.name}: the window is "
                                                      f"{frame.width} px wide with its frame, "
                                                      f"not as wide as the work area {work}")
        if height < CLIENT_HEIGHT:
            self.assertEqual(frame.height, work.height, f"{self.driver.name}: the window is "
                                                        f"{frame.height} px high with its frame, "
                                                        f"not as high as the work area {work}")

    def expected_part(self, model, offset, view):
        """Where the view scrolled to `offset` shows part of `model`'s board,
        and what it must show there; None where it shows none of it."""
        part = model.picture_rect.intersection(xharness.Rect(offset[0], offset[1], *view))
        if part is None:
            return None
        picture = self.driver.drawn_picture(model.file_name, model.picture)
        expected = picture.crop(part.moved(-model.picture_rect.left, -model.picture_rect.top).box)
        return part.moved(-offset[0], -offset[1]), expected

    def part_fault(self, shot, model, offset, view):
        """None if the view, scrolled to `offset`, shows what the layout has
        there of `model`'s board, pixel for pixel."""
        expected = self.expected_part(model, offset, view)
        return expected and xharness.compare_region(shot, *expected)

    def part_shown(self, shot, model, offset, view):
        """part_fault(...) is None, found faster."""
        expected = self.expected_part(model, offset, view)
        if expected is None:
            return True
        place, picture = expected
        return xharness.count_differing(shot.crop(place.box), picture) == 0

    def assert_view(self, shot, model, offset, view, label):
        fault = self.part_fault(shot, model, offset, view)
        if fault:
            self.fail_with(shot, label, f"{label}: the view scrolled to {offset[0]},{offset[1]} "
                                        f"does not show the board of {model.model} there: {fault}")

    def view_size(self, run, model):
        """The part of the client area the bars leave, found as the one size
        at which the view scrolled to its far end shows `model`'s board
        (shown now, the view at its near end) at its place."""
        width, height = run.client_size()
        for _ in range(SCROLL_ROUNDS):
            self.scroll(run, "wheel", None, to_far_end=True)
            shot = run.screenshot()
            for bar_across in range(THICKEST_BAR):
                for bar_down in range(THICKEST_BAR):
                    view = (width - bar_down, height - bar_across)
                    if self.part_shown(shot, model, self.far_end(view), view):
                        self.scroll_until(run, "wheel", view, False, model, (0, 0))
                        return view
        self.fail_with(shot, "view size", f"the wheel did not bring the far end of the board of "
                                          f"{model.model} into view at any bar thickness up to "
                                          f"{THICKEST_BAR} px")

    @staticmethod
    def far_end(view):
        return (max(0, CLIENT_WIDTH - view[0]), max(0, CLIENT_HEIGHT - view[1]))

    def scroll(self, run, how, view, to_far_end):
        """To the bottom right (or back to the top left) by the wheel, with
        Shift across, or by clicks near the ends of the bars."""
        if how == "wheel":
            direction = "down" if to_far_end else "up"
            run.wheel(*WHEEL_POINT, direction, NOTCHES_TO_THE_END)
            run.wheel(*WHEEL_POINT, direction, NOTCHES_TO_THE_END, shift=True)
            return
        down_bar, across_bar = run.scroll_bars(view)
        down_x, across_y = down_bar.center()[0], across_bar.center()[1]
        if to_far_end:
            points = ((down_x, down_bar.bottom - BAR_END_INSET),
                      (across_bar.right - BAR_END_INSET, across_y))
        else:
            points = ((down_x, down_bar.top + BAR_END_INSET),
                      (across_bar.left + BAR_END_INSET, across_y))
        for point in points:
            run.click(*point, repeat=CLICKS_TO_THE_END)

    def scroll_until(self, run, how, view, to_far_end, model, offset):
        """Scrolls towards one end until the view shows `model`'s board as
        it is at `offset` (at most SCROLL_ROUNDS times); the last screenshot."""
        for _ in range(SCROLL_ROUNDS):
            self.scroll(run, how, view, to_far_end)
            shot = run.screenshot()
            if self.part_shown(shot, model, offset, view):
                break
        return shot

    def assert_every_board_reachable(self):
        with self.driver.start() as run:
            self.assert_frame_inside_work_area(run)
            view = self.view_size(run, self.click_board(run, MODELS[0]))
            self.assertTrue(view[0] < CLIENT_WIDTH and view[1] < CLIENT_HEIGHT,
                            f"{self.driver.name}: the view is {view[0]}x{view[1]}, expected "
                            f"smaller than the layout on this screen")
            near, far = (0, 0), self.far_end(view)
            for model in MODELS:
                self.assert_view(self.click_board_shown(run, model, view), model, near, view,
                                 f"{model.model} at first")
                for how in ("wheel", "bars"):
                    for to_far_end, offset, where in ((True, far, "to the far end"),
                                                      (False, near, "back")):
                        shot = self.scroll_until(run, how, view, to_far_end, model, offset)
                        self.assert_view(shot, model, offset, view,
                                         f"{model.model} after the {how} {where}")
                # The two views together show every row and column of the board.
                rect = model.picture_rect
                for first, size, shown, end in ((rect.left, rect.width, view[0], far[0]),
                                                (rect.top, rect.height, view[1], far[1])):
                    seen = set(range(shown)) | set(range(end, end + shown))
                    unseen = set(range(first, first + size)) - seen
                    self.assertFalse(unseen, f"{self.driver.name}: {len(unseen)} rows or columns "
                                             f"of the board of {model.model} never came into "
                                             f"view")

    def click_board(self, run, model):
        run.click(*model.button_rect.center())
        return model

    def click_board_shown(self, run, model, view):
        """Clicks `model`'s button until its board is shown with the view at
        its near end (at most SCROLL_ROUNDS times: right after the bars'
        own clicks, a loaded Wine desktop may let the button's go by, as
        it does a notch); the last screenshot."""
        for _ in range(SCROLL_ROUNDS):
            self.click_board(run, model)
            shot = run.screenshot()
            if self.part_shown(shot, model, (0, 0), view):
                break
        return shot

    def assert_focus_scrolls_into_view(self):
        """Tab from 5200 to E65, and from E65 round to 1200, each from the
        far end of the view: the newly focused button scrolled just into
        view, the board shown where the layout has it."""
        with self.driver.start() as run:
            shown = self.click_board(run, MODEL_BY_NAME["5200"])
            view = self.view_size(run, shown)
            far = self.far_end(view)
            for target in ("E65", "1200"):
                self.scroll_until(run, "wheel", view, True, shown, far)
                run.keys("Tab")
                button = MODEL_BY_NAME[target].button_rect
                offset = (reveal(far[0], button.left, button.width, view[0]),
                          reveal(far[1], button.top, button.height, view[1]))
                self.assert_view(run.screenshot(), shown, offset, view,
                                 f"Tab to {target} from the far end of the view")
