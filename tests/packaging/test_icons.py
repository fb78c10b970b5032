"""The icon: the .ico's three images, the hicolor PNGs and the scalable
drawing they are all rendered from."""

import filecmp
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from packaging_support import APP_ID, ICO_IMAGES, ICON_SIZES, load_image, png_path, run, setting, tool

ALPHA_THRESHOLD = 127


class Icons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ico = setting("VARO_ICON_ICO")
        cls.hicolor = setting("VARO_ICON_DIR")
        cls.work = tempfile.TemporaryDirectory(prefix="varo-icons-")
        run([tool("icotool", "icoutils"), "--extract", "--output", cls.work.name, cls.ico], "Extracting the .ico")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def extracted(self, index, width, height, bits):
        name = f"{os.path.splitext(os.path.basename(self.ico))[0]}_{index}_{width}x{height}x{bits}.png"
        return load_image(os.path.join(self.work.name, name))

    def test_ico_lists_exactly_the_three_images(self):
        listing = run([tool("icotool", "icoutils"), "--list", self.ico], "Listing the .ico").splitlines()
        expected = [f"--icon --index={index} --width={width} --height={height} --bit-depth={bits} "
                    f"--palette-size={colours}"
                    for index, (width, height, colours, bits) in enumerate(ICO_IMAGES, start=1)]
        self.assertEqual(listing, expected)

    def test_palette_images_show_the_drawing_pixel_for_pixel(self):
        for index, (width, height, colours, bits) in enumerate(ICO_IMAGES, start=1):
            if colours != 16:
                continue
            with self.subTest(f"{width}x{height}, {colours} colours"):
                image = self.extracted(index, width, height, bits)
                drawing = load_image(png_path(self.hicolor, width))
                for y in range(height):
                    for x in range(width):
                        red, green, blue, alpha = drawing.getpixel((x, y))
                        shown = image.getpixel((x, y))
                        if alpha <= ALPHA_THRESHOLD:
                            self.assertEqual(shown[3], 0, f"pixel {x},{y} should be transparent")
                        else:
                            self.assertEqual(shown, (red, green, blue, 255), f"pixel {x},{y}")

    def test_two_colour_image_is_black_and_white_with_the_drawings_outline(self):
        index, (width, height, _, bits) = 1, ICO_IMAGES[0]
        image = self.extracted(index, width, height, bits)
        drawing = load_image(png_path(self.hicolor, width))
        colours = {pixel[:3] for pixel in image.getdata() if pixel[3]}
        self.assertEqual(colours, {(0, 0, 0), (255, 255, 255)})
        shape = [pixel[3] > 0 for pixel in image.getdata()]
        drawn = [pixel[3] > ALPHA_THRESHOLD for pixel in drawing.getdata()]
        self.assertEqual(shape, drawn, "the 2-colour image's transparent area differs from the drawing's")

    def test_hicolor_pngs_have_their_sizes_and_are_drawn(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                image = load_image(png_path(self.hicolor, size))
                self.assertEqual(image.size, (size, size))
                opaque = sum(1 for pixel in image.getdata() if pixel[3] > ALPHA_THRESHOLD)
                self.assertGreater(opaque, size * size // 2, "the icon is mostly empty")

    def test_scalable_icon_is_a_square_svg(self):
        root = ElementTree.parse(os.path.join(self.hicolor, "scalable", "apps", f"{APP_ID}.svg")).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(root.get("viewBox").split()[2:], ["16", "16"])

    def test_committed_icons_are_rendered_from_the_drawing(self):
        # Catches a drawing edited without `cmake --build <build> --target icons`.
        out = os.path.join(self.work.name, "rendered")
        command = setting("VARO_MAKE_ICONS").split("|") + [
            "--hicolor", os.path.join(out, "hicolor"), "--ico", os.path.join(out, "icon.ico")]
        run(command, "Rendering the icons again from the drawing")
        self.assertTrue(filecmp.cmp(os.path.join(out, "icon.ico"), self.ico, shallow=False),
                        "the committed .ico differs from the drawing's rendering")
        for size in ICON_SIZES:
            with self.subTest(size=size):
                rendered = load_image(png_path(os.path.join(out, "hicolor"), size))
                committed = load_image(png_path(self.hicolor, size))
                self.assertEqual(list(rendered.getdata()), list(committed.getdata()),
                                 f"the committed {size}px icon differs from the drawing's rendering")


if __name__ == "__main__":
    unittest.main()
