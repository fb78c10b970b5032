#!/usr/bin/python3
"""The Debian package CPack builds, examined without touching the system:
unpacked into a temporary root, its control data read, its installation only
simulated, and the unpacked program run in a private X server."""

import glob
import os
import re
import tempfile
import unittest

from packaging_support import APP_ID, EXECUTABLE, EXPECTED_RECORD, ICON_SIZES, package_note, run, setting, tool
from test_window_identity import check_window_identity

# Libraries the program links against directly: dpkg-shlibdeps must have
# found each, with the least version it needs.
COMPUTED_DEPENDENCIES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libturbojpeg0"]


def control_fields(text):
    fields = {}
    for line in text.splitlines():
        match = re.match(r"^ ?([A-Za-z-]+): (.*)$", line)
        if match:
            fields[match.group(1)] = match.group(2)
    return fields


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="varo-deb-")
        build = setting("VARO_BUILD_DIR")
        output = os.path.join(cls.work.name, "packages")
        tool("dpkg-shlibdeps", "dpkg-dev")
        run([setting("CPACK_COMMAND"), "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
             "-B", output], "Building the Debian package with CPack")
        packages = glob.glob(os.path.join(output, "*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"CPack should have made one .deb in {output}, found: {packages}")
        cls.package = packages[0]
        cls.root = os.path.join(cls.work.name, "root")
        dpkg_deb = tool("dpkg-deb", "dpkg")
        run([dpkg_deb, "-x", cls.package, cls.root], "Unpacking the package")
        cls.control = control_fields(run([dpkg_deb, "--info", cls.package], "Reading the control data"))
        cls.contents = run([dpkg_deb, "--contents", cls.package], "Listing the package")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_control_data(self):
        architecture = run([tool("dpkg", "dpkg"), "--print-architecture"], "Asking dpkg the architecture").strip()
        rows = [
            ("Package", EXECUTABLE),
            ("Version", EXPECTED_RECORD["version"]),
            ("Architecture", architecture),
            ("Section", "utils"),
            ("Priority", "optional"),
            ("Homepage", "https://testmode.example.com"),
        ]
        for field, value in rows:
            with self.subTest(field=field):
                self.assertEqual(self.control.get(field), value)
        for field in ("Maintainer", "Description", "Installed-Size"):
            with self.subTest(field=field):
                self.assertTrue(self.control.get(field), f"the control data has no {field}")

    def test_dependencies_are_computed_from_the_linked_libraries(self):
        depends = {re.match(r"^([^ (]+)", item.strip()).group(1): item.strip()
                   for item in self.control.get("Depends", "").split(",") if item.strip()}
        for library in COMPUTED_DEPENDENCIES:
            with self.subTest(library=library):
                self.assertIn(library, depends)
                self.assertRegex(depends[library], r"\(>= [^)]+\)", "the least version needed is missing")

    def test_files_are_owned_by_root_under_usr(self):
        listed = [line.split() for line in self.contents.splitlines() if line.strip()]
        for mode, owner, _, _, _, path, *_ in listed:
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                self.assertTrue(path == "./" or path.startswith("./usr/"), "installed outside /usr")
                if path == f"./usr/bin/{EXECUTABLE}":
                    self.assertEqual(mode, "-rwxr-xr-x")
                elif not mode.startswith("d"):
                    self.assertEqual(mode, "-rw-r--r--")

    def test_package_holds_the_desktop_files_and_icons(self):
        expected = [f"usr/bin/{EXECUTABLE}", f"usr/share/applications/{APP_ID}.desktop",
                    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
                    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"] + [
                    f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES]
        for path in expected:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.root, path)))

    def test_installation_resolves(self):
        # --simulate: apt works out what installing would do, and does nothing.
        output = run([tool("apt-get", "apt"), "install", "--simulate", "--no-download", os.path.abspath(self.package)],
                     "Simulating the package's installation")
        self.assertTrue(re.search(rf"^Inst {re.escape(EXECUTABLE)} ", output, re.MULTILINE)
                        or "is already the newest version" in output, output)

    def test_packaged_program_keeps_its_identity_note(self):
        # The package's program is stripped; the note must survive.
        self.assertEqual(package_note(os.path.join(self.root, "usr", "bin", EXECUTABLE)).get("internalName"),
                         EXPECTED_RECORD["internalName"])

    def test_unpacked_program_opens_its_window(self):
        check_window_identity(self, os.path.join(self.root, "usr", "bin", EXECUTABLE),
                              os.path.join(self.root, "usr", "share", "icons", "hicolor"))


if __name__ == "__main__":
    unittest.main()
