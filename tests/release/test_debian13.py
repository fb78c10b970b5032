"""The release's Debian packages, built on Debian 12, in Debian 13 ("trixie"):
one package serves both releases.

    test_debian13.py           the tests (what ctest runs)
    test_debian13.py inside ROOT
                               the checks inside a fresh Debian 13 at ROOT
                               (what mmdebstrap's customize hook runs)

The package of this machine's architecture is installed by mmdebstrap into a
fresh Debian 13 made from the archive this machine's apt uses; inside it,
with the system as apt left it, the package and its face (Liberation Sans 2)
must be installed, and the installed program must open its window in a
private X server of this machine, play a scenario row and end the label's
text where the layout was measured. mmdebstrap throws the system away
afterwards. The arm64 package's installation is simulated by apt against
Debian 13's arm64 lists on an empty system."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from packaging_support import run, tool
from release_support import PACKAGE, made

SUITE = "trixie"
# The archive when this machine's apt names none that serves Debian.
DEFAULT_MIRROR = "http://deb.debian.org/debian"
DEFAULT_KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
# mmdebstrap's own hook that makes a .deb given to --include visible inside.
FILE_MIRROR_HOOKS = "/usr/share/mmdebstrap/hooks/file-mirror-automount"
# The face the package depends on, one name for each release, and the least
# version of it (debian/control).
FONT_PACKAGES = ("fonts-liberation", "fonts-liberation2")
FONT_LEAST_VERSION = "2.1"
# What apt must install with the arm64 package beside it: the libraries it
# links, under Debian 13's names (Qt's and others' t64 packages, which
# provide the Debian 12 names the package depends on).
ARM64_LIBRARIES = ("libc6", "libstdc++6", "libqt6core6t64", "libqt6gui6", "libqt6widgets6", "libturbojpeg0")
# repair.example in Liberation Sans Bold at 16 px ends at x = 115; in DejaVu
# Sans Bold, what a system without Liberation draws it in, at x = 137
# (docs/label-width.md).
ADDRESS_END_LIMIT = 121

MACHINE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                         check=True).stdout.strip()


def debian_mirror():
    """The archive this machine's apt takes Debian from (its first source
    whose suite is a release, not -security or -updates), and its keyring."""
    stanzas = []
    folder = "/etc/apt/sources.list.d"
    files = ["/etc/apt/sources.list"] + sorted(os.path.join(folder, name) for name in
                                               (os.listdir(folder) if os.path.isdir(folder) else []))
    for path in files:
        if not os.path.isfile(path) or not path.endswith((".list", ".sources")):
            continue
        with open(path, encoding="utf-8") as file:
            text = file.read()
        if path.endswith(".sources"):
            for block in re.split(r"\n\s*\n", text):
                fields = dict(re.findall(r"(?m)^([A-Za-z-]+):\s*(.*)$", block))
                if "deb" in fields.get("Types", "").split() and fields.get("Enabled", "yes") != "no":
                    stanzas.append((fields.get("URIs", "").split(), fields.get("Suites", "").split(),
                                    fields.get("Signed-By", "")))
        else:
            for line in text.splitlines():
                match = re.match(r"^deb\s+(?:\[([^]]*)\]\s+)?(\S+)\s+(\S+)", line)
                if match:
                    signed_by = re.search(r"signed-by=(\S+)", match.group(1) or "")
                    stanzas.append(([match.group(2)], [match.group(3)], signed_by.group(1) if signed_by else ""))
    for uris, suites, signed_by in stanzas:
        if uris and any(re.fullmatch(r"[a-z]+", suite) and suite != "sid" for suite in suites) \
                and "security" not in uris[0]:
            keyring = signed_by if signed_by.startswith("/") and os.path.isfile(signed_by) else DEFAULT_KEYRING
            return uris[0].rstrip("/"), keyring
    return DEFAULT_MIRROR, DEFAULT_KEYRING


def released_package(architecture):
    folder = made()["first"]
    (deb,) = [name for name in os.listdir(folder)
              if name.startswith(PACKAGE + "_") and name.endswith(f"_{architecture}.deb")]
    return os.path.join(folder, deb)


def version_at_least(version, least, dpkg=("dpkg",)):
    """Whether a Debian version, its epoch aside, is `least` or later."""
    upstream = version.split(":", 1)[-1]
    return subprocess.run([*dpkg, "--compare-versions", upstream, "ge", least]).returncode == 0


class Debian13(unittest.TestCase):
    def test_the_package_installs_and_its_program_starts_in_a_fresh_debian_13(self):
        mmdebstrap = tool("mmdebstrap", "mmdebstrap")
        mirror, _ = debian_mirror()
        package = released_package(MACHINE)
        hook = shlex.join([sys.executable, "-B", os.path.abspath(__file__), "inside"]) + ' "$1"'
        result = subprocess.run([mmdebstrap, "--variant=apt", f"--hook-dir={FILE_MIRROR_HOOKS}",
                                 f"--include={package}", f"--customize-hook={hook}", SUITE, "/dev/null", mirror],
                                capture_output=True, text=True)
        print(result.stdout, result.stderr, sep="", end="")
        self.assertEqual(result.returncode, 0, f"making a Debian 13 system with {os.path.basename(package)} "
                                               f"from {mirror}, or a check inside it, failed: see above")
        self.assertIn("inside Debian 13: OK", result.stdout + result.stderr,
                      "the checks inside the Debian 13 system did not run")

    def test_the_arm64_package_resolves_on_an_empty_debian_13_for_arm64(self):
        # What a fresh Raspberry Pi OS trixie (Debian 13 for arm64) would
        # install: apt's view of Debian 13's arm64 lists alone, no package
        # installed yet. Only the lists are fetched.
        mirror, keyring = debian_mirror()
        package = released_package("arm64")
        with tempfile.TemporaryDirectory(prefix="varo-trixie-arm64-") as state:
            for folder in ("lists/partial", "cache/archives/partial"):
                os.makedirs(os.path.join(state, folder))
            status = os.path.join(state, "status")
            open(status, "w").close()
            sources = os.path.join(state, "sources.list")
            with open(sources, "w") as file:
                file.write(f"deb [arch=arm64 signed-by={keyring}] {mirror} {SUITE} main\n")
            options = []
            for name, value in (("Dir::Etc::SourceList", sources), ("Dir::Etc::SourceParts", "/dev/null"),
                                ("Dir::Etc::Preferences", "/dev/null"), ("Dir::Etc::PreferencesParts", "/dev/null"),
                                ("Dir::State::Lists", os.path.join(state, "lists")),
                                ("Dir::Cache", os.path.join(state, "cache")), ("Dir::State::status", status),
                                ("APT::Architecture", "arm64"), ("APT::Architectures::", "arm64"),
                                ("Debug::NoLocking", "1")):
                options += ["-o", f"{name}={value}"]
            apt_get = tool("apt-get", "apt")
            run([apt_get, *options, "-qq", "update"], f"Fetching Debian 13's arm64 package lists from {mirror}")
            output = run([apt_get, *options, "install", "--simulate", package],
                         "Simulating the arm64 package's installation on an empty Debian 13")
        for name in (PACKAGE, *ARM64_LIBRARIES):
            with self.subTest(package=name):
                self.assertRegex(output, rf"(?m)^Inst {re.escape(name)} .*\[arm64\]")
        with self.subTest(package="the face"):
            fonts = re.findall(rf"(?m)^Inst ({'|'.join(FONT_PACKAGES)}) \((\S+)", output)
            other_fonts = re.findall(r"(?m)^Inst (fonts-\S+)", output)
            self.assertTrue(fonts, f"installing the package brings none of {FONT_PACKAGES}, only these fonts: "
                                   f"{other_fonts}")
            for font, version in fonts:
                self.assertTrue(version_at_least(version, FONT_LEAST_VERSION),
                                f"{font} {version} would be installed, older than Liberation {FONT_LEAST_VERSION}")


# What runs inside: mmdebstrap's hook, ROOT the new system with /proc and
# /dev mounted. The X server, the harness and the pictures are this
# machine's; the program, its libraries, Qt's plugins and the fonts Debian 13's.

# Runs the installed program in ROOT, in a mount namespace of its own, where
# the session's folder (home, runtime folder, session bus) and the X sockets
# are at the same paths as outside. Every step execs the next, so the
# program keeps the process id the harness started.
CHROOT_SCRIPT = """set -e
chroot=$1 root=$2 session=$3; shift 3
# The mounts below must not reach the machine's own namespace: the mount that
# holds ROOT turns private here (unshare's --propagation private would need
# / to be a mount point, which it is not inside a chroot).
mount --make-rprivate "$(findmnt --noheadings --output TARGET --target "$root")"
mkdir -p "$root$session" "$root/tmp/.X11-unix"
mount --bind "$session" "$root$session"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
exec "$chroot" "$root" "$@"
"""


def inside(root):
    import table
    from checks import address_end
    from form1_layout import LABEL1_OWN_RECT
    from linux_driver import LinuxDriver
    from run_scenarios import ScenarioCase
    from test_released_programs import ROW

    class Debian13Driver(LinuxDriver):
        """The Linux driver for the program installed in ROOT."""

        def __init__(self):
            super().__init__(os.path.join("/usr/bin", PACKAGE),
                             os.path.join(os.environ["VARO_SOURCE_DIR"], "assets"))
            self.name = "Linux in Debian 13"

        def open(self):
            super().open()
            self.emulator = [shutil.which("unshare"), "--mount", "--propagation", "unchanged", "sh", "-c",
                             CHROOT_SCRIPT, "sh", chroot, root, self.session.root]

    # chroot is in /usr/sbin, which a user's PATH may lack.
    chroot = shutil.which("chroot", path=f"{os.environ.get('PATH', '')}:/usr/sbin:/sbin")
    if not chroot:
        raise RuntimeError("'chroot' is not installed; install Debian's coreutils")

    def in_root(*command):
        return run([chroot, root, *command], "Running " + " ".join(command) + " in the Debian 13 system")

    class InstalledInDebian13(ScenarioCase):
        driver = Debian13Driver()

        def test_the_package_and_its_face_are_installed(self):
            self.assertRegex(in_root("cat", "/etc/debian_version"), r"^13\.", "the system is not Debian 13")
            status = in_root("dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Version}\n", PACKAGE)
            self.assertTrue(status.startswith("ii "), f"{PACKAGE} is not installed: {status}")
            fonts = subprocess.run([chroot, root, "dpkg-query", "-W", "-f=${Package} ${db:Status-Abbrev} "
                                    "${Version}\n", *FONT_PACKAGES], capture_output=True, text=True).stdout
            installed = [line.split() for line in fonts.splitlines() if line.split()[1:2] == ["ii"]]
            self.assertTrue(installed, f"none of {FONT_PACKAGES} is installed with the package:\n{fonts}")
            for font, _, version in installed:
                self.assertTrue(version_at_least(version, FONT_LEAST_VERSION, (chroot, root, "dpkg")),
                                f"{font} {version} is older than Liberation {FONT_LEAST_VERSION}")

        def test_the_program_plays_a_row_and_the_address_ends_where_it_was_measured(self):
            with self.driver.start() as started:
                self.play(started, ROW, table.CLICK_SEQUENCES[ROW])
                shot = started.screenshot()
                strip = shot.crop(LABEL1_OWN_RECT.box)
                background = max((count, colour) for count, colour in strip.getcolors(strip.width * strip.height))[1]
                end = address_end(strip, background)
                if not 0 <= end < ADDRESS_END_LIMIT:
                    self.fail_with(shot, "debian13-label", f"the address ends at x = {end}, not left of "
                                                           f"x = {ADDRESS_END_LIMIT}: not drawn in Liberation "
                                                           "Sans Bold")
                print(f"the address ends at x = {end}")
                self.assert_closes(started, f"after {ROW}")

    suite = unittest.defaultTestLoader.loadTestsFromTestCase(InstalledInDebian13)
    passed = unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()
    if passed:
        print("inside Debian 13: OK")
    return passed


if __name__ == "__main__":
    if sys.argv[1:2] == ["inside"] and len(sys.argv) == 3:
        sys.exit(0 if inside(sys.argv[2]) else 1)
    unittest.main()
