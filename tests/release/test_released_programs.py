"""The released programs as a technician meets them.

    test_released_programs.py zip PROCESSOR DESKTOP_CONFIG [shop]
    test_released_programs.py msi PROCESSOR DESKTOP_CONFIG
    test_released_programs.py deb

zip: the portable zip unpacked, its program started under the Wine of its
processor on a desktop of the Wine tests (DESKTOP_CONFIG), one row of the
scenario table played; with `shop`, the shop's zip, which must show the
shop's pictures and address. msi: the installer in a fresh Wine prefix of
its processor (Wine, wineserver and probe as in DESKTOP_CONFIG): installed
with msiexec, its files, shortcut and uninstall entry there, the installed
program's window, and after removal nothing left. deb: the program of each
.deb (plain and shop), unpacked, in Xvfb with its pictures and address."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import table
import wine_session
import xharness
from form1_layout import LABEL1_OWN_RECT
from packaging_support import run
from release_support import PACKAGE, PROGRAM, SHOP_ADDRESS, TITLE, WORK, made, windows_file
from run_scenarios import ScenarioCase
from wine_driver import CHANNEL_DIFFERENCE_FOR_SHARE, MEAN_CHANNEL_DIFFERENCE, SHARE_WITHIN, WineDriver

# The scenario row each released program plays.
ROW = "1200 then E65"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where the Start-menu shortcut may be: the menu of every user, where a
# per-machine installation puts it on Windows, or the installing user's,
# where Wine 8's msiexec puts it even for a per-machine installation.
SHORTCUTS = (("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", TITLE + ".lnk"),
             ("users", os.environ.get("USER", "root"), "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
              "Programs", TITLE + ".lnk"))
PRODUCTS_KEY = r"HKLM\Software\Classes\Installer\Products"
INSTALLED_FOLDER = ("Program Files", TITLE)
BUNDLED_ADDRESS = "repair.example"


MACHINE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                         check=True).stdout.strip()


class ReleasedWineDriver(WineDriver):
    """The Wine driver for a released program: its pictures are compared
    with the files it was built from (the probe embeds the bundled ones, so
    it cannot decode a shop's)."""

    def picture_fault(self, shot, rect, file_name, element):
        largest, mean, within = xharness.difference(shot.crop(rect.box), self.reference(file_name), SHARE_WITHIN)
        if mean > MEAN_CHANNEL_DIFFERENCE or within > CHANNEL_DIFFERENCE_FOR_SHARE:
            return (f"it does not show {file_name}: mean channel difference {mean:.3f}, {SHARE_WITHIN:.0%} of "
                    f"pixels within {within}, largest {largest}")
        return None


def derived_config(desktop_config, name, **changes):
    """A copy of a Wine desktop's config with some values changed."""
    config = dict(wine_session.load_config(desktop_config), **changes)
    path = os.path.join(WORK, f"{name}.json")
    with open(path, "w") as file:
        json.dump(config, file, indent=2)
    return path


def unpack_zip(path, into):
    with zipfile.ZipFile(path) as archive:
        archive.extractall(into)
    (folder,) = os.listdir(into)
    return os.path.join(into, folder, PROGRAM)


class ReleasedProgram(ScenarioCase):
    address = BUNDLED_ADDRESS

    def test_plays_a_scenario_row(self):
        with self.driver.start() as run:
            self.play(run, ROW, table.CLICK_SEQUENCES[ROW])
            self.assert_address_shown(run)
            self.assert_closes(run, f"after {ROW}")

    def assert_address_shown(self, run):
        names = [child.get("name") for child in self.driver.probe("accessible")["children"]]
        self.assertIn(self.address, names, "the label does not carry the address the release was made with")


class Installer(ScenarioCase):
    """Installed, started and removed in a fresh prefix of its own."""

    processor = None
    desktop_config = None

    @classmethod
    def setUpClass(cls):
        cls.folder = made()["first"]
        name = f"installer-{cls.processor}"
        cls.prefix = os.path.join(WORK, name, "prefix")
        shutil.rmtree(os.path.join(WORK, name), ignore_errors=True)
        program = os.path.join(cls.prefix, "drive_c", *INSTALLED_FOLDER, PROGRAM)
        config = derived_config(cls.desktop_config, name, prefix=cls.prefix, program=program,
                                sessionDir=os.path.join(WORK, name, "session"))
        cls.config = wine_session.load_config(config)
        wine_session.start(cls.config)
        cls.addClassCleanup(shutil.rmtree, os.path.join(WORK, name), ignore_errors=True)
        cls.addClassCleanup(wine_session.stop, cls.config)
        cls.driver = ReleasedWineDriver(config)
        super().setUpClass()
        cls.session = cls.driver.session

    def windows_path(self, path):
        return self.session.run("winepath", "-w", path)[1].strip()

    def properties(self):
        output = run(["msiinfo", "export", windows_file(self.folder, self.processor, "msi"), "Property"],
                     "Reading the installer's properties")
        return dict(line.split("\t", 1) for line in output.splitlines() if "\t" in line)

    def product_code(self):
        return self.properties()["ProductCode"]

    def shortcuts(self):
        return [path for path in (os.path.join(self.prefix, "drive_c", *place) for place in SHORTCUTS)
                if os.path.exists(path)]

    def product_icon(self):
        """The icon Add/Remove Programs shows: the product's ProductIcon, in
        the key Windows Installer names by the product code's packed form."""
        code = self.product_code().strip("{}").replace("-", "")
        packed = code[7::-1] + code[11:7:-1] + code[15:11:-1] + "".join(
            code[at + 1] + code[at] for at in range(16, 32, 2))
        status, text = self.session.run("reg", "query", PRODUCTS_KEY + "\\" + packed, "/v", "ProductIcon",
                                        check=False)
        return text if status == 0 else None

    def uninstall_entry(self):
        status, text = self.session.run("reg", "query", UNINSTALL_KEY + "\\" + self.product_code(), check=False)
        return text if status == 0 else None

    def test_install_start_and_remove(self):
        msi = self.windows_path(windows_file(self.folder, self.processor, "msi"))
        installed = os.path.join(self.prefix, "drive_c", *INSTALLED_FOLDER)
        self.session.run("msiexec", "/i", msi, "/qn")
        self.assertEqual(sorted(os.listdir(installed)), sorted([PROGRAM, "LICENSE.txt", "README.txt"]),
                         f"the installed folder {installed} holds other files")
        self.assertEqual(len(self.shortcuts()), 1, "there is not one Start-menu shortcut of the program")
        entry = self.uninstall_entry()
        self.assertIsNotNone(entry, "Add/Remove Programs has no entry of the program")
        self.assertRegex(self.product_icon() or "", r"ProductIcon\s+REG_SZ\s+\S+\.ico",
                         "Add/Remove Programs has no icon of the program")
        self.assertRegex(entry, rf"DisplayName\s+REG_SZ\s+{TITLE}", "the uninstall entry has another name")
        version = re.escape(self.properties()["ProductVersion"])
        self.assertRegex(entry, rf"DisplayVersion\s+REG_SZ\s+{version}\s", "the uninstall entry has another version")

        with self.driver.start() as started:
            self.play(started, ROW, table.CLICK_SEQUENCES[ROW])
            self.assert_closes(started, f"after {ROW}")

        self.session.run("msiexec", "/x", msi, "/qn")
        self.assertFalse(os.path.exists(installed), f"removal left {installed}")
        self.assertEqual(self.shortcuts(), [], "removal left the Start-menu shortcut")
        self.assertIsNone(self.product_icon(), "removal left the product's icon record")
        self.assertIsNone(self.uninstall_entry(), "removal left the Add/Remove Programs entry")


class DebianPrograms(ScenarioCase):
    """The program of each .deb, unpacked, in a private X server."""

    @classmethod
    def setUpClass(cls):
        cls.made = made()
        cls.work = tempfile.TemporaryDirectory(prefix="varo-deb-program-")
        cls.addClassCleanup(cls.work.cleanup)
        cls.programs = {}
        for kind in ("first", "shop"):
            # The package of this machine's architecture; the arm64 one is
            # run under qemu-user by the arm64 tests.
            (deb,) = [name for name in os.listdir(cls.made[kind])
                      if name.startswith(PACKAGE + "_") and name.endswith(f"_{MACHINE}.deb")]
            root = os.path.join(cls.work.name, kind)
            run(["dpkg-deb", "--extract", os.path.join(cls.made[kind], deb), root], "Unpacking " + deb)
            cls.programs[kind] = os.path.join(root, "usr", "bin", PACKAGE)
        from linux_driver import LinuxDriver
        cls.drivers = {"first": LinuxDriver(cls.programs["first"], os.path.join(os.environ["VARO_SOURCE_DIR"],
                                                                                  "assets")),
                       "shop": LinuxDriver(cls.programs["shop"], cls.made["shopPictures"])}
        cls.driver = cls.drivers["first"]
        super().setUpClass()

    def test_each_plays_a_scenario_row_with_its_pictures(self):
        labels = {}
        for kind, driver in self.drivers.items():
            with self.subTest(kind):
                driver.session = self.driver.session
                with driver.start() as started:
                    self.driver = driver
                    self.play(started, ROW, table.CLICK_SEQUENCES[ROW])
                    labels[kind] = started.screenshot().crop(LABEL1_OWN_RECT.box).tobytes()
                    self.assert_closes(started, f"after {ROW}")
        self.assertNotEqual(labels.get("first"), labels.get("shop"),
                            "the shop's program shows the same label as the bundled build's")
        with open(self.programs["shop"], "rb") as program:
            self.assertIn(SHOP_ADDRESS.encode(), program.read(), "the shop's program does not carry its address")


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind == "zip" and len(sys.argv) in (4, 5):
        processor, desktop = sys.argv[2], sys.argv[3]
        shop = len(sys.argv) == 5 and sys.argv[4] == "shop"
        folder = made()["shop" if shop else "first"]
        name = f"zip-{processor}{'-shop' if shop else ''}"
        into = os.path.join(WORK, name)
        shutil.rmtree(into, ignore_errors=True)
        program = unpack_zip(windows_file(folder, processor), into)
        pictures = made()["shopPictures"] if shop else wine_session.load_config(desktop)["pictureFolder"]
        config = derived_config(desktop, name, program=program, pictureFolder=pictures,
                                webAddress=SHOP_ADDRESS if shop else BUNDLED_ADDRESS)
        ReleasedProgram.driver = ReleasedWineDriver(config)
        ReleasedProgram.address = SHOP_ADDRESS if shop else BUNDLED_ADDRESS
        case = ReleasedProgram
    elif kind == "msi" and len(sys.argv) == 4:
        Installer.processor, Installer.desktop_config = sys.argv[2], sys.argv[3]
        case = Installer
    elif kind == "deb" and len(sys.argv) == 2:
        case = DebianPrograms
    else:
        sys.exit(__doc__)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)


if __name__ == "__main__":
    main()
