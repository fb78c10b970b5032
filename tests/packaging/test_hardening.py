"""The program of a plain optimised build is hardened as the Debian package's
is: hardening-check (devscripts) finds PIE, the stack protector, fortified
libc calls, read-only relocations and immediate binding."""

import unittest

from packaging_support import check_hardening, setting


class Hardening(unittest.TestCase):
    def test_build_program_passes_hardening_check(self):
        check_hardening(self, setting("VARO_PROGRAM"))


if __name__ == "__main__":
    unittest.main()
