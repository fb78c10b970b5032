"""Form1 as the user sees it at 96 dpi, in pixels of its client area.

Written out here from the design, not read from the program's own tables,
so that a wrong entry there shows up as a wrong picture on screen. Every
end-to-end test of both front ends checks against this table.
"""

import os
from dataclasses import dataclass

from xharness import Rect

PROGRAM_NAME = "varo-vuda-ru-vureduz"
CAPTION = " Zare,Diver Aruz ad avorovo_zer"
CLIENT_WIDTH, CLIENT_HEIGHT = 1016, 710
CLIENT_RECT = Rect(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT)
BACKGROUND = (0, 0, 0)

BUTTON_LEFT, BUTTON_WIDTH, BUTTON_HEIGHT = 24, 81, 33


@dataclass(frozen=True)
class Model:
    n: int
    model: str
    button: str
    caption: str
    button_top: int
    picture: str
    picture_rect: Rect
    file_name: str

    @property
    def button_rect(self):
        return Rect(BUTTON_LEFT, self.button_top, BUTTON_WIDTH, BUTTON_HEIGHT)


MODELS = (
    Model(1, "1200", "Command1", " 1200", 96, "Image1", Rect(344, 144, 369, 505), "board-1200.jpg"),
    Model(2, "1650", "Command2", " 1650", 152, "Image2", Rect(296, 144, 521, 504), "board-1650.jpg"),
    Model(3, "2630", "Command3", " 2630", 208, "Image3", Rect(296, 144, 521, 558), "board-2630.jpg"),
    Model(4, "2660", "Command4", " 2660", 264, "Image4", Rect(264, 136, 521, 524), "board-2660.jpg"),
    Model(5, "6111", "Command5", " 6111", 320, "Image5", Rect(344, 136, 387, 560), "board-6111.jpg"),
    Model(6, "6300", "Command6", " 6300", 376, "Image6", Rect(264, 136, 450, 561), "board-6300.jpg"),
    Model(7, "5200", "Command7", " 5200", 432, "Image7", Rect(288, 136, 521, 562), "board-5200.jpg"),
    Model(8, "E65", "Command8", " E65", 488, "Image8", Rect(312, 104, 521, 605), "board-e65.jpg"),
)
MODEL_BY_NAME = {model.model: model for model in MODELS}
MODEL_BY_BUTTON = {model.button: model for model in MODELS}


@dataclass(frozen=True)
class DecorationPicture:
    name: str
    rect: Rect
    file_name: str


LABEL1_RECT = Rect(0, 24, 177, 25)
IMAGE9 = DecorationPicture("Image9", Rect(176, 8, 100, 100), "interface-box.jpg")
IMAGE10 = DecorationPicture("Image10", Rect(392, 16, 362, 78), "banner.jpg")
DECORATION_PICTURES = (IMAGE9, IMAGE10)
# Image9 is drawn over the label's last pixel column.
LABEL1_OWN_RECT = Rect(LABEL1_RECT.left, LABEL1_RECT.top, IMAGE9.rect.left - LABEL1_RECT.left,
                       LABEL1_RECT.height)
DECORATION_RECTS = (LABEL1_RECT, IMAGE9.rect, IMAGE10.rect)


# What a screen reader says of the window. The words a picture folder gives
# (its descriptions.txt) are said as written; where it has none for an
# element, only what the program knows, never a word of the bundled ones.
ANNOUNCEMENT = "Circuit board of model {model} shown"
BUNDLED_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
NEUTRAL_TEXTS = {
    **{model.picture: f"Circuit board of model {model.model}" for model in MODELS},
    "Image9": "Photo",
    "Image10": "Banner",
}
# Words the bundled descriptions hold, read off the pictures in assets/
# (where a board has two marked parts, its description says so).
DESCRIPTION_WORDS = {
    "Image1": ("1200 board", "blue squared paper", "outlined in red", "Remove"),
    "Image2": ("1650 board", "Line drawing", "outlined in red", "Remove"),
    "Image3": ("2630 board", "Line drawing", "outlined in red", "Remove"),
    "Image4": ("2660 board", "Line drawing", "outlined in red", "Remove"),
    "Image5": ("6111 board", "blue squared paper", "red arrow", "Remove"),
    "Image6": ("6300 board", "Photograph", "Two parts are outlined in red", "Remove both",
               "pad 1 3.7 volts", "pad 2 2.8 volts", "pad 3 1.8 volts", "pad 4 0 volts",
               "pad 5 1.5 volts"),
    "Image7": ("5200 board", "Photograph", "pad 1 2.8 volts", "pad 2 1.8 volts",
               "pad 3 3.7 volts", "pad 4 0 volts", "outlined in red", "Remove"),
    "Image8": ("E65 board", "Line drawing", "outlined in red", "Remove"),
    "Image9": ("blue", "two connector sockets", "white ground"),
    "Image10": ("repair.example", "Board views for test and local mode"),
}
# Bundled words a shop's own folder must never make the program say.
BUNDLED_WORDS = ("volts", "Remove both", "repair.example", "squared paper", "Line drawing",
                 "connector sockets")


def read_descriptions(folder):
    """The folder's descriptions.txt as {element: words}; {} without one."""
    try:
        with open(os.path.join(folder, "descriptions.txt"), encoding="utf-8-sig") as file:
            lines = file.read().splitlines()
    except FileNotFoundError:
        return {}
    return dict(line.split("\t", 1) for line in lines if line)


class ScreenReaderTexts:
    """What a screen reader must be told of each picture of a build made
    from `folder`."""

    def __init__(self, folder):
        self.bundled = os.path.samefile(folder, BUNDLED_FOLDER)
        self.words = read_descriptions(folder)
        self.names = dict(NEUTRAL_TEXTS)
        if "Image10" in self.words:  # the banner is named with the words printed on it
            self.names["Image10"] = "Banner: " + self.words["Image10"]

    def description(self, picture):
        """What the folder says `picture` shows, or only what the program knows."""
        return self.words.get(picture, NEUTRAL_TEXTS[picture])

    def description_fault(self, picture, description, spoken=False):
        """None if `description` is what `picture` must be described by (or,
        `spoken`, holds it); otherwise a sentence saying what is wrong."""
        if self.bundled:
            missing = [word for word in DESCRIPTION_WORDS[picture] if word not in description]
            if missing:
                return f"the description of {picture} lacks {missing}: {description!r}"
            return None
        wanted = self.description(picture)
        if (wanted not in description) if spoken else (description != wanted):
            return f"the description of {picture} is {description!r}, not {wanted!r}"
        bundled = self.bundled_words_in(description)
        if bundled:
            return f"the description of {picture} says the bundled {bundled}: {description!r}"
        return None

    def bundled_words_in(self, text):
        """The bundled words a build from another folder says in `text`,
        unless the folder's own descriptions say them too."""
        if self.bundled:
            return []
        own = " ".join(self.words.values())
        return [word for word in BUNDLED_WORDS if word in text and word not in own]


# The label's colours are system colours of the desktop's scheme: the text is
# highlighted text (index 14), the strip button text (index 18).
LABEL1_TEXT_COLOUR_INDEX = 14
LABEL1_BACKGROUND_COLOUR_INDEX = 18
# Those two in the standard scheme: white text on a black strip.
STANDARD_SCHEME = {LABEL1_TEXT_COLOUR_INDEX: (255, 255, 255),
                   LABEL1_BACKGROUND_COLOUR_INDEX: (0, 0, 0)}

# Where each picture element lies and which file it shows, by element name.
PICTURES = {**{model.picture: (model.picture_rect, model.file_name) for model in MODELS},
            **{decoration.name: (decoration.rect, decoration.file_name)
               for decoration in DECORATION_PICTURES}}
