"""The one set of checks of a Windows executable's resources: its version
block, read against the identity record as it must read, and its icon group,
read against the shipped .ico file. Two tests use it: on a small program
linked from the resource script alone (test_windows_resources.py, which
needs only mingw-w64) and on the Windows program itself
(tests/wine/test_executable_file.py)."""

import struct

from packaging_support import EXPECTED_RECORD, ICO_IMAGES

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
VOS_NT_WINDOWS32 = 0x40004
RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
# A manifest is language-neutral by convention.
RT_MANIFEST = 24
BITMAP_HEADER_SIZE = 40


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


class ResourceChecks:
    """A mixin for unittest.TestCase; the class sets `pe` (a pefile.PE) and
    `icon_file` (the .ico the build embeds)."""

    pe = None
    icon_file = None

    def entries(self, key):
        return [entry for info in self.pe.FileInfo for entry in info if entry.Key == key]

    def resources(self, kind):
        """id -> bytes of every resource of one type."""
        found = {}
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == kind:
                for resource in entry.directory.entries:
                    data = resource.directory.entries[0].data.struct
                    found[resource.id] = self.pe.get_data(data.OffsetToData, data.Size)
        return found

    def test_numeric_versions_flags_type_and_system(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch, build = (int(part) for part in EXPECTED_RECORD["version"].split("."))
        rows = [
            ("file version, high", fixed.FileVersionMS, major << 16 | minor),
            ("file version, low", fixed.FileVersionLS, patch << 16 | build),
            ("product version, high", fixed.ProductVersionMS, major << 16 | minor),
            ("product version, low", fixed.ProductVersionLS, patch << 16 | build),
            ("no debug, pre-release, patched, private or special build", fixed.FileFlags, 0),
            ("application", fixed.FileType, VFT_APP),
            ("for 32-bit Windows (NT)", fixed.FileOS, VOS_NT_WINDOWS32),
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

    def test_every_resource_but_the_manifest_is_french(self):
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id == RT_MANIFEST:
                continue
            for resource in kind.directory.entries:
                for language in resource.directory.entries:
                    with self.subTest(type=kind.id, id=resource.id):
                        self.assertEqual(language.id, FRENCH)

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
        shipped = ico_images(self.icon_file)
        for (width, height, _, _, _, bits, _, icon_id), image in zip(members, shipped):
            with self.subTest(f"{image[0]}x{image[1]}, {image[2]} colours"):
                data = icons.get(icon_id, b"")
                self.assertEqual(data, image[4], "the image is not the icon file's")
                # The small images are bitmaps of the size and depth the group names.
                self.assertFalse(data.startswith(b"\x89PNG"), "the image is a PNG, not a bitmap")
                self.assertGreaterEqual(len(data), BITMAP_HEADER_SIZE, "the image is missing")
                _, bmp_width, bmp_height, _, bmp_bits = struct.unpack_from("<IiiHH", data)
                self.assertEqual((bmp_width, bmp_height // 2, bmp_bits), (width, height, bits))
