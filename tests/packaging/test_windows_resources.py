#!/usr/bin/python3
"""The Windows version resource and icon group, generated from the identity
table, compiled by mingw-w64's windres into a small Windows program and read
back from the linked executable: the 64-bit program's and the 32-bit one's
must be the same."""

import os
import struct
import tempfile
import unittest

from packaging_support import EXPECTED_RECORD, ICO_IMAGES, run, setting, tool

# VERSIONINFO string name -> field of the record
STRING_FIELDS = {
    "CompanyName": "companyName",
    "FileVersion": "fileVersion",
    "InternalName": "internalName",
    "OriginalFilename": "originalFilename",
    "ProductName": "productName",
    "ProductVersion": "productVersion",
}
FRENCH = 0x040C
UTF16_CODE_PAGE = 1200
VFT_APP = 0x1
RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16


def ico_images(path):
    """(width, height, colours, bits, image bytes) of each image of an .ico file."""
    with open(path, "rb") as ico:
        data = ico.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise AssertionError(f"{path} is not an icon file (type {kind})")
    images = []
    for index in range(count):
        width, height, colours, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append((width, height, colours, bits, data[offset:offset + size]))
    return images


class WindowsResources(unittest.TestCase):
    # The mingw-w64 target, and the suffix of the Debian packages of its tools.
    TARGET = "x86_64-w64-mingw32"
    PACKAGES = "x86-64"

    @classmethod
    def setUpClass(cls):
        import pefile
        cls.work = tempfile.TemporaryDirectory(prefix="varo-windows-probe-")
        build = os.path.join(cls.work.name, "build")
        run([setting("CMAKE_COMMAND"), "-S", setting("VARO_WINDOWS_PROBE"), "-B", build,
             "-G", setting("VARO_PROBE_GENERATOR"),
             "-DCMAKE_SYSTEM_NAME=Windows",
             "-DCMAKE_C_COMPILER=" + tool(f"{cls.TARGET}-gcc", f"gcc-mingw-w64-{cls.PACKAGES}"),
             "-DCMAKE_RC_COMPILER=" + tool(f"{cls.TARGET}-windres", f"binutils-mingw-w64-{cls.PACKAGES}"),
             "-DVARO_SOURCE_DIR=" + setting("VARO_SOURCE_DIR"),
             "-DVARO_VERSION=" + setting("VARO_VERSION"),
             "-DVARO_DESCRIPTION=" + setting("VARO_DESCRIPTION"),
             "-DVARO_HOMEPAGE=" + setting("VARO_HOMEPAGE")],
            "Configuring the Windows probe program")
        run([setting("CMAKE_COMMAND"), "--build", build], "Compiling the resource script with windres and linking")
        cls.pe = pefile.PE(os.path.join(build, "probe.exe"))

    @classmethod
    def tearDownClass(cls):
        cls.pe.close()
        cls.work.cleanup()

    def entries(self, key):
        return [entry for info in self.pe.FileInfo for entry in info if entry.Key == key]

    def test_numeric_versions_flags_and_type(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch, build = (int(part) for part in EXPECTED_RECORD["version"].split("."))
        rows = [
            ("file version, high", fixed.FileVersionMS, major << 16 | minor),
            ("file version, low", fixed.FileVersionLS, patch << 16 | build),
            ("product version, high", fixed.ProductVersionMS, major << 16 | minor),
            ("product version, low", fixed.ProductVersionLS, patch << 16 | build),
            ("no debug, pre-release, patched, private or special build", fixed.FileFlags, 0),
            ("application", fixed.FileType, VFT_APP),
        ]
        for name, actual, expected in rows:
            with self.subTest(name):
                self.assertEqual(actual, expected)

    def test_string_block_holds_every_field(self):
        (string_info,) = self.entries(b"StringFileInfo")
        self.assertEqual([table.LangID.decode() for table in string_info.StringTable],
                         [EXPECTED_RECORD["translation"]])
        strings = {key.decode(): value.decode() for key, value in string_info.StringTable[0].entries.items()}
        for name, field in STRING_FIELDS.items():
            with self.subTest(name):
                self.assertEqual(strings.get(name), EXPECTED_RECORD[field])
        self.assertEqual(sorted(strings), sorted(STRING_FIELDS), "the block holds other strings than the record's")

    def test_translation_is_french_utf16(self):
        (var_info,) = self.entries(b"VarFileInfo")
        translations = [var.entry.get(b"Translation") for var in var_info.Var]
        self.assertEqual(translations, [f"0x{FRENCH:04x} 0x{UTF16_CODE_PAGE:04x}"])

    def test_every_resource_is_french(self):
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for resource in kind.directory.entries:
                for language in resource.directory.entries:
                    with self.subTest(type=kind.id, id=resource.id):
                        self.assertEqual(language.id, FRENCH)

    def resources(self, kind):
        """id -> bytes of every resource of one type."""
        found = {}
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == kind:
                for resource in entry.directory.entries:
                    data = resource.directory.entries[0].data.struct
                    found[resource.id] = self.pe.get_data(data.OffsetToData, data.Size)
        return found

    def test_version_resource_is_present(self):
        self.assertIn(1, self.resources(RT_VERSION))

    def test_icon_group_holds_the_three_images_of_the_icon_file(self):
        groups = self.resources(RT_GROUP_ICON)
        self.assertEqual(list(groups), [1], "the program has one icon group, numbered 1")
        group = groups[1]
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual(kind, 1)
        members = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index) for index in range(count)]
        self.assertEqual([(width, height, colours, bits) for width, height, colours, _, _, bits, _, _ in members],
                         ICO_IMAGES)
        icons = self.resources(RT_ICON)
        shipped = ico_images(setting("VARO_ICON_ICO"))
        for member, image in zip(members, shipped):
            with self.subTest(f"{image[0]}x{image[1]}, {image[2]} colours"):
                self.assertEqual(icons[member[7]], image[4])


class WindowsResources32(WindowsResources):
    TARGET = "i686-w64-mingw32"
    PACKAGES = "i686"


if __name__ == "__main__":
    unittest.main()
