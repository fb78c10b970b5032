"""The built Windows executable read back from the file: the resource checks
every Windows executable of this project passes (tests/packaging/
windows_resources.py), and what only the program itself carries: its name,
its machine and subsystem, its hardening flags, its imports and its manifest.

    test_executable_file.py CONFIG [unittest arguments]"""

import os
import sys
import unittest

import pefile

import wine_session
from packaging_support import EXPECTED_RECORD
from windows_resources import ResourceChecks

# DLLs every Windows installation has; a statically linked program needs no other.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll",
               "windowscodecs.dll", "oleacc.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "uxtheme.dll"}
MANIFEST_ID = 1


class WindowsExecutable(ResourceChecks, unittest.TestCase):
    config = None

    @classmethod
    def setUpClass(cls):
        cls.path = cls.config["program"]
        cls.pe = pefile.PE(cls.path)
        cls.icon_file = cls.config["icon"]

    @classmethod
    def tearDownClass(cls):
        cls.pe.close()

    def test_named_as_the_record_says(self):
        self.assertEqual(os.path.basename(self.path), EXPECTED_RECORD["originalFilename"])

    def test_machine_and_gui_subsystem(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine,
                         pefile.MACHINE_TYPE[self.config.get("machine", "IMAGE_FILE_MACHINE_AMD64")],
                         "the program is not built for the machine it is tested for")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                         "not the GUI subsystem (a console would open)")

    def test_hardened_with_aslr_and_dep(self):
        characteristics = self.pe.OPTIONAL_HEADER.DllCharacteristics
        for flag, meaning in (("DYNAMIC_BASE", "ASLR: the image may be loaded anywhere"),
                              ("HIGH_ENTROPY_VA", "ASLR over the whole 64-bit address space"),
                              ("NX_COMPAT", "DEP: no code runs from data pages")):
            with self.subTest(flag):
                self.assertTrue(characteristics
                                & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"],
                                f"the program lacks {flag} ({meaning})")
        relocations = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(relocations.Size, 0, "the program has no base relocations, so Windows "
                                                "cannot move it (no ASLR)")

    def test_imports_only_windows_own_dlls(self):
        imports = sorted(entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT)
        print("imports:", ", ".join(imports))
        self.assertEqual([dll for dll in imports if dll not in SYSTEM_DLLS], [],
                         "the program imports DLLs that are not part of Windows")

    def test_manifest_dpi_unaware_with_common_controls_6(self):
        manifests = self.resources(pefile.RESOURCE_TYPE["RT_MANIFEST"])
        manifest = manifests.get(MANIFEST_ID, b"").decode("utf-8", "replace")
        self.assertTrue("<dpiAware" in manifest and ">false</dpiAware>" in manifest,
                        "the manifest does not declare the program dpi-unaware (uniform scaling "
                        "by Windows)")
        self.assertTrue("Microsoft.Windows.Common-Controls" in manifest
                        and 'version="6.0.0.0"' in manifest,
                        "the manifest does not ask for common controls 6 (visual styles)")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    WindowsExecutable.config = wine_session.load_config(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
