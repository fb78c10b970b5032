"""Makes the releases the release tests read (the fixture's setup test):

    make_releases.py

from two fresh clones of the commit checked out, at different paths: the
first with umask 022, TZ=UTC and LANG=C; the second with umask 002 and an
environment as hostile as a developer's: another time zone, LANG=fr_FR.UTF-8,
another compiler and flags for C, C++ and the linker, make's and CMake's
settings, dpkg's DEB_* options, a HOME whose .gitconfig turns core.autocrlf
on, a TMPDIR (where scripts/release makes its work folder, and so builds)
of another length with a space in it, all under faketime a day ahead (the
release starts again in an empty environment, so the clock reaches only
that start). Then, in the first
clone, a shop's release with the test's own pictures (the bundled ones in
negative), in a folder inside the clone, and address; in the second, under the same hostile environment,
one with an address that no quoting may break (HOSTILE_ADDRESS), from a
folder whose descriptions.txt is a relative link and which holds a file the
build does not use. What the tests need to know of them is written to
release-made.json in the work folder."""

import json
import os
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageOps

from packaging_support import setting
from release_support import HOSTILE_ADDRESS, SHOP_ADDRESS, WORK, release_folder

# What the second release varies, as reproducible-builds' reprotest does.
SECOND_LOCALE = ("fr_FR", "UTF-8")
SECOND_TIME_ZONE = "Pacific/Auckland"
SECOND_CLOCK = "+1d"
# The caller's settings that would change what is built, were they obeyed.
HOSTILE_ENVIRONMENT = {
    "CC": "clang", "CXX": "clang++", "CFLAGS": "-O0", "CXXFLAGS": "-O0 -DHOSTILE_CXXFLAGS",
    "CPPFLAGS": "-DHOSTILE_CPPFLAGS", "LDFLAGS": "-Wl,--build-id=none", "MAKEFLAGS": "-j1 -e",
    "CMAKE_GENERATOR": "Unix Makefiles", "CMAKE_BUILD_TYPE": "Debug", "CMAKE_PREFIX_PATH": "/nonexistent",
    "DEB_BUILD_OPTIONS": "nostrip noopt nocheck", "DEB_CXXFLAGS_APPEND": "-DHOSTILE_DEB_APPEND",
    "DEB_LDFLAGS_MAINT_APPEND": "-Wl,--build-id=none", "DEB_BUILD_MAINT_OPTIONS": "hardening=-all",
    "SOURCE_DATE_EPOCH": "0", "GIT_DIR": "/nonexistent", "XZ_DEFAULTS": "-0", "ZIPOPT": "-0",
}
# A shop's own words, reached through a relative link, and its copyright
# notice as Notepad saves it: a byte-order mark, Windows line ends, a first
# line that says "Copyright" itself and a line of spaces.
HOSTILE_SHOP_WORDS = "Image6\tPhotograph of our 6300 board, the part to remove in red.\n"
HOSTILE_SHOP_COPYRIGHT = "\ufeffCopyright © 2026 Réparations Fix SARL\r\n   \r\nAll rights reserved; ask us before copying.\r\n"


def clone(source, destination):
    """A fresh clone of the commit checked out in the source tree."""
    os.makedirs(os.path.dirname(destination), exist_ok=True)
    commit = subprocess.run(["git", "-C", source, "rev-parse", "HEAD"], capture_output=True, text=True,
                            check=True).stdout.strip()
    subprocess.run(["git", "clone", "--quiet", "--no-checkout", source, destination], check=True)
    subprocess.run(["git", "-C", destination, "checkout", "--quiet", commit], check=True)
    return commit


def release(checkout, what, arguments=(), env=None, prefix=(), umask=0o022):
    started = time.monotonic()
    log_path = os.path.join(WORK, f"release-{what}.log")
    with open(log_path, "w") as log:
        done = subprocess.run([*prefix, os.path.join(checkout, "scripts", "release"), *arguments], cwd=checkout,
                              env=env, stdout=log, stderr=subprocess.STDOUT,
                              preexec_fn=lambda: os.umask(umask))
    took = time.monotonic() - started
    if done.returncode != 0:
        with open(log_path) as log:
            text = log.read()
        raise SystemExit(f"scripts/release ({what}) failed with status {done.returncode} after {took:.0f} s:\n"
                         f"{text[-6000:]}")
    print(f"release {what}: {took:.0f} s")


def compiled_locale(name, charset):
    folder = os.path.join(WORK, "locales")
    os.makedirs(folder, exist_ok=True)
    done = subprocess.run(["localedef", "-i", name, "-f", charset, os.path.join(folder, f"{name}.{charset}")],
                          capture_output=True, text=True)
    if done.returncode not in (0, 1):  # 1: compiled, with warnings
        raise SystemExit(f"cannot compile the locale {name}.{charset} (localedef status {done.returncode}: "
                         f"{done.stderr.strip()}); install Debian's locales (scripts/install-deps test)")
    return folder


def shop_pictures(source, destination):
    """The bundled pictures in negative, saved as the checker wants them
    (baseline JFIF, three components, the same sizes): plainly not the
    bundled ones on screen."""
    os.makedirs(destination)
    assets = os.path.join(source, "assets")
    for name in sorted(os.listdir(assets)):
        if name.endswith(".jpg"):
            with Image.open(os.path.join(assets, name)) as picture:
                ImageOps.invert(picture.convert("RGB")).save(os.path.join(destination, name), "JPEG",
                                                             quality=92, dpi=(96, 96))
    return destination


def hostile_home(home):
    """A HOME whose git settings would turn every text file's line ends into
    CRLF, were the release to read them."""
    os.makedirs(home)
    with open(os.path.join(home, ".gitconfig"), "w") as file:
        file.write("[core]\n\tautocrlf = true\n\teol = crlf\n[tar]\n\tumask = 0\n")
    return home


def hostile_shop_pictures(pictures, destination):
    """The shop's pictures as links into their folder, their words as a
    relative link to a file elsewhere, a copyright notice, and a file the
    build does not use (the shop's original)."""
    words = os.path.join(os.path.dirname(destination), "hostile shop words")
    os.makedirs(words)
    with open(os.path.join(words, "descriptions.txt"), "w", encoding="utf-8") as file:
        file.write(HOSTILE_SHOP_WORDS)
    os.makedirs(destination)
    for name in sorted(os.listdir(pictures)):
        os.symlink(os.path.join(pictures, name), os.path.join(destination, name))
    os.symlink(os.path.join("..", os.path.basename(words), "descriptions.txt"),
               os.path.join(destination, "descriptions.txt"))
    with open(os.path.join(destination, "copyright.txt"), "w", encoding="utf-8") as file:
        file.write(HOSTILE_SHOP_COPYRIGHT)
    with open(os.path.join(destination, "original-6300.jpg"), "wb") as file:
        file.write(b"the shop's original photo, not for publishing")
    return destination


def second_work_parent(first, folder):
    """The second release's TMPDIR: a path of another length than the
    first's, so that no build path can hide behind a random name of the same
    size, and with a space, which dpkg-buildflags leaves unmapped."""
    parent = os.path.join(folder, "temporary files")
    while len(parent) == len(first):
        parent += "+"
    os.makedirs(parent)
    return parent


def main():
    source = setting("VARO_SOURCE_DIR")
    if os.path.exists(WORK):
        shutil.rmtree(WORK)
    os.makedirs(WORK)
    first = os.path.join(WORK, "first", "varo")
    second = os.path.join(WORK, "a second checkout", "elsewhere", "varo")
    commit = clone(source, first)
    clone(source, second)

    plain = dict(os.environ, TZ="UTC", LANG="C")
    plain.pop("LC_ALL", None)
    release(first, "first", env=plain)

    locale = ".".join(SECOND_LOCALE)
    home = hostile_home(os.path.join(WORK, "hostile home"))
    first_parent = os.environ.get("TMPDIR") or "/tmp"
    second_parent = second_work_parent(first_parent, os.path.join(WORK, "a second checkout"))
    varied = dict(os.environ, TZ=SECOND_TIME_ZONE, LANG=locale, LC_ALL=locale,
                  LOCPATH=compiled_locale(*SECOND_LOCALE), HOME=home, TMPDIR=second_parent,
                  **HOSTILE_ENVIRONMENT)
    faketime = shutil.which("faketime") or sys.exit("faketime is missing: install Debian's faketime "
                                                    "(scripts/install-deps test)")
    release(second, "second", env=varied, prefix=(faketime, "-f", SECOND_CLOCK), umask=0o002)

    # Inside the checkout, as the README's example makes them: a folder git
    # does not track, which is no change to the commit released.
    pictures = shop_pictures(source, os.path.join(first, "our-pictures"))
    release(first, "shop", ["--pictures", pictures, "--address", SHOP_ADDRESS], env=plain)

    hostile_pictures = hostile_shop_pictures(pictures, os.path.join(WORK, "hostile shop"))
    release(second, "hostile-shop", ["--pictures", hostile_pictures, "--address", HOSTILE_ADDRESS], env=varied,
            umask=0o002)

    made = {"commit": commit, "first": release_folder(first), "second": release_folder(second),
            "shop": release_folder(first, shop=True), "shopPictures": pictures,
            "hostileShop": release_folder(second, shop=True), "hostileShopPictures": hostile_pictures,
            "checkouts": [first, second],
            # Where scripts/release made each one's work folder, varo-release.XXXXXX.
            "workParents": {"first": first_parent, "second": second_parent, "shop": first_parent,
                            "hostileShop": second_parent}}
    with open(os.path.join(WORK, "release-made.json"), "w") as file:
        json.dump(made, file, indent=2)


if __name__ == "__main__":
    main()
