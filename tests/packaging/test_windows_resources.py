"""The Windows version resource and icon group, generated from the identity
table, compiled by mingw-w64's windres into a small Windows program and read
back from the linked executable: the 64-bit program's and the 32-bit one's
must be the same."""

import os
import tempfile
import unittest

import pefile

from packaging_support import run, setting, tool
from windows_resources import ResourceChecks


class WindowsResources(ResourceChecks, unittest.TestCase):
    # The mingw-w64 target, and the suffix of the Debian packages of its tools.
    TARGET = "x86_64-w64-mingw32"
    PACKAGES = "x86-64"

    @classmethod
    def setUpClass(cls):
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
        cls.icon_file = setting("VARO_ICON_ICO")

    @classmethod
    def tearDownClass(cls):
        cls.pe.close()
        cls.work.cleanup()


class WindowsResources32(WindowsResources):
    TARGET = "i686-w64-mingw32"
    PACKAGES = "i686"


if __name__ == "__main__":
    unittest.main()
