"""The Linux executable carries the identity record as an FDO package note."""

import re
import unittest

from packaging_support import APP_ID, EXECUTABLE, EXPECTED_RECORD, TITLE, package_note, package_note_text, run, setting, tool


class IdentityNote(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = setting("VARO_PROGRAM")
        cls.note = package_note(cls.program)

    def test_holds_every_field_of_the_record(self):
        for field, value in EXPECTED_RECORD.items():
            with self.subTest(field=field):
                self.assertEqual(self.note.get(field), value)

    def test_names_the_program(self):
        rows = [("type", "bin"), ("name", EXECUTABLE), ("appId", APP_ID), ("title", TITLE), ("fileFlags", 0)]
        for field, value in rows:
            with self.subTest(field=field):
                self.assertEqual(self.note.get(field), value)

    def test_note_type_is_the_packaging_metadata_type(self):
        # readelf names the type only when it is 0xcafe1a7e; the raw bytes say so plainly.
        dump = run([tool("readelf", "binutils"), "--hex-dump=.note.package", self.program], "Dumping the note")
        words = re.findall(r"0x[0-9a-f]+\s+((?:[0-9a-f]{8}\s){4})", dump)
        self.assertTrue(words, dump)
        namesz, descsz, note_type, owner = words[0].split()
        self.assertEqual(namesz, "04000000")
        self.assertEqual(note_type, "7e1afeca")  # 0xcafe1a7e, little-endian
        self.assertEqual(owner, "46444f00")  # "FDO\0"
        # The JSON text and its terminating NUL, nothing more.
        text = package_note_text(self.program)
        self.assertEqual(int.from_bytes(bytes.fromhex(descsz), "little"), len(text.encode()) + 1)

    def test_note_is_loaded_with_the_program(self):
        # Core-dump tools find the note only in a loaded note segment.
        segments = run([tool("readelf", "binutils"), "--program-headers", "--wide", self.program],
                       "Reading the segments")
        mapping = segments.split("Section to Segment mapping:", 1)[1]
        headers = [line.split()[0] for line in segments.split("Program Headers:", 1)[1].splitlines()
                   if line.strip() and line.split()[0].isupper() and line.split()[0] != "Type"]
        rows = [line.split()[1:] for line in mapping.splitlines()[2:] if line.strip()]
        carrying = [headers[index] for index, sections in enumerate(rows) if ".note.package" in sections]
        self.assertIn("NOTE", carrying, segments)
        self.assertIn("LOAD", carrying, segments)


if __name__ == "__main__":
    unittest.main()
