"""Builds the program as a repair shop does, from a picture folder of its
own: ten made-up pictures (solid colours, each of its element's exact size)
and, for "described", a descriptions.txt for three of them. The build must
say once which elements are left without a description.

  shop_build.py SOURCE BUILD FOLDER plain|described TARGET [CMAKE SETTING...]
"""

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
NOTE = re.compile(r"check_pictures: note: no description for ([^\n]*?)(?: in |: there is no )")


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


def main(source, build, folder, kind, target, *settings):
    described = kind == "described"
    make_pictures(folder, described)
    configure = ["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                 f"-DVARO_PICTURE_DIR={folder}", f"-DVARO_WEB_ADDRESS={SHOP_ADDRESS}", *settings]
    log = ""
    for command in (configure, ["cmake", "--build", build, "--target", target]):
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


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
