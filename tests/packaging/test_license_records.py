"""The licence records: every file of a clean copy of the source tree is
covered (reuse lint), the code is MIT and the pictures CC0-1.0, and the
REUSE record, debian/copyright, LICENSES/ and the AppStream metainfo all
name the same licences."""

import glob
import os
import re
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from packaging_support import clean_copy, run, setting, tool

COPYRIGHT_HOLDER = "The VARO VUDA RU VUREDUZ developers"

# (file, the licence it must be under): code, build and packaging files are
# MIT; the pictures and icons and what is made of them are CC0-1.0.
FILE_LICENSES = [
    ("CMakeLists.txt", "MIT"),
    ("debian/rules", "MIT"),
    ("tools/artwork/main.cpp", "MIT"),
    ("dist/linux/program.1.in", "MIT"),
    ("assets/banner.jpg", "CC0-1.0"),
    ("assets/board-6300.jpg", "CC0-1.0"),
    ("dist/linux/icons/hicolor/16x16/apps/org.example.VaroVudaRuVureduz.png", "CC0-1.0"),
    ("dist/linux/icons/hicolor/scalable/apps/org.example.VaroVudaRuVureduz.svg", "CC0-1.0"),
    ("dist/win/org.example.VaroVudaRuVureduz.ico", "CC0-1.0"),
    ("docs/screenshot.png", "CC0-1.0"),
    ("tools/picture_check/fuzz/corpus/baseline_16x8.jpg", "CC0-1.0"),
    # AppStream asks for metadata under a permissive licence; it names CC0-1.0.
    ("dist/linux/metainfo.xml.in", "CC0-1.0"),
]


def spdx_licenses(expression):
    return set(re.findall(r"[A-Za-z0-9.+-]+", expression)) - {"AND", "OR", "WITH"}


class LicenseRecords(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reuse = tool("reuse", "reuse")
        cls.source = setting("VARO_SOURCE_DIR")
        cls.work = tempfile.TemporaryDirectory(prefix="varo-reuse-")
        cls.copy = os.path.join(cls.work.name, "source")
        clean_copy(cls.source, cls.copy)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def read(self, *parts):
        with open(os.path.join(self.source, *parts), encoding="utf-8") as file:
            return file.read()

    def test_reuse_lint_passes(self):
        print(run([self.reuse, "--root", self.copy, "lint"], "Checking the licence records with reuse lint"), end="")

    def test_each_file_has_its_licence(self):
        report = run([self.reuse, "--root", self.copy, "spdx"], "Listing the licence of every file")
        licenses = {}
        for block in report.split("\n\n"):
            name = re.search(r"^FileName: \./(.+)$", block, re.MULTILINE)
            if name:
                licenses[name.group(1)] = set(re.findall(r"^LicenseInfoInFile: (.+)$", block, re.MULTILINE))
        for path, license in FILE_LICENSES:
            with self.subTest(path=path):
                self.assertEqual(licenses.get(path), {license})

    def test_debian_copyright_is_the_reuse_record(self):
        self.assertEqual(os.path.realpath(os.path.join(self.source, ".reuse", "dep5")),
                         os.path.realpath(os.path.join(self.source, "debian", "copyright")),
                         ".reuse/dep5 must be the link to debian/copyright, so that both say the same")

    def test_every_record_names_the_same_licences(self):
        copyright = self.read("debian", "copyright")
        used = set(re.findall(r"^License: (\S+)$", copyright, re.MULTILINE))
        texts = {name.removesuffix(".txt") for name in os.listdir(os.path.join(self.source, "LICENSES"))}
        # As this build configured it: a shop's build names its pictures' licence too.
        (configured,) = glob.glob(os.path.join(setting("VARO_BUILD_DIR"), "dist", "*.metainfo.xml"))
        metainfo = ElementTree.parse(configured).getroot()
        rows = [
            ("LICENSES/", texts),
            ("metainfo project_license", spdx_licenses(metainfo.findtext("project_license") or "")),
        ]
        self.assertEqual(used, {"MIT", "CC0-1.0"})
        for name, licenses in rows:
            with self.subTest(name):
                self.assertEqual(licenses, used)
        with self.subTest("metainfo metadata_license"):
            self.assertEqual(metainfo.findtext("metadata_license"), "CC0-1.0")

    def test_license_file_is_mit_with_its_holder(self):
        text = self.read("LICENSE")
        self.assertTrue(text.startswith("MIT License\n"), "LICENSE does not start with the MIT licence's title")
        self.assertIn(f"Copyright (c) 2026 {COPYRIGHT_HOLDER}", text)
        self.assertIn(f"Copyright: 2026 {COPYRIGHT_HOLDER}", self.read("debian", "copyright"))


if __name__ == "__main__":
    unittest.main()
