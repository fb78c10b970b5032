"""Writes a PNG of the window showing one model after a real click, for the
README: make_screenshot.py PROGRAM PICTURE_FOLDER OUTPUT.png [MODEL]

The picture is checked before it is written: the model's board must be
shown exactly as its file, so a broken build never makes it into the README.
"""

import os
import sys

import xharness
from form1_layout import CAPTION, MODEL_BY_NAME

DEFAULT_MODEL = "6300"
# Where the pointer rests for the picture: off the window, so no button is
# drawn as hovered.
POINTER_REST = (1270, 1014)


def make_screenshot(executable, picture_folder, output, model_name=DEFAULT_MODEL):
    model = MODEL_BY_NAME[model_name]
    expected = xharness.load_picture(os.path.join(picture_folder, model.file_name))
    with xharness.Session() as session:
        with xharness.running(session.display, [executable], session.env(), CAPTION) as (_, window):
            xharness.click(window, *model.button_rect.center())
            area = xharness.client_geometry(window)
            xharness.move_pointer(window, POINTER_REST[0] - area.left, POINTER_REST[1] - area.top)
            shot = xharness.settle(window)
    fault = xharness.compare_region(shot, model.picture_rect, expected)
    if fault:
        raise xharness.HarnessError(f"after a click on {model_name} the window does not show "
                                    f"its board: {fault}")
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    shot.save(output, optimize=True)
    return shot.size


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(f"usage: {sys.argv[0]} PROGRAM PICTURE_FOLDER OUTPUT.png [MODEL]")
    executable, picture_folder, output = sys.argv[1:4]
    model = sys.argv[4] if len(sys.argv) == 5 else DEFAULT_MODEL
    if model not in MODEL_BY_NAME:
        sys.exit(f"{sys.argv[0]}: no model {model!r}; the models are {', '.join(MODEL_BY_NAME)}")
    try:
        width, height = make_screenshot(executable, picture_folder, output, model)
    except xharness.HarnessError as failure:
        sys.exit(f"{sys.argv[0]}: {failure}")
    print(f"wrote {output}: {width}x{height}, model {model} shown")


if __name__ == "__main__":
    main()
