#!/usr/bin/env python3
"""Renders the program's icons from its one drawing, the scalable SVG.

Writes the hicolor PNGs (one per size, rendered by rsvg-convert) and the
Windows .ico with exactly three images: 32x32 in 2 colours, 32x32 in 16
colours and 16x16 in 16 colours. The drawing uses colours of the 16-colour
Windows palette on a 16-unit grid, so the palette images are its renderings
mapped pixel for pixel, without dithering.

Run through the build, which passes the names and sizes from the identity
table:  cmake --build <build dir> --target icons
"""

import argparse
import io
import os
import struct
import subprocess
import sys

from PIL import Image

# The standard 16-colour Windows palette, in its usual index order.
WINDOWS_PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
MONOCHROME_PALETTE = [(0x00, 0x00, 0x00), (0xFF, 0xFF, 0xFF)]

# In two colours the board is drawn white on a black edge, and every mark on
# it black: light/dark by brightness would turn the green board black.
MONOCHROME_WHITE = {(0x00, 0x80, 0x00), (0xC0, 0xC0, 0xC0), (0xFF, 0xFF, 0xFF), (0x00, 0xFF, 0x00)}

# A pixel at most this opaque is transparent in the .ico's mask.
ALPHA_THRESHOLD = 127

# (size, bits per pixel), in the order the .ico lists them.
ICO_IMAGES = [(32, 1), (32, 4), (16, 4)]


def fail(message):
    print(f"make_icons: error: {message}", file=sys.stderr)
    sys.exit(1)


def render(svg, size, rsvg):
    """The drawing at size x size pixels, as PNG bytes."""
    try:
        result = subprocess.run([rsvg, "--width", str(size), "--height", str(size), svg],
                                check=True, capture_output=True)
    except FileNotFoundError:
        fail(f"'{rsvg}' not found; install Debian's librsvg2-bin to render the icons")
    except subprocess.CalledProcessError as error:
        fail(f"rsvg-convert could not render {svg}: {error.stderr.decode(errors='replace').strip()}")
    return result.stdout


def nearest(colour, palette):
    return min(range(len(palette)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))


def palette_indices(image, bits):
    """Palette and per-pixel (index, transparent) rows, top row first."""
    rows = []
    for y in range(image.height):
        row = []
        for x in range(image.width):
            red, green, blue, alpha = image.getpixel((x, y))
            if alpha <= ALPHA_THRESHOLD:
                row.append((0, True))
                continue
            windows = WINDOWS_PALETTE[nearest((red, green, blue), WINDOWS_PALETTE)]
            if bits == 1:
                row.append((1 if windows in MONOCHROME_WHITE else 0, False))
            else:
                row.append((WINDOWS_PALETTE.index(windows), False))
        rows.append(row)
    return (MONOCHROME_PALETTE if bits == 1 else WINDOWS_PALETTE), rows


def packed_row(values, bits):
    """One bitmap row, most significant bits first, padded to 4 bytes."""
    per_byte = 8 // bits
    data = bytearray()
    for start in range(0, len(values), per_byte):
        byte = 0
        for offset in range(per_byte):
            value = values[start + offset] if start + offset < len(values) else 0
            byte |= value << (8 - bits * (offset + 1))
        data.append(byte)
    while len(data) % 4:
        data.append(0)
    return bytes(data)


def ico_image(image, bits):
    """A BITMAPINFOHEADER image: header, palette, colour bitmap, AND mask."""
    palette, rows = palette_indices(image, bits)
    colours = b"".join(struct.pack("<BBBB", blue, green, red, 0) for red, green, blue in palette)
    # Bitmaps are stored bottom row first; the mask's set bits are transparent.
    xor = b"".join(packed_row([index for index, _ in row], bits) for row in reversed(rows))
    mask = b"".join(packed_row([int(clear) for _, clear in row], 1) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, image.width, image.height * 2, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, len(palette), 0)
    return header + colours + xor + mask, len(palette)


def write_ico(path, images):
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for image, bits in images:
        blob, colour_count = ico_image(image, bits)
        entries.append(struct.pack("<BBBBHHII", image.width, image.height, colour_count, 0, 1, bits,
                                   len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, "wb") as ico:
        ico.write(struct.pack("<HHH", 0, 1, len(images)))
        ico.write(b"".join(entries))
        ico.write(b"".join(blobs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--svg", required=True, help="the drawing: the scalable icon")
    parser.add_argument("--name", required=True, help="icon name (the application id)")
    parser.add_argument("--hicolor", required=True, help="hicolor folder that receives <N>x<N>/apps/<name>.png")
    parser.add_argument("--ico", required=True, help="the Windows icon file to write")
    parser.add_argument("--sizes", required=True, help="PNG sizes, separated by ';' or ','")
    parser.add_argument("--rsvg-convert", default="rsvg-convert", dest="rsvg")
    arguments = parser.parse_args()

    if not os.path.isfile(arguments.svg):
        fail(f"the drawing {arguments.svg} does not exist")
    sizes = [int(size) for size in arguments.sizes.replace(",", ";").split(";") if size]
    # Each size is rendered once, for its PNG and for the .ico images of that size.
    renderings = {size: render(arguments.svg, size, arguments.rsvg)
                  for size in dict.fromkeys(sizes + [size for size, _ in ICO_IMAGES])}
    for size in sizes:
        folder = os.path.join(arguments.hicolor, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{arguments.name}.png"), "wb") as png:
            png.write(renderings[size])

    os.makedirs(os.path.dirname(os.path.abspath(arguments.ico)), exist_ok=True)
    write_ico(arguments.ico, [(Image.open(io.BytesIO(renderings[size])).convert("RGBA"), bits)
                              for size, bits in ICO_IMAGES])


if __name__ == "__main__":
    main()
