"""scripts/shop-pictures as a shop meets it: photos of every kind it reads,
made here, and a sheet naming them give ten pictures and descriptions.txt
that pass the build's own check, each photo where a fit without stretching
puts it, turned as its EXIF orientation says, and the red mark where the part
now lies; the faults of a sheet refused by line, and nothing written.

  test_shop_pictures.py SHOP_PICTURES CHECK_PICTURES SOURCE [unittest arguments]
"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageOps

import shop_photos
from form1_layout import BUNDLED_FOLDER, PICTURES, read_descriptions
from shop_photos import Row

TOOL = CHECKER = SOURCE = None

# A JPEG of quality 90 keeps a plain area this close to its colour.
TOLERANCE = 16
# A point is compared only where the expected picture is plain this far around it.
PLAIN_RADIUS = 4
GRID_STEP = 5
# The mark's colours, found nowhere in the photos.
RED = lambda r, g, b: r > 150 and g < 90 and b < 90
WHITE = lambda r, g, b: min(r, g, b) > 225
# The outline lies this far outside its part, 3 px wide.
OUTLINE_GAP = 4


def fitted(photo_size, place):
    """Where a fit without stretching puts a photo in its place: the scale on
    each axis and the rectangle (left, top, width, height)."""
    (photo_w, photo_h), (w, h) = photo_size, place
    scale = min(w / photo_w, h / photo_h)
    fit_w, fit_h = math.floor(photo_w * scale + 0.5), math.floor(photo_h * scale + 0.5)
    return fit_w / photo_w, fit_h / photo_h, ((w - fit_w) // 2, (h - fit_h) // 2, fit_w, fit_h)


def seen(path):
    """The photo as Pillow shows it: turned by its EXIF orientation, CMYK and
    grey converted to RGB."""
    with Image.open(path) as photo:
        return ImageOps.exif_transpose(photo).convert("RGB")


def expected_picture(path, place):
    photo = seen(path)
    _, _, (x, y, w, h) = fitted(photo.size, place)
    picture = Image.new("RGB", place, (0, 0, 0))
    picture.paste(photo.resize((w, h), Image.Resampling.BILINEAR), (x, y))
    return picture


def placed_parts(path, parts, place):
    scale_x, scale_y, (x, y, _, _) = fitted(seen(path).size, place)
    return [(x + px * scale_x, y + py * scale_y, pw * scale_x, ph * scale_y)
            for px, py, pw, ph in parts]


def mask_of(picture, colour):
    mask = Image.new("1", picture.size)
    mask.putdata([1 if colour(*pixel) else 0 for pixel in picture.getdata()])
    return mask


def plain_around(picture, x, y):
    box = (x - PLAIN_RADIUS, y - PLAIN_RADIUS, x + PLAIN_RADIUS + 1, y + PLAIN_RADIUS + 1)
    if box[0] < 0 or box[1] < 0 or box[2] > picture.width or box[3] > picture.height:
        return False
    return all(high - low <= 2 for low, high in picture.crop(box).getextrema())


def near(pixel, other):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, other))


def run_tool(sheet, folder):
    return subprocess.run([TOOL, sheet, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, check=False)


class ShopCase(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="shop-pictures-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.photos = os.path.join(self.work, "photos")
        self.rows = shop_photos.make_photos(self.photos)
        self.sheet = os.path.join(self.photos, "sheet.txt")
        self.out = os.path.join(self.work, "our-pictures")

    def make(self, rows=None):
        lines = shop_photos.write_sheet(self.sheet, rows or self.rows)
        return run_tool(self.sheet, self.out), lines

    def assert_made(self, done):
        self.assertEqual(done.returncode, 0, f"shop-pictures failed:\n{done.stderr}")

    def assert_photo_fitted(self, row, picture, label):
        """Every plain point of the photo's fit, away from the mark, shows the
        photo; the padding is black."""
        path = os.path.join(self.photos, row.photo)
        expected = expected_picture(path, picture.size)
        mark = ImageChops.logical_or(mask_of(picture, RED), mask_of(picture, WHITE)).getbbox()
        if row.parts:
            self.assertIsNotNone(mark, f"{label}: no red mark drawn")
        wrong = []
        for y in range(0, picture.height, GRID_STEP):
            for x in range(0, picture.width, GRID_STEP):
                if mark and mark[0] - 3 <= x < mark[2] + 3 and mark[1] - 3 <= y < mark[3] + 3:
                    continue
                if plain_around(expected, x, y) and not near(picture.getpixel((x, y)),
                                                             expected.getpixel((x, y))):
                    wrong.append(((x, y), picture.getpixel((x, y)), expected.getpixel((x, y))))
        self.assertEqual(wrong[:5], [], f"{label}: {len(wrong)} points do not show the photo "
                                        f"fitted into {picture.size} (point, found, expected)")

    def assert_marked(self, row, picture, label):
        """Red on all four sides of each part's new place, the part itself
        uncovered, the label on the side of the parts with the most room."""
        path = os.path.join(self.photos, row.photo)
        expected = expected_picture(path, picture.size)
        parts = placed_parts(path, row.parts, picture.size)
        for x, y, w, h in parts:
            left, top = x - OUTLINE_GAP, y - OUTLINE_GAP
            right, bottom = x + w + OUTLINE_GAP, y + h + OUTLINE_GAP
            middle_x, middle_y = round((left + right) / 2), round((top + bottom) / 2)
            sides = {"left": [(round(left) + d, middle_y) for d in range(-2, 3)],
                     "right": [(round(right) + d, middle_y) for d in range(-2, 3)],
                     "top": [(middle_x, round(top) + d) for d in range(-2, 3)],
                     "bottom": [(middle_x, round(bottom) + d) for d in range(-2, 3)]}
            for side, points in sides.items():
                self.assertTrue(any(RED(*picture.getpixel(p)) for p in points),
                                f"{label}: no red outline {side} of the part's new place "
                                f"{(x, y, w, h)}")
            centre = (round(x + w / 2), round(y + h / 2))
            self.assertTrue(near(picture.getpixel(centre), expected.getpixel(centre)),
                            f"{label}: the part at {(x, y, w, h)} is covered: "
                            f"{picture.getpixel(centre)} at its centre")
        left = min(x for x, _, _, _ in parts) - 2 * OUTLINE_GAP
        top = min(y for _, y, _, _ in parts) - 2 * OUTLINE_GAP
        right = max(x + w for x, _, w, _ in parts) + 2 * OUTLINE_GAP
        bottom = max(y + h for _, y, _, h in parts) + 2 * OUTLINE_GAP
        room = {"left": left, "right": picture.width - right, "above": top,
                "below": picture.height - bottom}
        white = mask_of(picture, WHITE)
        regions = {"left": (0, 0, math.floor(left), picture.height),
                   "right": (math.ceil(right), 0, picture.width, picture.height),
                   "above": (0, 0, picture.width, math.floor(top)),
                   "below": (0, math.ceil(bottom), picture.width, picture.height)}
        label_on = {side: sum(white.crop(box).getdata()) if box[2] > box[0] and box[3] > box[1]
                    else 0 for side, box in regions.items()}
        widest = max(room, key=room.get)
        self.assertEqual(max(label_on, key=label_on.get), widest,
                         f"{label}: the label is not on the side with the most room "
                         f"({room}); white pixels by side: {label_on}")


class ShopPictures(ShopCase):
    def test_sheet_gives_checked_pictures(self):
        done, _ = self.make()
        self.assert_made(done)
        files = sorted(os.listdir(self.out))
        self.assertEqual(files, sorted([name for _, name in PICTURES.values()] +
                                       ["descriptions.txt"]))
        source = os.path.join(self.work, "descriptions.cpp")
        pairs = [f"{element}={os.path.join(self.out, name)}"
                 for element, (_, name) in PICTURES.items()]
        check = subprocess.run([CHECKER, "--supplied", "--descriptions",
                                os.path.join(self.out, "descriptions.txt"),
                                "--descriptions-source", source, *pairs],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               check=False)
        self.assertEqual(check.returncode, 0, f"the build's check refused them:\n{check.stdout}")
        self.assertNotIn("warning", check.stdout)

        bundled_words = read_descriptions(BUNDLED_FOLDER)
        words = read_descriptions(self.out)
        for row in self.rows:
            rect, name = PICTURES[row.element]
            label = f"{row.element} ({row.photo})"
            with self.subTest(row.element), Image.open(os.path.join(self.out, name)) as file:
                picture = file.convert("RGB")
                self.assertEqual(picture.size, (rect.width, rect.height), label)
                self.assertEqual(words.get(row.element),
                                 row.description or bundled_words[row.element], label)
                if row.photo == "-":
                    with open(os.path.join(BUNDLED_FOLDER, name), "rb") as ours, \
                            open(os.path.join(self.out, name), "rb") as made:
                        self.assertEqual(made.read(), ours.read(),
                                         f"{label}: not the bundled picture byte for byte")
                    continue
                self.assert_photo_fitted(row, picture, label)
                if row.parts:
                    self.assert_marked(row, picture, label)

    def test_every_exif_orientation(self):
        """Phones write 1, 3, 6 and 8 turned, front cameras the mirrored 2, 4,
        5 and 7: each one shows the photo as it was seen, in a JPEG's EXIF
        data or a PNG's eXIf chunk."""
        view = shop_photos.quartered((300, 520), shop_photos.QUARTERS)
        cases = [(orientation, "JPEG") for orientation in range(1, 9)] + [(6, "PNG"), (8, "PNG")]
        for orientation, kind in cases:
            with self.subTest(orientation=orientation, kind=kind):
                photo = f"orientation-{orientation}.{kind.lower()}"
                shop_photos.save_turned(os.path.join(self.photos, photo), view, orientation, kind)
                row = Row("Image1", photo, ((20, 400, 30, 30),), "Turned")
                done, _ = self.make([row, *self.rows[1:]])
                self.assert_made(done)
                with Image.open(os.path.join(self.out, PICTURES["Image1"][1])) as file:
                    picture = file.convert("RGB")
                self.assert_photo_fitted(row, picture, f"{kind} orientation {orientation}")
                self.assert_marked(row, picture, f"{kind} orientation {orientation}")

    def test_small_part_is_warned_about(self):
        rows = list(self.rows)
        rows[3] = Row("Image4", "progressive.jpg", ((700, 250, 60, 60), (100, 40, 8, 40)),
                      "Our 2660 board")
        done, lines = self.make(rows)
        self.assert_made(done)
        self.assertRegex(done.stderr, rf"sheet\.txt:{lines['Image4']}: warning: the part "
                                      r"100,40,8,40 comes out 4\.\d\d x 20\.\d\d px on the "
                                      r"521 x 524 px picture, under 6 px")
        self.assertEqual(done.stderr.count("warning"), 1, done.stderr)

    def test_faults_are_refused_by_line(self):
        """Each fault names the sheet's line and the reason; every fault is
        reported at once, and nothing is written."""
        rows = {row.element: row for row in self.rows}
        cases = {
            "part outside its photo": (
                [Row("Image4", "progressive.jpg", ((990, 100, 20, 20),), "x")],
                [("Image4", r"the part 990,100,20,20 reaches past the photo's right edge, to "
                            r"x = 1010 \(the photo is 1000 x 400 px as it is seen")]),
            # Inside the photo as stored (600 x 400), not as it is seen.
            "part outside the turned photo": (
                [Row("Image1", "turned.jpg", ((380, 30, 30, 30),), "x")],
                [("Image1", r"the part 380,30,30,30 reaches past the photo's right edge, to x = 410 \(the photo is "
                            r"400 x 600 px")]),
            "part below its photo": (
                [Row("Image5", "grey.jpg", ((10, 470, 5, 20),), "x")],
                [("Image5", r"the part 10,470,5,20 reaches past the photo's bottom edge, to "
                            r"y = 490")]),
            "missing photo": (
                [Row("Image3", "gone.jpg", ((1, 1, 5, 5),), "x")],
                [("Image3", r"the photo .*gone\.jpg of Image3 is missing")]),
            "unknown element": (
                [Row("Image11", "-")],
                [("Image11", r"'Image11' is not a picture element; use Image1 to Image10")]),
            "three parts": (
                [Row("Image2", "tall.png", ((1, 1, 9, 9), (20, 20, 9, 9), (40, 40, 9, 9)), "x")],
                [("Image2", r"3 parts to mark on Image2; a picture marks one part "
                            r"\(\"Remove\"\) or two \(\"Remove both\"\), no more")]),
            "not a photo": (
                [Row("Image8", "sheet.txt", (), "x")],
                [("Image8", r"the photo .*sheet\.txt is neither a JPEG nor a PNG; save it as JPEG or "
                            r"PNG")]),
            "photo without words": (
                [Row("Image9", "box/adapter.jpg")],
                [("Image9", r"no description for Image9's photo")]),
            # Which ends the description: none of the line is taken.
            "tab inside the description": (
                [Row("Image7", "-", (), "Our words\tand more")],
                [("Image7", r"the line has 5 fields; write the element, the photo, the parts and "
                            r"the description, separated by one tab each")]),
            "two faults at once": (
                [Row("Image1", "missing.png", (), "x"),
                 Row("Image4", "progressive.jpg", ((0, 399, 10, 10),), "x")],
                [("Image1", r"the photo .*missing\.png of Image1 is missing"),
                 ("Image4", r"the part 0,399,10,10 reaches past the photo's bottom edge")]),
        }
        for name, (changed, faults) in cases.items():
            with self.subTest(name):
                edited = dict(rows)
                edited.update({row.element: row for row in changed})
                done, lines = self.make(list(edited.values()))
                self.assertEqual(done.returncode, 1, f"{name}: accepted:\n{done.stderr}")
                for element, reason in faults:
                    self.assertRegex(done.stderr, rf"sheet\.txt:{lines[element]}: error: {reason}")
                self.assertEqual(done.stderr.count(": error: "), len(faults), done.stderr)
                self.assertRegex(done.stderr, rf"nothing written to {re.escape(self.out)}: "
                                              rf"{len(faults)} faults? in ")
                self.assertFalse(os.path.exists(self.out), f"{name}: {self.out} was written")

    def test_missing_element(self):
        done, _ = self.make([row for row in self.rows if row.element != "Image7"])
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stderr, r"sheet\.txt: error: no line for Image7; every element "
                                      r"needs one")


class Script(ShopCase):
    """scripts/shop-pictures builds the tool in a folder of its own and runs it."""

    def test_script_builds_and_runs_the_tool(self):
        build = os.path.join(self.work, "tool-build")
        lines = shop_photos.write_sheet(self.sheet, self.rows)
        done = subprocess.run([os.path.join(SOURCE, "scripts", "shop-pictures"), self.sheet,
                               self.out], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, check=False,
                              env={**os.environ, "VARO_SHOP_PICTURES_BUILD_DIR": build,
                                   "CMAKE_BUILD_PARALLEL_LEVEL": "2"})
        self.assertEqual(done.returncode, 0, f"scripts/shop-pictures failed:\n{done.stderr}")
        self.assertTrue(os.path.isfile(os.path.join(build, "tools", "shop_pictures",
                                                    "shop-pictures")))
        self.assertFalse(os.path.exists(os.path.join(build, "qt")), "the program was built too")
        self.assertEqual(len(os.listdir(self.out)), 11)
        self.assertIn(f"scripts/run --pictures {self.out}", done.stdout)
        self.assertTrue(lines)


def main():
    global TOOL, CHECKER, SOURCE
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    TOOL, CHECKER, SOURCE = (os.path.abspath(argument) for argument in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])


if __name__ == "__main__":
    main()
