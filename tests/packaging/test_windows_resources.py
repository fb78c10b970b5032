"""The Windows version resource and icon group, generated from the identity
table, compiled by mingw-w64's windres into a small Windows program and read
back from the linked executable."""

import os
import tempfile
import unittest

import pefile

from packaging_support import run, setting, tool
from windows_resources import ResourceChecks


class WindowsResources(ResourceChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="varo-windows-probe-")
        build = os.path.join(cls.work.name, "build")
        run([setting("CMAKE_COMMAND"), "-S", setting("VARO_WINDOWS_PROBE"), "-B", build,
             "-G", setting("VARO_PROBE_GENERATOR"),
             "-DCMAKE_SYSTEM_NAME=Windows",
             "-DCMAKE_C_COMPILER=" + tool("x86_64-w64-mingw32-gcc", "gcc-mingw-w64-x86-64"),
             "-DCMAKE_RC_COMPILER=" + tool("x86_64-w64-mingw32-windres", "binutils-mingw-w64-x86-64"),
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


if __name__ == "__main__":
    unittest.main()
