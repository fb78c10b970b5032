"""What a user does with Form1 and what the window must show after each
step: the end-to-end scenarios, written once. Every front end's driver
plays every row (tests/scenarios/run_scenarios.py).

A scenario starts the program, plays its steps and checks the window after
each; then the window is closed as the user closes it, and the program must
end with status 0.
"""

from dataclasses import dataclass

from form1_layout import IMAGE9, IMAGE10, LABEL1_OWN_RECT, MODEL_BY_NAME, MODELS


@dataclass(frozen=True)
class Step:
    """One thing the user does.

    action    "click": a mouse click on the button of the model `argument`;
              "keys": the key names in `argument` typed into the window,
                  which has the keyboard focus;
              "inert": a click on the place `argument` (a name of
                  INERT_PLACES), which must change nothing on screen
    shown     the model whose picture the window shows afterwards (None: no
              model picture)
    focused   where given, the model whose button holds the keyboard focus
              afterwards (checked by the drivers that can see the focus)
    """
    action: str
    argument: object
    shown: str | None
    focused: str | None = None

    def __str__(self):
        if self.action == "keys":
            return "keys " + ", ".join(self.argument)
        if self.action == "click":
            return f"click on {self.argument}"
        return f"click {self.argument}"


def click(model):
    return Step("click", model, model)


def keys(*names, shows, focus=None):
    return Step("keys", list(names), shows, focus)


def inert(place, shown):
    return Step("inert", place, shown)


# Points where a click must do nothing; the pointer goes there first, so
# that only the click itself could change what is shown.
INERT_PLACES = {
    "on the photo": IMAGE9.rect.center(),
    "where a hidden picture lies": MODEL_BY_NAME["1200"].picture_rect.center(),
    "on the label": LABEL1_OWN_RECT.center(),
    "on the black background": (900, 650),
    "on the shown picture": MODEL_BY_NAME["6300"].picture_rect.center(),
    "on the banner": IMAGE10.rect.center(),
}

TOP_TO_BOTTOM = [model.model for model in MODELS]
SHUFFLED = ["2660", "E65", "1200", "5200", "1650", "6300", "2630", "6111"]

# Mouse clicks on the model buttons.
CLICK_SEQUENCES = {
    "1200 then E65": [click("1200"), click("E65")],
    "same button twice": [click("6111"), click("6111")],
    "6300 then 5200": [click("6300"), click("5200")],
    "all eight in a shuffled order": [click(model) for model in SHUFFLED],
    "all eight top to bottom, then bottom to top":
        [click(model) for model in TOP_TO_BOTTOM + TOP_TO_BOTTOM[::-1]],
}

# The keyboard: Tab and Shift+Tab move the focus through the buttons in
# their order, wrapping at either end; Space, Return and keypad Enter press
# the focused button; Escape does nothing.
KEY_SEQUENCES = {
    "Space alone shows 1200": [keys("space", shows="1200", focus="1200")],
    "Tab, Space shows 1650": [keys("Tab", shows=None, focus="1650"),
                              keys("space", shows="1650", focus="1650")],
    "Tab to 6300, on to E65, wrapping to 1200": [
        keys(*["Tab"] * 5, shows=None, focus="6300"), keys("space", shows="6300"),
        keys("Tab", "Tab", shows="6300", focus="E65"), keys("space", shows="E65"),
        keys("Tab", shows="E65", focus="1200"), keys("space", shows="1200", focus="1200")],
    "seven Tabs reach E65": [keys(*["Tab"] * 7, "space", shows="E65", focus="E65")],
    "eight Tabs wrap from E65 to 1200": [keys(*["Tab"] * 8, "space", shows="1200", focus="1200")],
    "Shift+Tab from 1200 wraps to E65": [keys("shift+Tab", shows=None, focus="E65"),
                                         keys("space", shows="E65", focus="E65")],
    "Tab, Tab, Shift+Tab, Space shows 1650":
        [keys("Tab", "Tab", "shift+Tab", "space", shows="1650", focus="1650")],
    "click 2630, Tab, Space shows 2660": [click("2630"), keys("Tab", shows="2630", focus="2660"),
                                          keys("space", shows="2660", focus="2660")],
    "keyboard alone through all eight": [keys("space", shows="1200")] + [
        keys("Tab", "space", shows=model) for model in TOP_TO_BOTTOM[1:]],
    # Return and keypad Enter press the focused button too; no button is a
    # default button that Enter would press from elsewhere.
    "Return shows 1200": [keys("Return", shows="1200", focus="1200")],
    "Tab, Return shows 1650": [keys("Tab", "Return", shows="1650", focus="1650")],
    "Tab, Tab, keypad Enter shows 2630": [keys("Tab", "Tab", "KP_Enter", shows="2630",
                                               focus="2630")],
    "Tab to 6300 then keypad Enter": [keys(*["Tab"] * 5, shows=None, focus="6300"),
                                      keys("KP_Enter", shows="6300", focus="6300")],
    "Shift+Tab, Return shows E65": [keys("shift+Tab", "Return", shows="E65", focus="E65")],
    "click 1650, Tab, Return shows 2630": [click("1650"),
                                           keys("Tab", "Return", shows="2630", focus="2630")],
    "Escape shows nothing": [keys("Escape", shows=None, focus="1200")],
}

# Clicks beside the buttons: on the pictures, the decorations, the background.
INERT_CLICKS = {
    "clicks beside the buttons": [
        inert("on the photo", None), inert("where a hidden picture lies", None),
        click("1200"), inert("on the label", "1200"), inert("on the black background", "1200"),
        click("6300"), inert("on the shown picture", "6300"),
        click("E65"), inert("on the banner", "E65")],
}

# Closing: the program ends at once, with status 0.
CLOSING = {
    "before any click": [],
    "after clicks": [click("6300"), click("E65")],
}
# Closing must end the program at once; this only bounds a hang.
CLOSE_LIMIT_SECONDS = 5.0

# Arguments the program must ignore: toolkit options that would change its
# look or its platform were they obeyed, and what a Windows user might try.
IGNORED_ARGUMENTS = ["-reverse", "-style", "windows", "-platform", "offscreen", "--help", "x",
                     "/?", "Image3", r"C:\no\such\picture.jpg"]
# After the start and after this click, the window must look as without them.
ARGUMENTS_CLICK = "6300"

GROUPS = {
    "ClickSequences": CLICK_SEQUENCES,
    "KeySequences": KEY_SEQUENCES,
    "InertClicks": INERT_CLICKS,
}
