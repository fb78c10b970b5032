"""A shop's photos, made here, and the sheet that names them: one of every
kind scripts/shop-pictures reads (turned by its EXIF orientation, PNG, CMYK,
progressive and greyscale JPEG, one smaller than its place), of assorted
aspect ratios, each of four plain quarters so that a turn or a misplaced fit
shows at once. None holds red or white, the colours of the Remove mark."""

import os
from dataclasses import dataclass

from PIL import Image

# The quarters of a photo as it is seen: top left, top right, bottom left,
# bottom right.
QUARTERS = ((30, 90, 160), (200, 180, 40), (40, 150, 70), (110, 60, 140))
GREY_QUARTERS = (30, 90, 150, 200)
# In ink (C, M, Y, K); Pillow stores them as Photoshop does, inverted, with an
# Adobe marker.
CMYK_QUARTERS = ((200, 100, 0, 0), (0, 60, 220, 20), (180, 0, 160, 40), (90, 170, 0, 60))
EXIF_ORIENTATION = 0x0112


@dataclass(frozen=True)
class Row:
    element: str
    photo: str  # "-": the bundled picture
    parts: tuple = ()  # (x, y, w, h) in the photo as seen
    description: str = ""

    def line(self):
        parts = " ".join(",".join(map(str, part)) for part in self.parts) or "-"
        return f"{self.element}\t{self.photo}\t{parts}\t{self.description}"


def quartered(size, colours, mode="RGB"):
    width, height = size
    image = Image.new(mode, size, colours[0])
    image.paste(colours[1], (width // 2, 0, width, height // 2))
    image.paste(colours[2], (0, height // 2, width // 2, height))
    image.paste(colours[3], (width // 2, height // 2, width, height))
    return image


# What a camera stores for a photo to be seen upright under each EXIF
# orientation: the inverse of the turn or mirror the orientation asks for.
STORED_FOR = {
    1: lambda seen: seen,
    2: lambda seen: seen.transpose(Image.Transpose.FLIP_LEFT_RIGHT),
    3: lambda seen: seen.transpose(Image.Transpose.ROTATE_180),
    4: lambda seen: seen.transpose(Image.Transpose.FLIP_TOP_BOTTOM),
    5: lambda seen: seen.transpose(Image.Transpose.TRANSPOSE),
    6: lambda seen: seen.transpose(Image.Transpose.ROTATE_90),
    7: lambda seen: seen.transpose(Image.Transpose.TRANSVERSE),
    8: lambda seen: seen.transpose(Image.Transpose.ROTATE_270),
}


def save_turned(path, seen, orientation, kind="JPEG"):
    """A photo stored turned or mirrored, with the EXIF orientation that shows
    it as `seen`, as a phone writes it (a PNG keeps it in its eXIf chunk)."""
    exif = Image.Exif()
    exif[EXIF_ORIENTATION] = orientation
    options = {"quality": 95} if kind == "JPEG" else {}
    STORED_FOR[orientation](seen).save(path, kind, exif=exif.tobytes(), **options)


def make_photos(folder):
    """Writes the photos into `folder`; returns the sheet's rows, Image1 to
    Image10."""
    os.makedirs(folder, exist_ok=True)
    save_turned(os.path.join(folder, "turned.jpg"), quartered((400, 600), QUARTERS), 6)
    quartered((300, 900), QUARTERS).save(os.path.join(folder, "tall.png"))
    quartered((500, 500), CMYK_QUARTERS, "CMYK").save(os.path.join(folder, "cmyk.jpg"), "JPEG",
                                                      quality=95)
    quartered((1000, 400), QUARTERS).save(os.path.join(folder, "progressive.jpg"), "JPEG",
                                          quality=95, progressive=True)
    quartered((640, 480), GREY_QUARTERS, "L").save(os.path.join(folder, "grey.jpg"), "JPEG",
                                                   quality=95)
    quartered((300, 250), QUARTERS).save(os.path.join(folder, "small.png"))
    os.makedirs(os.path.join(folder, "box"), exist_ok=True)
    quartered((300, 200), QUARTERS).save(os.path.join(folder, "box", "adapter.jpg"), "JPEG",
                                         quality=95)
    return [
        Row("Image1", "turned.jpg", ((60, 60, 40, 30),), "Our 1200 board, the part top left"),
        Row("Image2", "tall.png", ((40, 100, 30, 20), (200, 700, 30, 20)),
            "Our 1650 board: remove both parts"),
        Row("Image3", "cmyk.jpg", ((300, 320, 40, 40),), "Notre carte 2630 : la pièce en bas"),
        Row("Image4", "progressive.jpg", ((700, 250, 60, 60),), "Our 2660 board"),
        Row("Image5", "grey.jpg", ((100, 300, 50, 50),), "Our 6111 board, in grey"),
        Row("Image6", "-"),
        Row("Image7", "-", (), "Our words for the bundled 5200 drawing"),
        Row("Image8", "small.png", ((10, 10, 20, 20),), "Our E65 board, a small photo"),
        Row("Image9", "box/adapter.jpg", (), "Our bench adapter"),
        Row("Image10", "-"),
    ]


def write_sheet(path, rows, comment="# element\tphoto\tparts\tdescription"):
    with open(path, "w", encoding="utf-8") as sheet:
        sheet.write(comment + "\n")
        sheet.writelines(row.line() + "\n" for row in rows)
    # The first line is the comment: row i is on line i + 2.
    return {row.element: number for number, row in enumerate(rows, 2)}
