"""Form1 as the user sees it at 96 dpi, in pixels of its client area.

Written out here from the design, not read from the program's own tables,
so that a wrong entry there shows up as a wrong picture on screen. Every
end-to-end test of both front ends checks against this table.
"""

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


# What a screen reader says of the window: every element's name, and words
# each picture's description must hold, read off the pictures in assets/
# (where a board has two marked parts, its description says so).
ANNOUNCEMENT = "Circuit board of model {model} shown"
PICTURE_NAMES = {
    **{model.picture: f"Circuit board of model {model.model}" for model in MODELS},
    "Image9": "Photo of a blue interface box with two sockets",
    "Image10": "Banner: repair.example, Board views for test and local mode",
}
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
    "Image10": ("magnifier", "light-blue ground"),
}


def description_fault(picture, description):
    """None if the description of `picture` holds all its words; otherwise a
    sentence saying which are missing."""
    missing = [word for word in DESCRIPTION_WORDS[picture] if word not in description]
    if not missing:
        return None
    return f"the description of {picture} lacks {missing}: {description!r}"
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
