"""A window smaller than its layout, as a user on a small screen meets it:
the elements keep their places on the 1016 x 710 layout, scroll bars appear
on the cut side, and the wheel, the bars and the keyboard focus bring every
part of every board into view. Each screenshot, taken once the program has
handled the input and painted, is compared whole (buttons, label, pictures,
background) with what the layout shows at the offset the input must have
scrolled to, through either front end's driver.

A run here needs, besides what checks.py uses: run.wheel(x, y, direction,
notches, shift), run.wheel_turns(x, y, directions, interval_ms, shift)
(notches one after another, that far apart), run.frame_rect(fits) (the
window with its frame, on the screen, once fits(frame) or a window manager
is done moving it), run.work_area(), run.scroll_metrics() (a
ScrollMetrics: what the platform makes of the bars and the wheel),
run.scroll_bars(view) (where the bars are, in the coordinates of the client
area, for a view of that size) and driver.drawn_picture(file_name, element)."""

import math
from dataclasses import dataclass

from PIL import Image

import xharness
from checks import DriverCase
from form1_layout import (BACKGROUND, BUTTON_HEIGHT, CLIENT_HEIGHT, CLIENT_WIDTH,
                          DECORATION_PICTURES, LABEL1_RECT, MODEL_BY_NAME, MODELS)

# One line of the bars' arrows and of the wheel, in the design: a model
# button's height.
SCROLL_LINE = BUTTON_HEIGHT
# Where the wheel is turned: inside the view, clear of the bars and of the
# buttons, whose look follows the pointer.
WHEEL_POINT = (200, 200)
# A bar is clicked this far inside its far or near end: on its arrow.
BAR_END_INSET = 4
# The quick wheel: notches alternately down and up, this many, this far apart.
QUICK_NOTCHES = 24
QUICK_INTERVAL_MS = 25


@dataclass(frozen=True)
class ScrollMetrics:
    """What the platform makes of a scrolled view: how thick a bar is,
    across it, how many lines a notch of the wheel scrolls, and whether the
    bars take their room from the client area (Qt's widgets) or lie
    outside it, in the window's frame (a Windows window's own bars)."""
    bar: int
    wheel_lines: int
    bars_in_client_area: bool


def reveal(offset, first, size, view):
    """The rule of the keyboard focus: the least scrolling that shows
    [first, first + size) whole."""
    if first + size > offset + view:
        offset = first + size - view
    return min(offset, first)


def bars_shown(width, height, thickness):
    """The bars a client area of this size needs when the bars take their
    room from it: one for each cut side, and the other too where the first
    leaves the layout cut across. (down bar, across bar)"""
    down, across = height < CLIENT_HEIGHT, width < CLIENT_WIDTH
    if across and not down:
        down = height - thickness < CLIENT_HEIGHT
    if down and not across:
        across = width - thickness < CLIENT_WIDTH
    return down, across


def far_end(view):
    return (max(0, CLIENT_WIDTH - view[0]), max(0, CLIENT_HEIGHT - view[1]))


class ViewCase(DriverCase):
    """Needs a driver whose screen is smaller than the window's layout."""

    def assert_frame_inside_work_area(self, run):
        """The title bar on the screen, and the window at the largest size
        that fits where the layout and the frame do not."""
        work = run.work_area()
        width, height = run.client_size()

        def fits(frame):
            return (work.intersection(frame) == frame
                    and (width >= CLIENT_WIDTH or frame.width == work.width)
                    and (height >= CLIENT_HEIGHT or frame.height == work.height))

        frame = run.frame_rect(fits)
        self.assertTrue(work.intersection(frame) == frame,
                        f"{self.driver.name}: the window with its frame is at {frame}, outside "
                        f"the work area {work}: its title bar or an edge is off the screen")
        if width < CLIENT_WIDTH:
            self.assertEqual(frame.width, work.width, f"{self.driver.name}: the window is "
                                                      f"{frame.width} px wide with its frame, "
                                                      f"not as wide as the work area {work}")
        if height < CLIENT_HEIGHT:
            self.assertEqual(frame.height, work.height, f"{self.driver.name}: the window is "
                                                        f"{frame.height} px high with its frame, "
                                                        f"not as high as the work area {work}")

    def view_size(self, run):
        """The part of the client area the bars leave, as thick as the
        platform makes them."""
        metrics = run.scroll_metrics()
        width, height = run.client_size()
        if not metrics.bars_in_client_area:
            return width, height
        down, across = bars_shown(width, height, metrics.bar)
        return width - metrics.bar * down, height - metrics.bar * across

    def layout_canvas(self, shot, model, view):
        """The whole layout as it must look with `model`'s board shown:
        black, the pictures as the program decodes them, and the label and
        the buttons, which the toolkit draws, as `shot` (the view at its
        near end, the pointer off the buttons) shows them, once it has been
        found to draw each of them where the layout has it."""
        drawn = tuple(button.button_rect for button in MODELS) + (LABEL1_RECT,)
        for rect in drawn:
            if rect.right > view[0] or rect.bottom > view[1]:
                self.fail_with(shot, "near end", f"the view is {view[0]}x{view[1]}: too small "
                                                 f"to show the element at {rect} whole at its "
                                                 f"near end, which the checks need")
        self.assert_buttons_drawn(shot, f"{model.model} at the near end")
        self.assert_decorations(shot, f"{model.model} at the near end")
        canvas = Image.new("RGB", (CLIENT_WIDTH, CLIENT_HEIGHT), BACKGROUND)
        for rect in drawn:
            canvas.paste(shot.crop(rect.box), rect.box[:2])
        for picture in (*DECORATION_PICTURES, model):
            rect = picture.picture_rect if picture is model else picture.rect
            element = picture.picture if picture is model else picture.name
            canvas.paste(self.driver.drawn_picture(picture.file_name, element), rect.box[:2])
        return canvas

    def assert_view(self, shot, canvas, offset, view, label):
        """The view shows the layout scrolled to `offset`, every pixel of it."""
        expected = canvas.crop((offset[0], offset[1], offset[0] + view[0], offset[1] + view[1]))
        fault = xharness.compare_region(shot, xharness.Rect(0, 0, *view), expected)
        if fault:
            self.fail_with(shot, label, f"{label}: the view is not the layout scrolled to "
                                        f"{offset[0]},{offset[1]}: {fault}")

    def assert_same_client_area(self, shot, before, label):
        self.assert_same_window(shot, before, label, f"{label}: the client area is not as it was")

    def start_on_board(self, run, model, view=None):
        """Shows `model`'s board with the pointer moved off the buttons;
        the screenshot once the view shows what it can of the board."""
        run.click(*model.button_rect.center())
        run.move_pointer(*WHEEL_POINT)
        view = view or self.view_size(run)
        label = f"{model.model} at first"
        return self.expect(run, label, lambda shot: self.assert_board_in_view(shot, model, view,
                                                                              label))

    def assert_board_in_view(self, shot, model, view, label):
        """The part of `model`'s board that lies in the view at its near end
        shows the picture as the program draws it."""
        rect = model.picture_rect.intersection(xharness.Rect(0, 0, *view))
        if rect is None:
            return
        picture = self.driver.drawn_picture(model.file_name, model.picture)
        expected = picture.crop((0, 0, rect.width, rect.height))
        fault = xharness.compare_region(shot, rect, expected)
        if fault:
            self.fail_with(shot, label, f"{label}: the board of {model.model} is not shown: "
                                        f"{fault}")

    def scroll(self, run, how, view, to_far_end):
        """To the bottom right (or back to the top left) by the wheel, with
        Shift across, or by clicks on the bars' arrows: as many notches or
        clicks as the way from one end to the other needs, no more."""
        ways = far_end(view)
        if how == "wheel":
            notch = run.scroll_metrics().wheel_lines * SCROLL_LINE
            direction = "down" if to_far_end else "up"
            for way, shift in ((ways[1], False), (ways[0], True)):
                if way:
                    run.wheel(*WHEEL_POINT, direction, math.ceil(way / notch), shift=shift)
            return
        down_bar, across_bar = run.scroll_bars(view)
        down_x, across_y = down_bar.center()[0], across_bar.center()[1]
        if to_far_end:
            points = ((down_x, down_bar.bottom - BAR_END_INSET),
                      (across_bar.right - BAR_END_INSET, across_y))
        else:
            points = ((down_x, down_bar.top + BAR_END_INSET),
                      (across_bar.left + BAR_END_INSET, across_y))
        for point, way in zip(points, (ways[1], ways[0])):
            if way:
                run.click(*point, repeat=math.ceil(way / SCROLL_LINE))

    def assert_every_board_reachable(self):
        with self.driver.start() as run:
            self.assert_frame_inside_work_area(run)
            view = self.view_size(run)
            self.assertTrue(view[0] < CLIENT_WIDTH and view[1] < CLIENT_HEIGHT,
                            f"{self.driver.name}: the view is {view[0]}x{view[1]}, expected "
                            f"smaller than the layout on this screen")
            near, far = (0, 0), far_end(view)
            for model in MODELS:
                first = self.start_on_board(run, model)
                canvas = self.layout_canvas(first, model, view)
                self.assert_view(first, canvas, near, view, f"{model.model} at first")
                for how in ("wheel", "bars"):
                    for to_far_end, offset, where in ((True, far, "to the far end"),
                                                      (False, near, "back")):
                        self.scroll(run, how, view, to_far_end)
                        label = f"{model.model} after the {how} {where}"
                        self.expect(run, label, lambda shot: self.assert_view(
                            shot, canvas, offset, view, label))
                    # The pointer back where it was: the bars' arrows light up under it.
                    run.move_pointer(*WHEEL_POINT)
                    label = f"{model.model} after the {how} to the far end and back"
                    self.expect(run, label,
                                lambda shot: self.assert_same_client_area(shot, first, label))
                # The two views together show every row and column of the board.
                rect = model.picture_rect
                for first_row, size, shown, end in ((rect.left, rect.width, view[0], far[0]),
                                                    (rect.top, rect.height, view[1], far[1])):
                    seen = set(range(shown)) | set(range(end, end + shown))
                    unseen = set(range(first_row, first_row + size)) - seen
                    self.assertFalse(unseen, f"{self.driver.name}: {len(unseen)} rows or columns "
                                             f"of the board of {model.model} never came into "
                                             f"view")

    def assert_quick_wheel_changes_nothing(self):
        """24 notches alternately away and back, 25 ms apart, down and then
        (with Shift) across: once the program is done, every pixel of the
        client area as before."""
        with self.driver.start() as run:
            first = self.start_on_board(run, MODEL_BY_NAME["E65"])
            for shift, directions in ((False, ("down", "up")), (True, ("down", "up"))):
                run.wheel_turns(*WHEEL_POINT, directions * (QUICK_NOTCHES // 2),
                                QUICK_INTERVAL_MS, shift=shift)
                label = (f"{QUICK_NOTCHES} notches{' with Shift' * shift} "
                         f"{QUICK_INTERVAL_MS} ms apart")
                self.expect(run, label,
                            lambda shot: self.assert_same_client_area(shot, first, label))

    def assert_focus_scrolls_into_view(self):
        """Tab from 5200 to E65, and from E65 round to 1200, each from the
        far end of the view: the newly focused button scrolled just into
        view. The view then is checked against the layout drawn as the
        window shows it back at its near end, with that button focused."""
        with self.driver.start() as run:
            shown = MODEL_BY_NAME["5200"]
            self.start_on_board(run, shown)
            view = self.view_size(run)
            far = far_end(view)
            for target in ("E65", "1200"):
                self.scroll(run, "wheel", view, True)
                run.keys("Tab")
                tabbed = run.screenshot()
                button = MODEL_BY_NAME[target].button_rect
                offset = (reveal(far[0], button.left, button.width, view[0]),
                          reveal(far[1], button.top, button.height, view[1]))
                self.scroll(run, "wheel", view, False)
                canvas = self.layout_canvas(run.screenshot(), shown, view)
                self.assert_view(tabbed, canvas, offset, view,
                                 f"Tab to {target} from the far end of the view")
