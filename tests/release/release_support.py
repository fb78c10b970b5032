"""What the release tests share: where the releases are made, their file
names, and running a tool with a readable failure."""

import glob
import hashlib
import json
import os
import subprocess

PACKAGE = "varo-vuda-ru-vureduz"
PROGRAM = "VARO VUDA RU VUREDUZ.exe"
TITLE = "VARO VUDA RU VUREDUZ"
# The shop's address: short enough for the label in every face.
SHOP_ADDRESS = "bench.shop.example"
# Windows processor as the release names it, the mingw-w64 triplet, the
# processor as Windows names it.
PROCESSORS = {"x64": ("x86_64-w64-mingw32", "amd64"), "x86": ("i686-w64-mingw32", "x86")}


def setting(name):
    """A path or value the build passes in the test's environment."""
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set; run this test through ctest in the build folder")
    return value


WORK = os.environ.get("VARO_RELEASE_WORK", "")


def release_folder(checkout, shop=False):
    """release/<version>/ of a checkout: the plain release, or the shop's."""
    folders = [folder for folder in glob.glob(os.path.join(checkout, "release", "*"))
               if ("+shop." in os.path.basename(folder)) == shop]
    if len(folders) != 1:
        raise AssertionError(f"expected one {'shop ' if shop else ''}release in {checkout}/release, found "
                             f"{[os.path.basename(folder) for folder in folders]}")
    return folders[0]


def made():
    """What make_releases.py made (the fixture release_made)."""
    path = os.path.join(WORK, "release-made.json")
    if not os.path.exists(path):
        raise RuntimeError(f"{path} is missing: the releases were not made (ctest runs release.make first)")
    with open(path) as file:
        return json.load(file)


def run(command, what, **options):
    """Runs a command; on failure, says what could not be done and shows its output."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{what} failed (exit status {result.returncode}): {' '.join(command)}\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def windows_file(folder, processor, kind=""):
    """A Windows file of a release: kind "" the portable zip, "-debug" the
    debug file's zip, "msi" the installer."""
    name = os.path.basename(folder)
    if kind == "msi":
        return os.path.join(folder, f"{PACKAGE}-{name}-{processor}.msi")
    return os.path.join(folder, f"{PACKAGE}-{name}-windows-{processor}{kind}.zip")
