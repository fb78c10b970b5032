"""The Windows program as a user meets it, under Wine: real clicks and keys
through the X server, real screenshots compared with the pictures.

    test_windows_program.py CONFIG CASE

CASE is one of the functions listed in CASES. Needs a running session
(wine_session.py start CONFIG)."""

import contextlib
import json
import os
import subprocess
import sys
import time

from PIL import Image

import wine_session
import xscreen
from form1_layout import ANNOUNCEMENT, PICTURE_NAMES, description_fault

# The window must show each picture exactly as the Windows Imaging Component
# decodes it (the screenshot equals that decoding pixel for pixel). That
# decoding in turn must agree with Pillow's decoding of the file: Wine's WIC
# carries IJG libjpeg 9, Pillow uses libjpeg-turbo, and the two upsample the
# half-resolution colour differently, so strong colour edges differ by up to
# 79 levels on a few pixels. Measured over the ten pictures: mean difference
# at most 1.36 per channel, 99% of pixels within 20; a picture shifted by a
# single pixel gives a mean of 5.3 or more and a 99% bound of 90 or more.
MEAN_CHANNEL_DIFFERENCE = 2.0
SHARE_WITHIN = 0.99
CHANNEL_DIFFERENCE_FOR_SHARE = 24

# The label's strip: its own colour fills most of it, its text a little.
LABEL_BACKGROUND_SHARE = 0.5
LABEL_TEXT_SHARE = 0.02
# Pixels the label's text keeps clear of Image9, which covers its last column.
LABEL_TEXT_SPARE = 3

EXIT_WAIT = 15

# Where version 6 of the common controls (visual styles) lives in Windows's
# side-by-side store: a folder per processor, named as the manifest names it.
COMMON_CONTROLS_6 = r"\winsxs\{architecture}_microsoft.windows.common-controls_6595b64144ccf1df_6."


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL", message)
        return condition


class Program:
    """The layout as the program's own tables give it, the pictures as
    Pillow decodes the files the build embedded, and the session to run in."""

    def __init__(self, config):
        self.config = config
        self.session = wine_session.Session(config)
        _, text = self.session.run(config["probe"], "layout")
        self.layout = json.loads(text)
        self.pictures = {p["name"]: p for p in self.layout["pictures"]}
        self.models = self.layout["models"]
        self.by_model = {m["model"]: m for m in self.models}
        self.background = tuple(self.layout["background"])
        self.reference = {}
        self.wic = {}
        for picture in self.layout["pictures"]:
            path = os.path.join(config["pictureFolder"], picture["file"])
            self.reference[picture["name"]] = Image.open(path).convert("RGB")

    def decoded(self, name):
        """The picture as the program's decoder (WIC) gives it."""
        if name not in self.wic:
            path = os.path.join(self.session.directory, f"decoded-{name}.ppm")
            self.session.run(self.config["probe"], "decode", name, path)
            self.wic[name] = Image.open(path).convert("RGB")
        return self.wic[name]

    @contextlib.contextmanager
    def running(self, *arguments):
        process = self.session.start(self.config["program"], *arguments)
        try:
            _, text = self.session.run(self.config["probe"], "inspect")
            yield Window(self, process, json.loads(text))
        finally:
            if process.poll() is None:
                try:
                    close_window(self, process)
                except AssertionError:
                    process.kill()
                    process.wait()
                    raise


class Window:
    def __init__(self, program, process, facts):
        self.program = program
        self.process = process
        self.facts = facts
        self.display = program.session.display
        origin = facts["clientOrigin"]
        self.client_rect = (origin[0], origin[1], *facts["client"])

    def inspect(self):
        _, text = self.program.session.run(self.program.config["probe"], "inspect")
        self.facts = json.loads(text)
        return self.facts

    def settle(self):
        """Waits until the program has painted."""
        self.program.session.run(self.program.config["probe"], "settle")

    def screenshot(self):
        return xscreen.grab_settled(self.display, self.client_rect, self.settle)

    def click_at(self, x, y):
        xscreen.click(self.display, self.client_rect[0] + x, self.client_rect[1] + y)

    def click_button(self, model):
        left, top, width, height = self.program.by_model[model]["buttonRect"]
        self.click_at(left + width // 2, top + height // 2)

    def close(self):
        """Closes the window as the user does, and returns the exit status."""
        return close_window(self.program, self.process)


def close_window(program, process):
    """Clicks the close box of the window's caption. (Wine 8 now and then
    drops a WM_DELETE_WINDOW client message sent the way a window manager
    would, in about 1 of 30 tries here, so the test does what a user does on
    this desktop without a window manager: it clicks the box Wine draws.)"""
    _, text = program.session.run(program.config["probe"], "close-box")
    x, y = json.loads(text)["closeBox"]
    xscreen.click(program.session.display, x, y)
    try:
        return process.wait(timeout=EXIT_WAIT)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"the program was still running {EXIT_WAIT} s after its close box "
                             f"was clicked")


def crop(shot, rect):
    left, top, width, height = rect
    return shot.crop((left, top, left + width, top + height))


def intersection(a, b):
    left = max(a[0], b[0])
    top = max(a[1], b[1])
    right = min(a[0] + a[2], b[0] + b[2])
    bottom = min(a[1] + a[3], b[1] + b[3])
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def check_picture_shown(failures, program, shot, name):
    picture = program.pictures[name]
    region = crop(shot, picture["rect"])
    exact = region.tobytes() == program.decoded(name).tobytes()
    failures.check(exact, f"{name}'s place {picture['rect']} does not show its decoded picture "
                          f"pixel for pixel (moved, scaled, clipped or painted over)")
    largest, mean, within = xscreen.difference(region, program.reference[name], SHARE_WITHIN)
    print(f"  {name} ({picture['file']}) at {picture['rect'][:2]}: {'exact' if exact else 'NOT exact'}; "
          f"against Pillow: largest {largest}, mean {mean:.3f}, {SHARE_WITHIN:.0%} within {within}")
    failures.check(mean <= MEAN_CHANNEL_DIFFERENCE and within <= CHANNEL_DIFFERENCE_FOR_SHARE,
                   f"{name} does not show {picture['file']} at {picture['rect']}: against Pillow's "
                   f"decoding the mean channel difference is {mean:.3f} (allowed "
                   f"{MEAN_CHANNEL_DIFFERENCE}) and {SHARE_WITHIN:.0%} of pixels are within {within} "
                   f"(allowed {CHANNEL_DIFFERENCE_FOR_SHARE})")


def check_only_model_shown(failures, program, shot, shown, step):
    """shown: the model whose picture must be on screen, or None; every other
    model picture's place shows the window's background."""
    shown_rect = program.pictures[program.by_model[shown]["picture"]]["rect"] if shown else None
    for model in program.models:
        name = model["picture"]
        if model["model"] == shown:
            check_picture_shown(failures, program, shot, name)
            continue
        rect = program.pictures[name]["rect"]
        region = crop(shot, rect)
        overlap = intersection(rect, shown_rect) if shown_rect else None
        if overlap:
            blank = Image.new("RGB", (overlap[2], overlap[3]), program.background)
            region.paste(blank, (overlap[0] - rect[0], overlap[1] - rect[1]))
        stray = xscreen.count_differing(region, program.background)
        failures.check(stray == 0, f"{step}: {name} ({model['model']}) should be hidden, but {stray} "
                                   f"pixels of its place differ from the background")


def check_decorations(failures, program, window, shot, expected=None):
    """expected: the label's (background, text) colours as hex, where they
    are not the desktop's own pair."""
    for name in ("Image9", "Image10"):
        check_picture_shown(failures, program, shot, name)
    label = program.layout["label"]
    # The desktop's colours, as read when the window came up; nothing changes them while it runs.
    colours = dict(window.facts["sysColours"])
    if expected:
        colours[str(label["background"])], colours[str(label["text"])] = expected
    background = tuple(bytes.fromhex(colours[str(label["background"])]))
    text = tuple(bytes.fromhex(colours[str(label["text"])]))
    # The label's own pixels: its rectangle less what Image9 covers.
    left, top, width, height = label["rect"]
    photo = program.pictures["Image9"]["rect"]
    width = min(width, photo[0] - left)
    pixels = list(crop(shot, (left, top, width, height)).getdata())
    background_share = sum(1 for p in pixels if p == background) / len(pixels)
    text_share = sum(1 for p in pixels if p == text) / len(pixels)
    print(f"  Label1: {background_share:.0%} in #{colours[str(label['background'])]} (background), "
          f"{text_share:.0%} in #{colours[str(label['text'])]} (text)")
    failures.check(background_share >= LABEL_BACKGROUND_SHARE,
                   f"Label1's background is not system colour {label['background']} "
                   f"(#{colours[str(label['background'])]}): only {background_share:.0%} of it is")
    failures.check(text_share >= LABEL_TEXT_SHARE,
                   f"Label1 shows no text in system colour {label['text']} "
                   f"(#{colours[str(label['text'])]}): {text_share:.1%} of its pixels")
    # The whole address is shown: its last letter ends left of Image9.
    strip = crop(shot, (left, top, width, height))
    inked = [x for x in range(width) for y in range(height)
             if strip.getpixel((x, y)) != background]
    last = max(inked, default=-1)
    print(f"  Label1's text ends at x = {last}; Image9 starts at {photo[0]}")
    failures.check(0 <= last < photo[0] - LABEL_TEXT_SPARE,
                   f"Label1's text {label['address']!r} reaches x = {last}, under or too near "
                   f"Image9 at x = {photo[0]}: its end is cut off")


def case_window(program, failures):
    """At start: caption, client size, common controls 6 for the program's
    processor, real buttons in tab order with Command1 focused, no model
    picture, the decorations; closing ends the program with status 0."""
    with program.running() as window:
        facts = window.facts
        layout = program.layout
        failures.check(facts["caption"] == layout["caption"],
                       f"caption is {facts['caption']!r}, not {layout['caption']!r}")
        failures.check(facts["client"] == layout["client"],
                       f"client area is {facts['client']}, not {layout['client']} px")
        failures.check(facts["dpi"] == 96, f"the desktop is at {facts['dpi']} dpi, the test expects 96")
        store = COMMON_CONTROLS_6.format(architecture=program.config["architecture"])
        failures.check(store in facts["commonControls"].lower(),
                       f"the program runs with the common controls from {facts['commonControls']!r}, not "
                       f"version 6 from {store!r}: its manifest's dependency was not honoured")
        buttons = facts["children"]
        failures.check(len(buttons) == len(program.models),
                       f"{len(buttons)} child windows, one BUTTON per model expected")
        for model, button in zip(program.models, buttons):
            what = f"{model['button']} ({model['caption']!r})"
            failures.check(button["class"].lower() == "button", f"{what} is a {button['class']}, not a BUTTON")
            failures.check(button["text"] == model["caption"], f"{what} reads {button['text']!r}")
            failures.check(button["rect"] == model["buttonRect"],
                           f"{what} is at {button['rect']}, not {model['buttonRect']}")
            failures.check(button["tabStop"] and button["visible"] and button["enabled"],
                           f"{what} is not a visible, enabled tab stop")
            failures.check(button["buttonType"] == 0, f"{what} is not a push button")
        failures.check(facts["focusId"] == buttons[0]["id"],
                       f"the focus is on control {facts['focusId']}, not on Command1 ({buttons[0]['id']})")
        shot = window.screenshot()
        shot.save(os.path.join(program.session.directory, "window-at-start.png"))
        check_only_model_shown(failures, program, shot, None, "at start")
        check_decorations(failures, program, window, shot)
        status = window.close()
        failures.check(status == 0, f"closing the window ended the program with status {status}, not 0")


CLICK_SEQUENCES = [
    ("1200", ["1200"]),
    ("1200 then E65", ["1200", "E65"]),
    ("6111 twice", ["6111", "6111"]),
    ("6300 then 5200", ["6300", "5200"]),
    ("all eight top to bottom", ["1200", "1650", "2630", "2660", "6111", "6300", "5200", "E65"]),
    ("all eight bottom to top", ["E65", "5200", "6300", "6111", "2660", "2630", "1650", "1200"]),
]


def case_mouse_clicks(program, failures):
    """Each sequence of real clicks leaves exactly the last model's picture."""
    for name, sequence in CLICK_SEQUENCES:
        print(f"sequence {name!r} at {time.monotonic():.1f} s")
        with program.running() as window:
            for step, model in enumerate(sequence, 1):
                window.click_button(model)
                shot = window.screenshot()
                check_only_model_shown(failures, program, shot, model,
                                       f"{name}, click {step} ({model})")
            check_decorations(failures, program, window, shot)
            shot.save(os.path.join(program.session.directory, f"clicks-{name.replace(' ', '-')}.png"))


def case_clicks_elsewhere(program, failures):
    """Clicks on the shown picture, the label, the photo, the banner and the
    background change nothing."""
    with program.running() as window:
        window.click_button("1650")
        before = window.screenshot()
        check_only_model_shown(failures, program, before, "1650", "after 1650")
        targets = {"the shown picture": program.pictures["Image2"]["rect"],
                   "Label1": program.layout["label"]["rect"],
                   "Image9": program.pictures["Image9"]["rect"],
                   "Image10": program.pictures["Image10"]["rect"],
                   "the background": (900, 600, 20, 20)}
        for what, (left, top, width, height) in targets.items():
            window.click_at(left + width // 2, top + height // 2)
            after = window.screenshot()
            failures.check(after.tobytes() == before.tobytes(), f"a click on {what} changed the window")


KEY_SEQUENCES = [
    # name, keys, model whose button has the focus at the end, model shown
    ("Space at start shows 1200", ["space"], "1200", "1200"),
    ("Tab, Space shows 1650", ["Tab", "space"], "1650", "1650"),
    ("seven Tabs reach E65", ["Tab"] * 7 + ["space"], "E65", "E65"),
    ("Tab wraps from E65 to 1200", ["Tab"] * 8 + ["space"], "1200", "1200"),
    ("Shift+Tab from 1200 wraps to E65", ["shift+Tab", "space"], "E65", "E65"),
    ("Tab, Tab, Shift+Tab, Space shows 1650", ["Tab", "Tab", "shift+Tab", "space"], "1650", "1650"),
    ("Return shows 1200", ["Return"], "1200", "1200"),
    ("Tab, Return shows 1650", ["Tab", "Return"], "1650", "1650"),
    ("Tab, Tab, keypad Enter shows 2630", ["Tab", "Tab", "KP_Enter"], "2630", "2630"),
    ("Shift+Tab, Return shows E65", ["shift+Tab", "Return"], "E65", "E65"),
    ("Esc selects nothing", ["Escape"], "1200", None),
]


def case_keyboard(program, failures):
    """The dialog keyboard interface: Tab and Shift+Tab move the focus
    through the buttons in order, Space, Return and keypad Enter click the
    focused one; no button becomes a default button."""
    for name, key_names, focused, shown in KEY_SEQUENCES:
        print(f"keys {name!r}")
        with program.running() as window:
            xscreen.keys(window.display, *key_names)
            shot = window.screenshot()
            facts = window.inspect()
            ids = {m["model"]: c["id"] for m, c in zip(program.models, facts["children"])}
            failures.check(facts["focusId"] == ids[focused],
                           f"{name}: the focus is on control {facts['focusId']}, not on {focused}'s button")
            defaults = [m["model"] for m, c in zip(program.models, facts["children"])
                        if c["buttonType"] != 0]
            failures.check(not defaults, f"{name}: {defaults} became default push buttons")
            check_only_model_shown(failures, program, shot, shown, name)


# Each row: desktop colours (button text, highlighted text), then the label's
# (background, text), or None where that is the desktop's own pair.
SCHEMES = {
    "gold on dark blue": ({"18": "1F3A93", "14": "FFD700"}, None),
    "dark, both F0F0F0": ({"18": "F0F0F0", "14": "F0F0F0"}, ("000000", "FFFFFF")),
    "high contrast black": ({"18": "FFFFFF", "14": "000000"}, None),
}


def case_colour_scheme(program, failures):
    """Label1 takes its colours from the desktop's scheme, not from the build:
    started under another scheme, it shows that scheme's colours, or white on
    black where they cannot be read. (Wine gives a running program the
    colours it started with; that a running window repaints the label on
    WM_SYSCOLORCHANGE is checked in-process, in form1_window_test.)"""
    session = program.session
    _, text = session.run(program.config["probe"], "desktop")
    original = json.loads(text)["sysColours"]
    try:
        for name, (scheme, expected) in SCHEMES.items():
            print(f"scheme {name!r}")
            session.run(program.config["probe"], "set-colours",
                        *(f"{index}={value}" for index, value in scheme.items()))
            with program.running() as window:
                failures.check(window.facts["sysColours"] == scheme,
                               f"{name}: the desktop's colours did not change")
                shot = window.screenshot()
                shot.save(os.path.join(session.directory,
                                       f"colour-scheme-{name.replace(' ', '-')}.png"))
                check_decorations(failures, program, window, shot, expected)
                window.close()
    finally:
        session.run(program.config["probe"], "set-colours",
                    *(f"{index}={value}" for index, value in original.items()))


# Where Wine keeps the system's dpi; read by each program as it starts.
DPI_KEY = r"HKCU\Control Panel\Desktop"
DPI_SETTINGS = (120, 144)


def query_dpi_setting(session):
    status, text = session.run("reg", "query", DPI_KEY, "/v", "LogPixels", check=False)
    for line in text.splitlines():
        fields = line.split()
        if status == 0 and len(fields) == 3 and fields[0] == "LogPixels":
            return fields
    return None


def set_dpi_setting(session, dpi):
    session.run("reg", "add", DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")


def element_regions(program):
    """The buttons and the label's own columns, by name."""
    regions = {m["button"]: m["buttonRect"] for m in program.models}
    left, top, width, height = program.layout["label"]["rect"]
    regions["Label1"] = (left, top, program.pictures["Image9"]["rect"][0] - left, height)
    return regions


def case_high_dpi(program, failures):
    """At 120 and 144 dpi the program's fonts stay at the layout's 96 dpi:
    the buttons' captions and the label look exactly as at 96 dpi, instead
    of growing out of their fixed places."""
    session = program.session
    regions = element_regions(program)
    with program.running() as window:
        failures.check(window.facts["dpi"] == 96, f"the desktop is at {window.facts['dpi']} dpi, "
                                                  f"the comparison needs 96 first")
        reference = window.screenshot()
        window.close()
    original = query_dpi_setting(session)
    try:
        for dpi in DPI_SETTINGS:
            set_dpi_setting(session, dpi)
            with program.running() as window:
                failures.check(window.facts["dpi"] == dpi,
                               f"Wine did not take the dpi setting {dpi}: the program runs at "
                               f"{window.facts['dpi']} dpi")
                shot = window.screenshot()
                shot.save(os.path.join(session.directory, f"dpi-{dpi}.png"))
                for name, rect in regions.items():
                    differing = xscreen.count_differing(crop(shot, rect), crop(reference, rect))
                    print(f"  {dpi} dpi: {name}: {differing} pixels differ from 96 dpi")
                    failures.check(differing == 0, f"at {dpi} dpi {name} looks different from "
                                                   f"96 dpi: {differing} pixels differ (see "
                                                   f"dpi-{dpi}.png)")
                window.close()
    finally:
        if original:
            session.run("reg", "add", DPI_KEY, "/v", "LogPixels", "/t", original[1], "/d",
                        original[2], "/f")
        else:
            session.run("reg", "delete", DPI_KEY, "/v", "LogPixels", "/f")


def case_arguments_ignored(program, failures):
    """Launched with arguments, the program shows exactly what it shows
    without them, and closes with status 0."""
    with program.running() as window:
        plain = window.screenshot()
        window.close()
    with program.running("/?", "--help", "Image3", r"C:\no\such\picture.jpg") as window:
        with_arguments = window.screenshot()
        failures.check(window.facts["caption"] == program.layout["caption"]
                       and window.facts["client"] == program.layout["client"],
                       "with arguments the caption or the client size differ")
        failures.check(with_arguments.tobytes() == plain.tobytes(),
                       "with arguments the window looks different")
        status = window.close()
        failures.check(status == 0, f"with arguments, closing ended the program with status {status}")


def case_startup_failure(program, failures):
    """A picture that cannot be decoded stops start-up with a message box
    naming it; the program then exits with status 1 and shows no window."""
    session = program.session
    process = session.start(program.config["startupFailure"])
    try:
        _, text = session.run(program.config["probe"], "message-box")
        message = json.loads(text)["text"]
        print(f"  message box: {message!r}")
        failures.check("Image3 (board-2630.jpg)" in message,
                       f"the message box does not name the picture: {message!r}")
        status = process.wait(timeout=EXIT_WAIT)
        failures.check(status == 1, f"after the message box the program exited with {status}, not 1")
        failures.check(xscreen.find_window(session.display, program.layout["caption"]) is None,
                       "the window appeared although start-up failed")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


# MSAA roles and states (oleacc.h).
ROLE_ALERT = 8
ROLE_GRAPHIC = 40
ROLE_STATIC_TEXT = 41
STATE_INVISIBLE = 0x8000
STATE_READ_ONLY = 0x40


def expected_accessible_elements(program, shown):
    """(element, name, picture whose description it reads or None, role,
    client rect, visible) in the order listed, while model `shown` (or none)
    is on screen: the pictures, the label, then the announcement of the
    board last shown."""
    shown_picture = program.by_model[shown]["picture"] if shown else None
    elements = []
    for name, picture in program.pictures.items():
        model_picture = name in (m["picture"] for m in program.models)
        elements.append((name, PICTURE_NAMES[name], name, ROLE_GRAPHIC, picture["rect"],
                         not model_picture or name == shown_picture))
    label = program.layout["label"]
    elements.append((label["name"], label["address"], None, ROLE_STATIC_TEXT, label["rect"], True))
    elements.append(("the announcement", ANNOUNCEMENT.format(model=shown) if shown else "",
                     shown_picture, ROLE_ALERT, [0, 0, 0, 0], shown is not None))
    return elements


def check_accessible_tree(failures, program, window, shown, step):
    """What another process (a screen reader) reads: the buttons as their own
    windows, then every windowless element; of the model pictures only the
    one shown is visible to it, and the announcement names it."""
    _, text = program.session.run(program.config["probe"], "accessible")
    tree = json.loads(text)
    children = tree["children"]
    buttons = [child.get("window") for child in children[:len(program.models)]]
    ids = [child["id"] for child in window.facts["children"]]
    failures.check(buttons == ids, f"{step}: the client area lists the windows {buttons} first, "
                                   f"not the buttons {ids}")
    elements = children[len(program.models):]
    expected = expected_accessible_elements(program, shown)
    failures.check(len(elements) == len(expected),
                   f"{step}: {len(elements)} windowless elements listed, not {len(expected)}")
    origin = window.client_rect[:2]
    for element, (what, name, described, role, rect, visible) in zip(elements, expected):
        state = STATE_READ_ONLY | (0 if visible else STATE_INVISIBLE)
        place = [origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3]]
        got = (element["name"], element["role"], element["state"], element["location"])
        want = (name, role, state, place)
        failures.check(got == want, f"{step}: {what} reads as {got}, expected {want} "
                                    f"(name, role, state, place on screen)")
        fault = (description_fault(described, element["description"]) if described
                 else None if element["description"] == "" else
                 f"it has the description {element['description']!r}")
        failures.check(fault is None, f"{step}: {what}: {fault}")
    return elements[-1]["id"]


def click_and_listen(program, window, model):
    """Clicks `model`'s button while the probe listens, as a screen reader
    in its own process does, for the window's alerts; returns what it read of
    each alert's object."""
    heard = os.path.join(program.session.directory, "alerts.txt")
    if os.path.exists(heard):
        os.unlink(heard)
    listener = program.session.start(program.config["probe"], "listen", heard, "1")
    try:
        deadline = time.monotonic() + EXIT_WAIT
        while not (os.path.exists(heard) and open(heard).readline().strip() == "listening"):
            if listener.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("the probe did not start listening for alerts")
            time.sleep(0.05)
        window.click_button(model)
        listener.wait(timeout=EXIT_WAIT + 20)
    finally:
        if listener.poll() is None:
            listener.kill()
            listener.wait()
    with open(heard, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines if line.startswith("{")]


def case_screen_reader(program, failures):
    """A screen reader in another process finds every element with its words
    and place; a real click on a button raises an alert that names the board
    shown and says what it shows, and the screen reader then finds that
    model's board visible and every other one invisible."""
    with program.running() as window:
        announcement = check_accessible_tree(failures, program, window, None, "at start")
        for model in ("1650", "6300", "6300"):
            alerts = click_and_listen(program, window, model)
            picture = program.by_model[model]["picture"]
            failures.check(
                [(a["childId"], a["name"], a["role"], a["state"]) for a in alerts]
                == [(announcement, ANNOUNCEMENT.format(model=model), ROLE_ALERT, STATE_READ_ONLY)],
                f"after a click on {model} a screen reader heard {alerts}, not one alert naming "
                f"the board shown")
            for alert in alerts:
                fault = description_fault(picture, alert["description"])
                failures.check(fault is None, f"the alert after a click on {model}: {fault}")
            window.screenshot()  # returns once the click has been handled and painted
            check_accessible_tree(failures, program, window, model, f"after a click on {model}")
        window.close()


def case_in_process(program, failures):
    """What only the program's own process can see (fonts, refused pictures)."""
    status, text = program.session.run(program.config["windowTest"], check=False)
    print(text)
    failures.check(status == 0, f"form1_window_test exited with {status}")


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        sys.exit(f"usage: test_windows_program.py CONFIG {'|'.join(CASES)}")
    started = time.monotonic()
    program = Program(wine_session.load_config(sys.argv[1]))
    failures = Failures()
    CASES[sys.argv[2]](program, failures)
    print(f"{sys.argv[2]}: {len(failures.messages)} failure(s) in {time.monotonic() - started:.1f} s")
    sys.exit(1 if failures.messages else 0)


if __name__ == "__main__":
    main()
