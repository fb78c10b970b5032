"""The release's installers one after another on one PC, as a shop's IT
person meets them: each case in a fresh 64-bit Wine prefix, msiexec installs
one release's .msi and then another's, and after each step there is one
Add/Remove Programs entry (the later one's, with its version, publisher and
link), one Start-menu shortcut and one folder holding exactly the later
program's files; removing it leaves nothing.

    test_installers.py DESKTOP_CONFIG

DESKTOP_CONFIG is a 64-bit Wine desktop's (its Wine, wineserver and probe).
Besides the releases release.make made, two are made here once per
release.make, each from a clone of its first checkout: 1.1, whose only change
is a changelog entry, and the shop's build with one description changed."""

import json
import os
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

import wine_session
from make_releases import clone, release
from packaging_support import run
from release_support import PROGRAM, SHOP_ADDRESS, TITLE, WORK, made, release_folder, windows_file
from test_released_programs import INSTALLED_FOLDER, PRODUCTS_KEY, SHORTCUTS, UNINSTALL_KEY, derived_config

# The Add/Remove Programs entries of both registry views: a 32-bit
# installer's may be kept in the 32-bit one.
UNINSTALL_KEYS = (UNINSTALL_KEY, UNINSTALL_KEY.replace(r"\Software\Microsoft", r"\Software\Wow6432Node\Microsoft"))
# Where each processor's program is installed on 64-bit Windows.
INSTALLED_FOLDERS = {"x64": INSTALLED_FOLDER, "x86": ("Program Files (x86)",) + INSTALLED_FOLDER[1:]}
INSTALLED_FILES = sorted([PROGRAM, "LICENSE.txt", "README.txt"])
# A shop's build installs the terms of its pictures too.
SHOP_INSTALLED_FILES = sorted(INSTALLED_FILES + ["PICTURES-LICENSE.txt"])
# The bundled build's publisher and link; a shop's are its address.
BUNDLED_PUBLISHER = TITLE
BUNDLED_LINK = "https://repair.example"
SHOP_LINK = "https://" + SHOP_ADDRESS
# The changelog entry of the later version: one day after the first.
LATER_VERSION = "1.1-1"
LATER_ENTRY_DELAY = 86400
# The description the shop corrects.
CORRECTED_DESCRIPTION = "Image6\tPhotograph of our 6300 board, corrected. Remove the part marked in red.\n"
VARIANTS = os.path.join(WORK, "variants")


def git(checkout, *arguments, env=None):
    return subprocess.run(["git", "-C", checkout, "-c", "user.name=Release test", "-c",
                           "user.email=release-test@example.org", *arguments],
                          check=True, capture_output=True, text=True, env=env).stdout


def plain_environment():
    environment = dict(os.environ, TZ="UTC", LANG="C")
    environment.pop("LC_ALL", None)
    return environment


def variant(name, prepare, arguments=(), shop=False):
    """A release made from a fresh clone of the first release's commit after
    `prepare(checkout)`; made once per release.make (the record is kept in
    the work folder, which release.make empties)."""
    record = os.path.join(VARIANTS, name + ".json")
    if os.path.exists(record):
        with open(record) as file:
            return json.load(file)["folder"]
    checkout = os.path.join(VARIANTS, name, "varo")
    shutil.rmtree(os.path.dirname(checkout), ignore_errors=True)
    clone(made()["checkouts"][0], checkout)
    prepare(checkout)
    started = time.monotonic()
    release(checkout, name, arguments, env=plain_environment())
    folder = release_folder(checkout, shop=shop)
    with open(record, "w") as file:
        json.dump({"folder": folder, "seconds": round(time.monotonic() - started)}, file)
    return folder


def later_version():
    """1.1: the first release's commit, VERSION 1.1 and one changelog entry above it."""
    def add_entry(checkout):
        changelog = os.path.join(checkout, "debian", "changelog")
        fields = {field: run(["dpkg-parsechangelog", "-l", changelog, "-S" + field], "Reading the changelog").strip()
                  for field in ("Source", "Maintainer", "Timestamp")}
        date = run(["date", "-u", "-R", "-d", f"@{int(fields['Timestamp']) + LATER_ENTRY_DELAY}"],
                   "Writing the date").strip()
        with open(changelog, encoding="utf-8") as file:
            older = file.read()
        with open(changelog, "w", encoding="utf-8") as file:
            file.write(f"{fields['Source']} ({LATER_VERSION}) unstable; urgency=medium\n\n"
                       f"  * A release that changes nothing but its version.\n\n"
                       f" -- {fields['Maintainer']}  {date}\n\n{older}")
        # Upstream states the version; the packaging follows it.
        with open(os.path.join(checkout, "VERSION"), "w", encoding="utf-8") as file:
            file.write(LATER_VERSION.rsplit("-", 1)[0] + "\n")
        git(checkout, "commit", "--quiet", "-a", "-m", "Version " + LATER_VERSION)
    return variant("later", add_entry)


def corrected_shop_build():
    """The shop's build again, from the same commit, with one description
    changed (or, where its pictures had none, one added)."""
    pictures = os.path.join(VARIANTS, "corrected shop pictures")

    def correct_description(checkout):
        shutil.rmtree(pictures, ignore_errors=True)
        shutil.copytree(made()["shopPictures"], pictures)
        path = os.path.join(pictures, "descriptions.txt")
        lines = []
        if os.path.exists(path):
            with open(path, encoding="utf-8") as file:
                lines = [line for line in file if not line.startswith("Image6\t")]
        with open(path, "w", encoding="utf-8") as file:
            file.writelines(lines + [CORRECTED_DESCRIPTION])
    return variant("corrected-shop", correct_description,
                   ["--pictures", pictures, "--address", SHOP_ADDRESS, "--build", "2"], shop=True)


def msi_property(msi, name):
    output = run(["msiinfo", "export", msi, "Property"], "Reading the installer's properties")
    return dict(line.split("\t", 1) for line in output.splitlines() if "\t" in line)[name]


def released_program(folder, processor):
    """The bytes of the program a release's zip holds."""
    with zipfile.ZipFile(windows_file(folder, processor)) as archive:
        (name,) = [name for name in archive.namelist() if name.endswith("/" + PROGRAM)]
        return archive.read(name)


def registry_keys(text):
    """`reg query KEY /s` output as {subkey: {value: data}}."""
    keys = {}
    current = None
    for line in text.splitlines():
        if line.startswith("HKEY_"):
            current = keys.setdefault(line.strip(), {})
        elif current is not None and line.startswith("    "):
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                current[parts[0]] = parts[2] if len(parts) == 3 else ""
    return keys


class Installers(unittest.TestCase):
    desktop_config = None

    @classmethod
    def setUpClass(cls):
        cls.made = made()
        started = time.monotonic()
        cls.releases = {"first": cls.made["first"], "shop": cls.made["shop"], "later": later_version(),
                        "corrected shop": corrected_shop_build()}
        print(f"variant releases ready after {time.monotonic() - started:.0f} s", file=sys.stderr)

    def setUp(self):
        name = "installers-" + self.id().rsplit(".", 1)[-1]
        self.work = os.path.join(WORK, name)
        shutil.rmtree(self.work, ignore_errors=True)
        self.prefix = os.path.join(self.work, "prefix")
        config = wine_session.load_config(derived_config(self.desktop_config, name, prefix=self.prefix,
                                                         sessionDir=os.path.join(self.work, "session")))
        wine_session.start(config)
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.addCleanup(wine_session.stop, config)
        self.session = wine_session.Session(config)

    def msi(self, release, processor):
        return windows_file(self.releases[release], processor, "msi")

    def msiexec(self, *arguments, msi):
        status, text = self.session.run("msiexec", *arguments, self.session.run("winepath", "-w", msi)[1].strip(),
                                        "/qn", check=False)
        return status, text

    def install(self, release, processor):
        status, text = self.msiexec("/i", msi=self.msi(release, processor))
        self.assertEqual(status, 0, f"msiexec did not install the {release} release's {processor} installer: {text}")

    def entries(self):
        """The program's Add/Remove Programs entries, by product code."""
        found = {}
        for key in UNINSTALL_KEYS:
            status, text = self.session.run("reg", "query", key, "/s", check=False)
            if status == 0:
                for path, values in registry_keys(text).items():
                    if values.get("DisplayName") == TITLE:
                        found[path.rsplit("\\", 1)[-1]] = values
        return found

    def installed_files(self):
        """Every file of every folder the program may be installed in."""
        files = {}
        for processor, folder in INSTALLED_FOLDERS.items():
            path = os.path.join(self.prefix, "drive_c", *folder)
            if os.path.exists(path):
                files[processor] = sorted(os.listdir(path))
        return files

    def shortcuts(self):
        return [path for path in (os.path.join(self.prefix, "drive_c", *place) for place in SHORTCUTS)
                if os.path.exists(path)]

    def assert_installed(self, release, processor, publisher, link):
        """The PC holds one build of the program: that release's for that
        processor, and nothing of any other."""
        msi = self.msi(release, processor)
        entries = self.entries()
        self.assertEqual(list(entries), [msi_property(msi, "ProductCode")],
                         f"Add/Remove Programs does not list the {release} {processor} build alone")
        (entry,) = entries.values()
        for value, expected in (("DisplayVersion", msi_property(msi, "ProductVersion")), ("Publisher", publisher),
                                ("URLInfoAbout", link)):
            self.assertEqual(entry.get(value), expected, f"the entry's {value} is not the {release} build's")
        files = SHOP_INSTALLED_FILES if "shop" in release else INSTALLED_FILES
        self.assertEqual(self.installed_files(), {processor: files},
                         f"the PC does not hold the {release} {processor} build's files alone")
        with open(os.path.join(self.prefix, "drive_c", *INSTALLED_FOLDERS[processor], PROGRAM), "rb") as program:
            self.assertTrue(program.read() == released_program(self.releases[release], processor),
                            f"the installed program is not the {release} release's {processor} program")
        self.assertEqual(len(self.shortcuts()), 1, "there is not one Start-menu shortcut of the program")

    def remove(self, release, processor):
        status, text = self.msiexec("/x", msi=self.msi(release, processor))
        self.assertEqual(status, 0, f"msiexec did not remove the {release} build: {text}")
        self.assertEqual(self.entries(), {}, "removal left an Add/Remove Programs entry")
        self.assertEqual(self.installed_files(), {}, "removal left the program's folder")
        self.assertEqual(self.shortcuts(), [], "removal left the Start-menu shortcut")
        status, text = self.session.run("reg", "query", PRODUCTS_KEY, "/s", check=False)
        products = [key for key in registry_keys(text) if key.count("\\") > PRODUCTS_KEY.count("\\")]
        self.assertEqual(products if status == 0 else [], [], "removal left the product's record")

    def test_a_later_version_replaces_the_earlier_and_is_not_replaced_by_it(self):
        self.install("first", "x64")
        self.assert_installed("first", "x64", BUNDLED_PUBLISHER, BUNDLED_LINK)
        self.install("later", "x64")
        self.assert_installed("later", "x64", BUNDLED_PUBLISHER, BUNDLED_LINK)
        status, _ = self.msiexec("/i", msi=self.msi("first", "x64"))
        self.assertNotEqual(status, 0, "the earlier installer did not refuse to replace the later version")
        self.assert_installed("later", "x64", BUNDLED_PUBLISHER, BUNDLED_LINK)
        self.remove("later", "x64")

    def test_a_shops_corrected_build_replaces_its_first(self):
        self.install("shop", "x64")
        self.assert_installed("shop", "x64", SHOP_ADDRESS, SHOP_LINK)
        self.install("corrected shop", "x64")
        self.assert_installed("corrected shop", "x64", SHOP_ADDRESS, SHOP_LINK)
        self.remove("corrected shop", "x64")

    def test_a_shops_build_replaces_the_bundled_one(self):
        self.install("first", "x64")
        self.install("shop", "x64")
        self.assert_installed("shop", "x64", SHOP_ADDRESS, SHOP_LINK)
        self.remove("shop", "x64")

    def test_the_x64_build_replaces_the_x86_one(self):
        self.install("first", "x86")
        self.assert_installed("first", "x86", BUNDLED_PUBLISHER, BUNDLED_LINK)
        self.install("first", "x64")
        self.assert_installed("first", "x64", BUNDLED_PUBLISHER, BUNDLED_LINK)
        self.remove("first", "x64")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    Installers.desktop_config = sys.argv[1]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Installers)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)


if __name__ == "__main__":
    main()
