"""scripts/shop-pictures as a shop meets it: photos of every kind it reads,
made here, and a sheet naming them give ten pictures and descriptions.txt
that pass the build's own check, each photo where a fit without stretching
puts it, turned as its EXIF orientation says, and the red mark where the part
now lies; the faults of a sheet refused by line, and nothing written.

  test_shop_pictures.py SHOP_PICTURES CHECK_PICTURES SOURCE [unittest arguments]
"""

import io
import math
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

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


def run_tool(sheet, folder, **options):
    return subprocess.run([TOOL, sheet, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, check=False, **options)


# What a run on a hostile input may take, measured by GNU time: its peak
# memory, and the processor time it spent (user and system), which is the
# work the input made it do whatever else the machine runs; the wall time
# of a run beside other suites is only printed.
MAX_RESIDENT_KB = 600 * 1000
MAX_SECONDS = 10


def measured_run(sheet, folder):
    """The tool's run under /usr/bin/time -v: its result, its peak resident
    memory in kB, its processor time and its wall time in seconds."""
    done = subprocess.run(["/usr/bin/time", "-v", TOOL, sheet, folder], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, errors="replace", check=False,
                          timeout=MAX_SECONDS * 6)
    resident = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    user = re.search(r"User time \(seconds\): ([\d.]+)", done.stderr)
    system = re.search(r"System time \(seconds\): ([\d.]+)", done.stderr)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)",
                     done.stderr)
    if not resident or not user or not system or not wall:
        raise AssertionError(f"/usr/bin/time gave no measure:\n{done.stderr}")
    hours, minutes, seconds = wall.groups()
    return (done, int(resident.group(1)), float(user.group(1)) + float(system.group(1)),
            int(hours or 0) * 3600 + int(minutes) * 60 + float(seconds))


def jpeg_claiming(path, size, progressive=False):
    """A small JPEG whose frame header claims `size` (width, height)."""
    buffer = io.BytesIO()
    Image.new("RGB", (16, 16), (30, 90, 160)).save(buffer, "JPEG", progressive=progressive)
    data = bytearray(buffer.getvalue())
    frame = data.find(b"\xff\xc2" if progressive else b"\xff\xc0")
    struct.pack_into(">HH", data, frame + 5, size[1], size[0])
    with open(path, "wb") as file:
        file.write(data)


def png_claiming(path, size, interlaced=False):
    """A small PNG whose header claims `size`, its checksum mended."""
    buffer = io.BytesIO()
    Image.new("RGB", (16, 16), (30, 90, 160)).save(buffer, "PNG")
    data = bytearray(buffer.getvalue())
    struct.pack_into(">II", data, 16, *size)
    data[28] = 1 if interlaced else 0
    struct.pack_into(">I", data, 29, zlib.crc32(bytes(data[12:29])))
    with open(path, "wb") as file:
        file.write(data)


def sparse_jpeg(path, size):
    """A file that starts as a JPEG and is `size` bytes long, holding no disk."""
    with open(path, "wb") as file:
        file.write(b"\xff\xd8\xff\xe0")
        file.truncate(size)


def photo_of(mode, size, kind, **options):
    """A maker of a plain photo of `size`, one colour a quarter."""
    colours = shop_photos.GREY_QUARTERS if mode == "L" else shop_photos.QUARTERS

    def make(path):
        shop_photos.quartered(size, colours, mode).save(path, kind, **options)
    return make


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
        self.assertRegex(done.stderr, rf"sheet\.txt:{lines['Image4']}:38: warning: the part "
                                      r"100,40,8,40 comes out 4\.\d\d x 20\.\d\d px on the "
                                      r"521 x 524 px picture, under 6 px")
        self.assertEqual(done.stderr.count("warning"), 1, done.stderr)

    def test_faults_are_refused_by_line(self):
        """Each fault names the sheet's line and column and the reason; every
        fault is reported at once, in the order of the lines, and nothing is
        written."""
        rows = {row.element: row for row in self.rows}
        os.makedirs(os.path.join(self.photos, "a folder.jpg"))
        cases = {
            "part outside its photo": (
                [Row("Image4", "progressive.jpg", ((990, 100, 20, 20),), "x")],
                [("Image4", 24, r"the part 990,100,20,20 reaches past the photo's right edge, to "
                                r"x = 1010 \(the photo is 1000 x 400 px as it is seen")]),
            # Inside the photo as stored (600 x 400), not as it is seen.
            "part outside the turned photo": (
                [Row("Image1", "turned.jpg", ((380, 30, 30, 30),), "x")],
                [("Image1", 19, r"the part 380,30,30,30 reaches past the photo's right edge, to "
                                r"x = 410 \(the photo is 400 x 600 px")]),
            "part below its photo": (
                [Row("Image5", "grey.jpg", ((10, 470, 5, 20),), "x")],
                [("Image5", 17, r"the part 10,470,5,20 reaches past the photo's bottom edge, to "
                                r"y = 490")]),
            # The sum of x and w is past what an int holds.
            "part whose right edge overflows": (
                [Row("Image4", "progressive.jpg", ((2147483000, 100, 1000, 40),), "x")],
                [("Image4", 24, r"the part 2147483000,100,1000,40 reaches past the photo's right "
                                r"edge, to x = 2147484000 ")]),
            "missing photo, its name quoted": (
                [Row("Image3", "gone.jpg ", ((1, 1, 5, 5),), "x")],
                [("Image3", 8, r"the photo 'gone\.jpg ' of Image3 is missing")]),
            "a folder as the photo": (
                [Row("Image3", "a folder.jpg", ((1, 1, 5, 5),), "x")],
                [("Image3", 8, r"the photo 'a folder\.jpg' of Image3 is a folder")]),
            "unknown element": (
                [Row("Image11", "-")],
                [("Image11", 1, r"'Image11' is not a picture element; use Image1 to Image10")]),
            "three parts": (
                [Row("Image2", "tall.png", ((1, 1, 9, 9), (20, 20, 9, 9), (40, 40, 9, 9)), "x")],
                [("Image2", 35, r"3 parts to mark on Image2; a picture marks one part "
                                r"\(\"Remove\"\) or two \(\"Remove both\"\), no more")]),
            "part on the interface box": (
                [Row("Image9", "box/adapter.jpg", ((10, 10, 20, 20),), "x")],
                [("Image9", 24, r"Image9 shows the interface box, not a board: it has no part to "
                                r"remove; write - for the parts")]),
            "part on the banner": (
                [Row("Image10", "box/adapter.jpg", ((10, 10, 20, 20),), "x")],
                [("Image10", 25, r"Image10 shows the banner, not a board")]),
            "not a photo": (
                [Row("Image8", "sheet.txt", (), "x")],
                [("Image8", 8, r"the photo 'sheet\.txt' is neither a JPEG nor a PNG; save it as "
                               r"JPEG or PNG")]),
            "photo without words": (
                [Row("Image9", "box/adapter.jpg")],
                [("Image9", 26, r"no description for Image9's photo")]),
            # Which ends the description: none of the line is taken.
            "tab inside the description": (
                [Row("Image7", "-", (), "Our words\tand more")],
                [("Image7", 0, r"the line has 5 fields; write the element, the photo, the parts "
                               r"and the description, separated by one tab each")]),
            # Counted on the sheet's own line: Image4, the photo, the part, then "Our 2".
            "bidirectional control in the words": (
                [Row("Image4", "progressive.jpg", ((700, 250, 60, 60),), "Our 2\u202e660 board")],
                [("Image4", 43, r"the description of Image4 holds a bidirectional control "
                                r"\(U\+202E\) at character 43 of the line")]),
            "words too long": (
                [Row("Image5", "grey.jpg", ((100, 300, 50, 50),), "w" * 1000)],
                [("Image5", 31, r"the description of Image5 is 1000 characters long; at most 993 "
                                r"are allowed")]),
            # Said in the order of the lines, though the photo is read later
            # than the line below is parsed.
            "two faults at once": (
                [Row("Image1", "missing.png", (), "x"),
                 Row("Image4", "progressive.jpg", ((0, 399, 10, 10),), "x"),
                 Row("Image6", "-", ((1, 1, 5, 5),), "x")],
                [("Image1", 8, r"the photo 'missing\.png' of Image1 is missing"),
                 ("Image4", 24, r"the part 0,399,10,10 reaches past the photo's bottom edge"),
                 ("Image6", 10, r"the bundled picture of Image6 has its part marked already")]),
        }
        for name, (changed, faults) in cases.items():
            with self.subTest(name):
                edited = dict(rows)
                edited.update({row.element: row for row in changed})
                done, lines = self.make(list(edited.values()))
                self.assertEqual(done.returncode, 1, f"{name}: accepted:\n{done.stderr}")
                said = [line for line in done.stderr.splitlines() if ": error: " in line]
                self.assertEqual(len(said), len(faults), done.stderr)
                for line, (element, column, reason) in zip(said, faults):
                    where = f"{lines[element]}:{column}" if column else f"{lines[element]}"
                    self.assertRegex(line, rf"sheet\.txt:{where}: error: {reason}")
                self.assertRegex(done.stderr, rf"nothing written to {re.escape(self.out)}: "
                                              rf"{len(faults)} faults? in ")
                self.assertFalse(os.path.exists(self.out), f"{name}: {self.out} was written")

    def test_sheet_as_editors_save_it(self):
        """Spaces after the commas of a part, a UTF-8 byte-order mark and
        Windows line ends are read as the plain sheet is; a photo enlarged
        more than twice is warned about, by its line."""
        rows = list(self.rows)
        rows[0] = Row("Image1", "turned.jpg", ((60, 60, 40, 30),), "Our 1200 board, the part top left")
        lines = shop_photos.write_sheet(self.sheet, rows)
        with open(self.sheet, encoding="utf-8") as file:
            text = file.read().replace("60,60,40,30", "60, 60,  40 ,30")
        shop_photos.quartered((100, 80), shop_photos.QUARTERS).save(os.path.join(self.photos, "tiny.png"))
        text = text.replace("small.png", "tiny.png")
        with open(self.sheet, "wb") as file:
            file.write(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))
        done = run_tool(self.sheet, self.out)
        self.assert_made(done)
        self.assertRegex(done.stderr, rf"sheet\.txt:{lines['Image8']}:8: warning: the photo 'tiny\.png' is "
                                      r"100 x 80 px, enlarged 5\.2 times to fit the 521 x 605 px picture: "
                                      r"it will look blurred")
        self.assertEqual(done.stderr.count("warning"), 1, done.stderr)
        with Image.open(os.path.join(self.out, PICTURES["Image1"][1])) as file:
            self.assert_marked(rows[0], file.convert("RGB"), "spaced part")

    def test_missing_element(self):
        done, _ = self.make([row for row in self.rows if row.element != "Image7"])
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stderr, r"sheet\.txt: error: no line for Image7; every element "
                                      r"needs one")


# (case, what makes the photo of Image4, what the tool says: None where it
# makes the pictures)
HOSTILE_PHOTOS = [
    ("JPEG claiming 32767 x 32767", lambda path: jpeg_claiming(path, (32767, 32767)),
     r"is 32767 x 32767 px \(1074 megapixels\); a photo may have at most 250 megapixels and "
     r"250 MB"),
    ("progressive JPEG claiming 60000 x 60000",
     lambda path: jpeg_claiming(path, (60000, 60000), progressive=True),
     r"is 60000 x 60000 px \(3600 megapixels\); a photo may have at most 250 megapixels"),
    # Within the pixels, but its coefficients are held whole.
    ("progressive JPEG of 16000 x 12000", lambda path: jpeg_claiming(path, (16000, 12000), True),
     r"is a progressive JPEG, which is decoded whole: its 16000 x 12000 px need \d+ MB, above "
     r"the 400 MB a photo may take; save it as a baseline \(not progressive\) JPEG"),
    ("baseline JPEG claiming 16000 x 12000, cut short",
     lambda path: jpeg_claiming(path, (16000, 12000)), r"cannot be read: Corrupt JPEG data: premature end of data segment"),
    ("PNG claiming 20000 x 20000", lambda path: png_claiming(path, (20000, 20000)),
     r"is 20000 x 20000 px \(400 megapixels\); a photo may have at most 250 megapixels"),
    ("PNG claiming 60000 x 60000", lambda path: png_claiming(path, (60000, 60000)),
     r"is 60000 x 60000 px \(3600 megapixels\)"),
    ("interlaced PNG claiming 11000 x 11000",
     lambda path: png_claiming(path, (11000, 11000), interlaced=True),
     r"is an interlaced PNG, which is decoded whole: its 11000 x 11000 px need 484 MB, above "
     r"the 400 MB a photo may take; save it without interlacing"),
    ("PNG claiming 4000 x 3000, cut short", lambda path: png_claiming(path, (4000, 3000)),
     r"the PNG photo 'hostile' cannot be read: "),
    ("300 MB file", lambda path: sparse_jpeg(path, 300_000_000),
     r"is 300 MB; a photo may have at most 250 megapixels and 250 MB"),
    # A phone's 200-megapixel photo, and a PNG of a size to match, both made.
    ("200-megapixel JPEG", photo_of("L", (16320, 12240), "JPEG", quality=90), None),
    ("144-megapixel PNG", photo_of("L", (12000, 12000), "PNG"), None),
    # The most a photo decoded whole may take: 360 MB of coefficients.
    ("progressive JPEG of 12000 x 10000", photo_of("RGB", (12000, 10000), "JPEG", progressive=True), None),
]


class HostileInputs(ShopCase):
    """Bombs, odd paths and sheets no editor should write: each refused with
    its reason, or made, within 600 MB and 10 s (measured by GNU time)."""

    def assert_bounded(self, label, sheet, folder=None):
        done, resident_kb, seconds, wall = measured_run(sheet, folder or self.out)
        print(f"{label}: {resident_kb / 1000:.0f} MB, {seconds:.2f} s of processor time "
              f"({wall:.2f} s wall)")
        self.assertLess(resident_kb, MAX_RESIDENT_KB, f"{label}: {resident_kb} kB resident")
        self.assertLess(seconds, MAX_SECONDS, f"{label}: {seconds} s of processor time")
        return done

    def test_photo_bombs(self):
        for name, make, reason in HOSTILE_PHOTOS:
            with self.subTest(name):
                path = os.path.join(self.photos, "hostile")
                make(path)
                rows = list(self.rows)
                rows[3] = Row("Image4", "hostile", ((10, 10, 20, 20),), "A hostile photo")
                lines = shop_photos.write_sheet(self.sheet, rows)
                done = self.assert_bounded(name, self.sheet)
                os.remove(path)
                if reason is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    rect, file_name = PICTURES["Image4"]
                    with Image.open(os.path.join(self.out, file_name)) as picture:
                        self.assertEqual(picture.size, (rect.width, rect.height))
                    shutil.rmtree(self.out)
                    continue
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertRegex(done.stderr, rf"sheet\.txt:{lines['Image4']}:8: error: .*{reason}")
                self.assertFalse(os.path.exists(self.out))

    def test_odd_sheets(self):
        """A sheet that is no text file is refused in one message, at once;
        one saved as UTF-16 is named so."""
        text = "".join(row.line() + "\n" for row in self.rows)
        fifo = os.path.join(self.work, "fifo")
        os.mkfifo(fifo)
        long_sheet = os.path.join(self.work, "long.txt")
        with open(long_sheet, "wb") as file:
            file.truncate(2_000_000)
        cases = [
            ("a folder", self.photos, r"the sheet is a folder, not a text file"),
            ("a FIFO", fifo, r"the sheet is a FIFO \(a named pipe\), not a text file"),
            ("a device", "/dev/zero", r"the sheet is a device, not a text file"),
            ("over-long", long_sheet, r"the sheet is 2000000 bytes long; a sheet is a short text "
                                      r"file, at most 1000000 bytes"),
            ("missing", os.path.join(self.work, "none.txt"), r"cannot read the sheet: No such file"),
        ]
        for encoding, form in (("utf-16", "little-endian, with a byte-order mark"),
                               ("utf-16-le", "little-endian, without a byte-order mark"),
                               ("utf-16-be", "big-endian, without a byte-order mark")):
            path = os.path.join(self.photos, f"sheet-{encoding}.txt")
            with open(path, "w", encoding=encoding) as file:
                file.write(text)
            cases.append((encoding, path, rf"the sheet is saved as UTF-16 \({form}\), not UTF-8; "
                                          r"save it again as UTF-8"))
        for name, sheet, reason in cases:
            with self.subTest(name):
                done = self.assert_bounded(name, sheet)
                self.assertEqual(done.returncode, 1, done.stderr)
                errors = [line for line in done.stderr.splitlines() if ": error: " in line]
                self.assertEqual(len(errors), 1, done.stderr)
                self.assertRegex(errors[0], rf"^{re.escape(sheet)}: error: {reason}")
                self.assertFalse(os.path.exists(self.out))


class Folder(ShopCase):
    """What FOLDER may be, and that it is never left half-written."""

    def photo_states(self):
        return {name: open(os.path.join(self.photos, name), "rb").read()
                for name in os.listdir(self.photos) if os.path.isfile(os.path.join(self.photos, name))}

    def test_refused_folders_leave_everything_as_it_was(self):
        shop_photos.write_sheet(self.sheet, self.rows)
        outside = os.path.join(self.work, "outside.jpg")
        cases = {
            # A photo named as a picture, board-1200.jpg, would be replaced.
            "the photos' own folder": (lambda: self.photos, r"the photo 'turned\.jpg' is inside "
                                                            r"FOLDER"),
            "the sheet's folder, through a link": (
                lambda: os.symlink(self.photos, os.path.join(self.work, "link")) or
                os.path.join(self.work, "link"), r"holds the sheet"),
            "a link under a picture's name": (
                lambda: os.makedirs(self.out) or os.symlink(outside, os.path.join(self.out, "banner.jpg"))
                or self.out, r"'.*banner\.jpg' is a link, which would be replaced"),
            "a folder under a picture's name": (
                lambda: os.makedirs(os.path.join(self.out, "board-e65.jpg")) or self.out,
                r"'.*board-e65\.jpg' is not a file"),
            "a file as FOLDER": (lambda: open(self.out, "w").close() or self.out,
                                 r"is not a folder"),
        }
        for name, (make, reason) in cases.items():
            with self.subTest(name):
                with open(outside, "wb") as file:
                    file.write(b"not to be written")
                photos = self.photo_states()
                folder = make()
                done = run_tool(self.sheet, folder)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertRegex(done.stderr, rf"error: .*{reason}")
                self.assertEqual(self.photo_states(), photos, "a photo was written")
                with open(outside, "rb") as file:
                    self.assertEqual(file.read(), b"not to be written", "written through a link")
                for path in (self.out, os.path.join(self.work, "link")):
                    if os.path.islink(path) or os.path.isfile(path):
                        os.remove(path)
                    elif os.path.isdir(path):
                        shutil.rmtree(path)

    def test_failed_write_leaves_folder_as_it_was(self):
        """A disk that fills up (here a limit on the size of a file) leaves
        the pictures made before as they were, and no folder behind; a run
        that succeeds keeps the folder's other files (its copyright.txt)."""
        shop_photos.write_sheet(self.sheet, self.rows)
        self.assert_made(run_tool(self.sheet, self.out))
        with open(os.path.join(self.out, "copyright.txt"), "w") as file:
            file.write("2027 Fixit\n")
        before = folder_files(self.out)
        rows = list(self.rows)
        rows[4] = Row("Image5", "grey.jpg", ((100, 300, 50, 50),), "Another grey board")
        shop_photos.write_sheet(self.sheet, rows)

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (20_000, 20_000))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        done = run_tool(self.sheet, self.out, preexec_fn=small_files)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertRegex(done.stderr, r"error: cannot write .*: File too large; .* is as it was")
        self.assertEqual(folder_files(self.out), before)
        self.assertEqual(sorted(os.listdir(self.work)), ["our-pictures", "photos"])

        self.assert_made(run_tool(self.sheet, self.out))
        after = folder_files(self.out)
        self.assertEqual(after["copyright.txt"], before["copyright.txt"])
        self.assertNotEqual(after["descriptions.txt"], before["descriptions.txt"])
        self.assertEqual(sorted(after), sorted(before))


def folder_files(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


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

    def test_help_and_unknown_arguments(self):
        script = os.path.join(SOURCE, "scripts", "shop-pictures")
        # (arguments, status, where the usage is said, the option refused)
        cases = ((["--help"], 0, "stdout", None), (["-h"], 0, "stdout", None),
                 (["--colour", "x"], 2, "stderr", "--colour"),
                 ([self.sheet, "--out"], 2, "stderr", "--out"), ([self.sheet], 2, "stderr", None))
        for arguments, status, said, unknown in cases:
            with self.subTest(arguments):
                done = subprocess.run([script, *arguments], capture_output=True, text=True,
                                      check=False)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn("usage: ", getattr(done, said))
                if unknown:
                    self.assertIn(f"unknown option '{unknown}'", done.stderr)


def main():
    global TOOL, CHECKER, SOURCE
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    TOOL, CHECKER, SOURCE = (os.path.abspath(argument) for argument in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])


if __name__ == "__main__":
    main()
