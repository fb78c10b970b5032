"""Pictures: what the screen shows, the files it should show, and sentences
saying how the two differ."""

import os
import tempfile

from PIL import Image, ImageChops, ImageStat
from Xlib import X

from .errors import HarnessError

# Where each colour lies in a 32-bit pixel, by the red channel's mask, for
# either byte order; PIL names the bytes in memory order.
_RAW_MODES = {
    (0xFF0000, X.LSBFirst): "BGRX", (0xFF0000, X.MSBFirst): "XRGB",
    (0x0000FF, X.LSBFirst): "RGBX", (0x0000FF, X.MSBFirst): "XBGR",
}


def pixel_layout(display):
    """PIL's raw mode for the screen's pixels, from what the X server says of
    them: the depth, the bits per pixel, the byte order and the colour masks
    of the root window's visual."""
    screen = display.screen()
    info = display.display.info
    formats = {f.depth: f for f in info.pixmap_formats}
    depth = screen.root_depth
    if depth != 24 or formats[24].bits_per_pixel != 32:
        raise HarnessError(f"screenshots need a 24-bit screen stored in 32-bit pixels; this "
                           f"screen has depth {depth}")
    visual = next(v for d in screen.allowed_depths if d.depth == depth for v in d.visuals
                  if v.visual_id == screen.root_visual)
    mode = _RAW_MODES.get((visual.red_mask, info.image_byte_order))
    if mode is None:
        raise HarnessError(f"the screen's pixels hold red in the mask {visual.red_mask:#x}, "
                           "which the harness cannot read")
    return mode


def grab_screen(display, rect):
    """The screen's pixels in `rect` (screen coordinates) as an RGB image."""
    reply = display.screen().root.get_image(rect.left, rect.top, rect.width, rect.height,
                                            X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (rect.width, rect.height), reply.data, "raw",
                           pixel_layout(display))


def load_picture(path):
    """A JPEG decoded with libjpeg's default settings, as RGB."""
    with Image.open(path) as picture:
        return picture.convert("RGB")


def compare_region(shot, rect, expected):
    """None if `rect` of `shot` equals `expected` pixel for pixel; otherwise a
    sentence saying how it differs."""
    if (rect.width, rect.height) != expected.size:
        return f"the place {rect} does not fit a picture of {expected.size[0]}x{expected.size[1]}"
    region = shot.crop(rect.box)
    difference = ImageChops.difference(region, expected)
    box = difference.getbbox()
    if box is None:
        return None
    changed = sum(1 for pixel in difference.getdata() if pixel != (0, 0, 0))
    largest = max(max(band) for band in difference.getextrema())
    x, y = box[0], box[1]
    while difference.getpixel((x, y)) == (0, 0, 0):
        x += 1
    return (f"{changed} of {rect.width * rect.height} pixels differ (by up to {largest} per "
            f"channel) within {box[2] - box[0]}x{box[3] - box[1]} at "
            f"{rect.left + box[0]},{rect.top + box[1]}; first at {rect.left + x},{rect.top + y}: "
            f"shown {region.getpixel((x, y))}, expected {expected.getpixel((x, y))}")


def black_region_fault(shot, rect, exclude=()):
    """None if `rect` of `shot` is pure black outside the rectangles in
    `exclude`; otherwise a sentence saying where it is not."""
    region = shot.crop(rect.box)
    for other in exclude:
        overlap = rect.intersection(other)
        if overlap:
            region.paste((0, 0, 0), overlap.moved(-rect.left, -rect.top).box)
    box = region.getbbox()
    if box is None:
        return None
    lit = sum(1 for pixel in region.getdata() if pixel != (0, 0, 0))
    return (f"{lit} pixels are not black, within {box[2] - box[0]}x{box[3] - box[1]} at "
            f"{rect.left + box[0]},{rect.top + box[1]}")


def save_image(image, name):
    """Keeps a screenshot for the reader of a failure; returns its path. The
    folder is $E2E_ARTIFACTS, else the system's temporary folder."""
    folder = os.environ.get("E2E_ARTIFACTS") or tempfile.gettempdir()
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{name}-{os.getpid()}.png")
    image.save(path)
    return path


def count_differing(image, other):
    """How many pixels of the image are not exactly `other`: a colour, or an
    image of the same size."""
    if not isinstance(other, Image.Image):
        other = Image.new("RGB", image.size, other)
    diff = ImageChops.difference(image.convert("RGB"), other.convert("RGB"))
    red, green, blue = diff.split()
    per_pixel = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    return image.width * image.height - per_pixel.histogram()[0]


def difference(actual, expected, share=0.99):
    """Compares two images of the same size: (largest difference of any
    channel, mean absolute difference over all channels, the difference that
    `share` of the pixels stay within on every channel)."""
    if actual.size != expected.size:
        raise HarnessError(f"sizes differ: {actual.size} and {expected.size}")
    diff = ImageChops.difference(actual.convert("RGB"), expected.convert("RGB"))
    largest = max(high for _, high in diff.getextrema())
    mean = sum(ImageStat.Stat(diff).mean) / 3
    red, green, blue = diff.split()
    per_pixel = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    wanted = share * actual.width * actual.height
    counted = 0
    for value, count in enumerate(per_pixel.histogram()):
        counted += count
        if counted >= wanted:
            return largest, mean, value
    return largest, mean, largest
