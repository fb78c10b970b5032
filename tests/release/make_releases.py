"""Makes the releases the release tests read (the fixture's setup test):

    make_releases.py

from two fresh clones of the commit checked out, at different paths: the
first with umask 022, TZ=UTC and LANG=C; the second with umask 002, another
time zone, LANG=fr_FR.UTF-8 and the clock a day ahead (faketime); then, in
the first clone, a shop's release with the test's own pictures (the bundled
ones in negative) and address. What the tests need to know of them is
written to release-made.json in the work folder."""

import json
import os
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageOps

from packaging_support import setting
from release_support import SHOP_ADDRESS, WORK, release_folder

# What the second release varies, as reproducible-builds' reprotest does.
SECOND_LOCALE = ("fr_FR", "UTF-8")
SECOND_TIME_ZONE = "Pacific/Auckland"
SECOND_CLOCK = "+1d"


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
    varied = dict(os.environ, TZ=SECOND_TIME_ZONE, LANG=locale, LC_ALL=locale,
                  LOCPATH=compiled_locale(*SECOND_LOCALE))
    faketime = shutil.which("faketime") or sys.exit("faketime is missing: install Debian's faketime "
                                                    "(scripts/install-deps test)")
    release(second, "second", env=varied, prefix=(faketime, "-f", SECOND_CLOCK), umask=0o002)

    pictures = shop_pictures(source, os.path.join(WORK, "shop pictures"))
    release(first, "shop", ["--pictures", pictures, "--address", SHOP_ADDRESS], env=plain)

    made = {"commit": commit, "first": release_folder(first), "second": release_folder(second),
            "shop": release_folder(first, shop=True), "shopPictures": pictures,
            "checkouts": [first, second],
            # Where scripts/release made its work folder, varo-release.XXXXXX.
            "workParent": os.environ.get("TMPDIR") or "/tmp"}
    with open(os.path.join(WORK, "release-made.json"), "w") as file:
        json.dump(made, file, indent=2)


if __name__ == "__main__":
    main()
