"""The built Windows executable read back from the file: the resource checks
every Windows executable of this project passes (tests/packaging/
windows_resources.py), and what only the program itself carries: its name,
its machine and subsystem, its hardening flags, its imports and its manifest.
The config names the program and its processor as Windows does (amd64 or x86).

    test_executable_file.py CONFIG [unittest arguments]"""

import os
import sys
import unittest
from xml.etree import ElementTree

import pefile

import wine_session
from packaging_support import EXPECTED_RECORD
from windows_resources import ResourceChecks

# DLLs every Windows installation has; a statically linked program needs no other.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll",
               "windowscodecs.dll", "oleacc.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "uxtheme.dll"}
MANIFEST_ID = 1
MANIFEST = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
# What each hardening flag of the header asks the loader for.
PROTECTIONS = {
    "DYNAMIC_BASE": "ASLR: the image may be loaded anywhere",
    "HIGH_ENTROPY_VA": "ASLR over the whole 64-bit address space",
    "NX_COMPAT": "DEP: no code runs from data pages",
}
# Per processor, as the manifest names it: the header's machine and the flags
# the program must carry (a 32-bit program has no 64-bit address space).
ARCHITECTURES = {
    "amd64": ("IMAGE_FILE_MACHINE_AMD64", ["DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"]),
    "x86": ("IMAGE_FILE_MACHINE_I386", ["DYNAMIC_BASE", "NX_COMPAT"]),
}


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
        architecture = self.config["architecture"]
        machine, _ = ARCHITECTURES[architecture]
        found = pefile.MACHINE_TYPE.get(self.pe.FILE_HEADER.Machine, hex(self.pe.FILE_HEADER.Machine))
        self.assertEqual(found, machine, f"the header does not name the machine of {architecture}")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                         "not the GUI subsystem (a console would open)")

    def test_hardened_with_aslr_and_dep(self):
        characteristics = self.pe.OPTIONAL_HEADER.DllCharacteristics
        _, protections = ARCHITECTURES[self.config["architecture"]]
        for flag in protections:
            with self.subTest(flag):
                self.assertTrue(characteristics
                                & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"],
                                f"the program lacks {flag} ({PROTECTIONS[flag]})")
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
        architecture = self.config["architecture"]
        try:
            identities = [(element.get("name"), element.get("processorArchitecture"))
                          for element in ElementTree.fromstring(manifest).iter(
                              MANIFEST + "assemblyIdentity")]
        except ElementTree.ParseError as error:
            self.fail(f"the manifest resource is not well-formed XML: {error}")
        self.assertTrue(len(identities) == 2
                        and all(processor == architecture for _, processor in identities),
                        f"the manifest's assemblies {identities} are not the program and common "
                        f"controls 6, both for {architecture}: Windows refuses to start a program "
                        f"whose manifest names another processor")
        self.assertTrue("<dpiAware" in manifest and ">false</dpiAware>" in manifest,
                        "the manifest does not declare the program dpi-unaware (uniform scaling "
                        "by Windows)")
        self.assertTrue("Microsoft.Windows.Common-Controls" in manifest
                        and 'version="6.0.0.0"' in manifest,
                        "the manifest does not ask for common controls 6 (visual styles)")
        levels = [element.get("level") for element in ElementTree.fromstring(manifest).iter(
            ASM_V3 + "requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"],
                         "the manifest does not ask to run as invoker (trustInfo), so Windows "
                         "may guess that the program wants elevation")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    WindowsExecutable.config = wine_session.load_config(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
