"""What the release tests share: where the releases are made, and their
file names."""

import glob
import hashlib
import json
import os

from packaging_support import EXECUTABLE as PACKAGE, TITLE

PROGRAM = TITLE + ".exe"
# The shop's address: short enough for the label in every face.
SHOP_ADDRESS = "fix.example"
# An address configuring accepts that no quoting may break: a backslash and
# an n (not a line break), the end of a bracket quote, a ';' that would split
# a CMake list into a flag of its own, capitals and a letter outside ASCII.
HOSTILE_ADDRESS = "Réparation\\nshop]==;-DCMAKE_CXX_FLAGS=-DX"
# The records of the machine that made a release, the one part that differs
# from one machine (and one day) to the next.
RECORD_SUFFIXES = (".buildinfo",)
RECORD_NAMES = ("windows-build-tools.txt",)
# Each Windows processor as the release names it, and its mingw-w64 triplet.
PROCESSORS = {"x64": "x86_64-w64-mingw32", "x86": "i686-w64-mingw32"}


WORK = os.environ.get("VARO_RELEASE_WORK", "")


def release_folder(checkout, shop=False):
    """release/<version>/ of a checkout: the plain release, or the shop's."""
    folders = [folder for folder in glob.glob(os.path.join(checkout, "release", "*"))
               if ("+shop" in os.path.basename(folder)) == shop]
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


def is_record(name):
    """Whether a release's file is a record of the machine that made it."""
    return name in RECORD_NAMES or name.endswith(RECORD_SUFFIXES)


def folder_state(folder):
    """Every file under a folder, by its path, with its SHA-256."""
    return {os.path.relpath(os.path.join(top, name), folder): sha256(os.path.join(top, name))
            for top, _, names in os.walk(folder) for name in names}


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
