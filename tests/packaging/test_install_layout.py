"""What `cmake --install` lays out under a prefix, whether the desktop entry
and AppStream metainfo pass their validators there, and whether the manual
page renders without a warning."""

import configparser
import os
import re
import stat
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from packaging_support import (APP_ID, EXECUTABLE, EXPECTED_RECORD, ICON_SIZES, TITLE, load_image, package_note, run,
                               setting, tool)


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def validate(test, desktop, metainfo):
    with test.subTest("desktop-file-validate"):
        run([tool("desktop-file-validate", "desktop-file-utils"), desktop], "Validating the desktop entry")
    with test.subTest("appstreamcli validate"):
        run([tool("appstreamcli", "appstream"), "validate", "--no-net", "--explain", metainfo],
            "Validating the AppStream metainfo")


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.TemporaryDirectory(prefix="varo-prefix-")
        run([setting("CMAKE_COMMAND"), "--install", setting("VARO_BUILD_DIR"), "--prefix", cls.prefix.name],
            "Installing the program")

    @classmethod
    def tearDownClass(cls):
        cls.prefix.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix.name, *parts)

    def test_every_file_is_in_its_place(self):
        expected = {
            f"bin/{EXECUTABLE}",
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
            f"share/man/man1/{EXECUTABLE}.1",
        } | {f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}
        installed = {os.path.relpath(os.path.join(folder, name), self.prefix.name)
                     for folder, _, names in os.walk(self.prefix.name) for name in names}
        documents = f"share/doc/{EXECUTABLE}/"
        extra = {path for path in installed - expected if not path.startswith(documents)}
        self.assertEqual(extra, set(), "files installed that belong to no part of the program")
        self.assertEqual(expected - installed, set(), "files missing from the installation")

    def test_program_is_executable_and_carries_its_identity(self):
        program = self.path("bin", EXECUTABLE)
        self.assertTrue(os.stat(program).st_mode & stat.S_IXOTH, "the program is not executable by everyone")
        self.assertEqual(package_note(program).get("version"), EXPECTED_RECORD["version"])

    def test_icons_have_the_size_of_their_folder(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", f"{APP_ID}.png")
                self.assertEqual(load_image(path).size, (size, size))

    def test_installed_desktop_files_validate(self):
        validate(self, self.path("share", "applications", f"{APP_ID}.desktop"),
                 self.path("share", "metainfo", f"{APP_ID}.metainfo.xml"))

    def test_desktop_entry_starts_the_installed_program_with_its_icon(self):
        entry = desktop_entry(self.path("share", "applications", f"{APP_ID}.desktop"))
        rows = [("Type", "Application"), ("Name", TITLE), ("Exec", EXECUTABLE), ("TryExec", EXECUTABLE),
                ("Icon", APP_ID), ("Terminal", "false"), ("StartupWMClass", EXECUTABLE)]
        for key, value in rows:
            with self.subTest(key=key):
                self.assertEqual(entry.get(key), value)

    def test_metainfo_names_the_same_application(self):
        root = ElementTree.parse(self.path("share", "metainfo", f"{APP_ID}.metainfo.xml")).getroot()
        rows = [
            ("component type", root.get("type"), "desktop-application"),
            ("id", root.findtext("id"), APP_ID),
            ("name", root.findtext("name"), TITLE),
            ("launchable", root.findtext("launchable[@type='desktop-id']"), f"{APP_ID}.desktop"),
            ("binary", root.findtext("provides/binary"), EXECUTABLE),
            ("release", root.find("releases/release").get("version"), EXPECTED_RECORD["version"]),
            ("content rating", root.find("content_rating").get("type"), "oars-1.1"),
            ("project licence", root.findtext("project_license"), "MIT AND CC0-1.0"),
        ]
        for name, actual, expected in rows:
            with self.subTest(name):
                self.assertEqual(actual, expected)
        # None where the build's address makes no link (a shop's, say q"b\\s.example).
        screenshot = root.findtext("screenshots/screenshot[@type='default']/image")
        self.assertEqual(screenshot, os.environ.get("VARO_SCREENSHOT_URL") or None)
        self.assertRegex(root.find("releases/release").get("date"), r"^\d{4}-\d{2}-\d{2}$")

    def test_manual_page_renders_without_warnings(self):
        page = self.path("share", "man", "man1", f"{EXECUTABLE}.1")
        environment = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        environment.pop("MANPAGER", None)
        environment.pop("PAGER", None)
        # --warnings: groff's warnings (-ww), which man otherwise hides.
        result = subprocess.run([tool("man", "man-db"), "--warnings", "--local-file", page],
                                capture_output=True, text=True, env=environment)
        self.assertEqual((result.returncode, result.stderr), (0, ""), f"man -l {page} complains")
        text = result.stdout
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"):
            with self.subTest(section=section):
                self.assertRegex(text, rf"(?m)^{section}$")
        with self.subTest("whatis entry"):
            # The line is adjusted to the page's width, so groff may widen its spaces (1.23 does).
            self.assertRegex(text, rf"(?m)^\s+{EXECUTABLE} +- +\S")
        with self.subTest("version and date"):
            version = re.escape(EXPECTED_RECORD["fileVersion"])
            self.assertRegex(text, rf"(?m)^{TITLE} {version} +\d{{4}}-\d{{2}}-\d{{2}}")


if __name__ == "__main__":
    unittest.main()
