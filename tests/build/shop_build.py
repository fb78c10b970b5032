"""Builds the program as a repair shop does, from a picture folder of its
own: ten made-up pictures (solid colours, each of its element's exact size)
and, for "described", a descriptions.txt for three of them. The build must
say once which elements are left without a description.

  shop_build.py SOURCE BUILD FOLDER plain|described TARGET[,TARGET...] [CMAKE SETTING...]

Later settings override earlier ones (a Windows build passes its preset).
"""

import glob
import os
import re
import shutil
import subprocess
import sys

from PIL import Image

from form1_layout import DECORATION_PICTURES, NEUTRAL_TEXTS, PICTURES

SHOP_ADDRESS = "fix.example"
# Words only a shop could have written; one with letters beyond ASCII.
SHOP_DESCRIPTIONS = {
    "Image6": "Notre carte 6300 : retirer la résistance R12 près du connecteur X4.",
    "Image9": "Our bench adapter, a grey box",
    "Image10": "fix.example, Phone repairs while you wait",
}
NOTE = re.compile(r"check_pictures: warning: no description for ([^\n]*?)(?: in |: there is no )")


def make_pictures(folder, described):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    undensified = {decoration.file_name for decoration in DECORATION_PICTURES[:1]}
    for index, (rect, file_name) in enumerate(sorted(PICTURES.values(), key=lambda p: p[1])):
        colour = (40 + 20 * index, 200 - 15 * index, 90 + 10 * index)
        options = {} if file_name in undensified else {"dpi": (96, 96)}
        Image.new("RGB", (rect.width, rect.height), colour).save(
            os.path.join(folder, file_name), "JPEG", quality=90, **options)
    if described:
        with open(os.path.join(folder, "descriptions.txt"), "w", encoding="utf-8") as file:
            file.writelines(f"{element}\t{words}\n" for element, words in SHOP_DESCRIPTIONS.items())


def main(source, build, folder, kind, targets, *settings):
    described = kind == "described"
    make_pictures(folder, described)
    configure = ["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                 f"-DVARO_PICTURE_DIR={folder}", f"-DVARO_WEB_ADDRESS={SHOP_ADDRESS}", *settings]
    log = ""
    for command in (configure, ["cmake", "--build", build, "--target", *targets.split(",")]):
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace", check=False)
        log += done.stdout
        if done.returncode != 0:
            sys.exit(f"{' '.join(command)} failed:\n{log}")
    print(log)
    notes = NOTE.findall(log)
    undescribed = [element for element in NEUTRAL_TEXTS
                   if not (described and element in SHOP_DESCRIPTIONS)]
    if notes != [", ".join(undescribed)]:
        sys.exit(f"the build should have named {undescribed} once as left without a "
                 f"description; it said {notes}")
    if "is the bundled one" in log:
        sys.exit("the build warned about the bundled banner, which the shop replaced")
    check_manual_page(build)


def check_manual_page(build):
    """The Linux build's manual page speaks of the shop's pictures and
    address, not of the bundled illustrations."""
    pages = glob.glob(os.path.join(build, "dist", "*.1"))
    for page in pages:
        with open(page, encoding="utf-8") as file:
            text = " ".join(file.read().split())
        for words in ("illustrations", "do not desolder"):
            if words in text:
                sys.exit(f"the shop's manual page {page} still says {words!r}")
        for words in ("those of the repair shop that built this copy",
                      f'.BR "{SHOP_ADDRESS}" , is that of the repair shop'):
            if words not in text:
                sys.exit(f"the shop's manual page {page} does not say {words!r}")


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
