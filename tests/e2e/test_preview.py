"""scripts/run --pictures FOLDER [--address A] as a shop meets it: from the
shop's photos (shop_photos.py, through shop-pictures) to the window, built
alone in a folder of its own and opened; after a click on a model, the
shop's board is shown exactly as its file, with the shop's photo along the
top. The folder and the address reach the build as written, a quote, a
';' and a closing bracket too.

  test_preview.py SOURCE SHOP_PICTURES BUILD_FOLDER [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import shop_photos
from checks import DriverCase
from form1_layout import MODEL_BY_NAME
from linux_driver import LinuxDriver

SOURCE = TOOL = BUILD = None
# A first preview builds the whole program before its window opens.
BUILD_LIMIT_SECONDS = 900
SHOP_ADDRESS = 'a"b;c.example'
BUNDLED_ADDRESS = "repair.example"
# A board made from the shop's own photo (tall.png), not a bundled one.
MODEL = "1650"


def cached(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith(f"{name}:"):
                return line.rstrip("\n").split("=", 1)[1]
    return None


class Preview(DriverCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="preview-")
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        photos = os.path.join(cls.work, "photos")
        sheet = os.path.join(photos, "sheet.txt")
        shop_photos.write_sheet(sheet, shop_photos.make_photos(photos))
        # A folder name ending in "]", which no quoting of CMake's may close.
        cls.folder = os.path.join(cls.work, "our pictures [2026]")
        made = subprocess.run([TOOL, sheet, cls.folder], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, check=False)
        if made.returncode != 0:
            raise AssertionError(f"shop-pictures failed:\n{made.stdout}")
        cls.driver = LinuxDriver(os.path.join(SOURCE, "scripts", "run"), cls.folder,
                                 window_timeout=BUILD_LIMIT_SECONDS)
        super().setUpClass()

    def preview(self, *arguments):
        env = self.driver.session.env({"VARO_PREVIEW_BUILD_DIR": BUILD,
                                       "CMAKE_BUILD_PARALLEL_LEVEL": "4"})
        return self.driver.start(["--pictures", self.folder, *arguments], env)

    def assert_shows_the_shop_board(self, run, label):
        self.assert_window_shows(run.screenshot(), None, f"{label}, before a click")
        run.click(*MODEL_BY_NAME[MODEL].button_rect.center())
        self.assert_window_shows(run.screenshot(), MODEL, f"{label}, after a click on {MODEL}")

    def test_1_preview_with_the_shop_address(self):
        with self.preview("--address", SHOP_ADDRESS) as run:
            self.assert_shows_the_shop_board(run, "the preview")
        self.assertEqual(cached(BUILD, "VARO_PICTURE_DIR"), self.folder)
        self.assertEqual(cached(BUILD, "VARO_WEB_ADDRESS"), SHOP_ADDRESS)
        self.assertEqual(cached(BUILD, "BUILD_TESTING"), "OFF")

    def test_2_preview_again_without_an_address(self):
        """Without --address the label shows the default again, whatever the
        preview before gave."""
        with self.preview() as run:
            self.assert_shows_the_shop_board(run, "the preview without an address")
        self.assertEqual(cached(BUILD, "VARO_WEB_ADDRESS"), BUNDLED_ADDRESS)


def main():
    global SOURCE, TOOL, BUILD
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SOURCE, TOOL, BUILD = (os.path.abspath(argument) for argument in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
