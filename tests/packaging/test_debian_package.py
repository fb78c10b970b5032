"""The Debian package as a Debian maintainer makes and checks it: built with
debhelper (dpkg-buildpackage) from a clean copy of the source tree, judged by
lintian, its installation simulated by apt, unpacked into a throw-away root
whose program must be hardened and must open its window in a private X
server. Nothing on the system is changed.

With VARO_DEB_HOST_ARCH set (arm64), the package is cross-built for that
architecture (dpkg-buildpackage -a), judged by the same checks, and its
program runs under the emulator VARO_EMULATOR names ("qemu-aarch64 -L /")."""

import glob
import os
import re
import shlex
import subprocess
import tempfile
import unittest

from packaging_support import (APP_ID, EXECUTABLE, EXPECTED_RECORD, ICON_SIZES, check_hardening, clean_copy,
                               package_note, run, setting, tool, ubuntu_package_names, ubuntu_resolution)
from test_window_identity import check_window_identity

# Libraries the program links against directly: dpkg-shlibdeps must have
# found each, with the least version it needs. Each is named as Debian 12 or
# as Debian 13 names it (Qt's core library became libqt6core6t64 with the
# 64-bit time_t transition, which provides libqt6core6).
COMPUTED_DEPENDENCIES = [("libc6",), ("libstdc++6",), ("libqt6core6", "libqt6core6t64"), ("libqt6gui6",),
                         ("libqt6widgets6",), ("libturbojpeg0",)]

# The face the label is laid out and its address measured in, Liberation Sans
# 2: one alternative for each release (fonts-liberation is 2.1 from Debian 13
# on; Debian 12 has 2.1 as fonts-liberation2 beside its 1.07), and the least
# version of it a fresh system must then install.
FONT_DEPENDENCY = "fonts-liberation (>= 1:2.1) | fonts-liberation2"
FONT_PACKAGES = ("fonts-liberation", "fonts-liberation2")
FONT_LEAST_VERSION = "2.1"

# The dependencies of release 1.0-1, which named TurboJPEG's package as
# Debian does alone: apt on Ubuntu 24.04 refused it ("libturbojpeg0 ... is not
# installable"), and the Ubuntu data must refuse it too.
DEPENDS_OF_1_0_1 = ("fonts-liberation (>= 1:2.1) | fonts-liberation2, libc6 (>= 2.34), libgcc-s1 (>= 3.0), "
                    "libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libstdc++6 (>= 5.2), "
                    "libturbojpeg0 (>= 1:2.0.2)")

# The package's own revision of the upstream version (debian/changelog).
DEBIAN_REVISION = "1"

# Compile jobs of the package build, which runs beside the rest of the suite.
BUILD_JOBS = 4

# The instructions control-flow protection puts into the program's code, by
# architecture: -fcf-protection marks indirect-branch targets (x86-64);
# -mbranch-protection=standard signs and checks return addresses and marks
# branch targets (arm64). (objdump, its package, instructions.)
CONTROL_FLOW_INSTRUCTIONS = {
    "amd64": ("objdump", "binutils", ["endbr64"]),
    "arm64": ("aarch64-linux-gnu-objdump", "binutils-aarch64-linux-gnu", ["paciasp", "autiasp", "bti"]),
}

# Tags lintian may report below warning level (info, pedantic, experimental),
# each with why it stays. Any other is a finding: fix it, or add it here with
# its reason. Lintian 2.116 (Debian 12) reports none on the packages;
# Debian 13's lintian 2.122 reports the one below, on the source package.
ACCEPTED_MINOR_TAGS = {
    # debian/control's Standards-Version stays 4.6.2, the newest policy
    # Debian 12's lintian knows (it warns, newer-standards-version, about a
    # later one): the package is built on Debian 12 for both releases, and
    # policy 4.7 asks nothing of what it holds. Debian 13's lintian notes it
    # only as information (current is 4.7.2).
    "out-of-date-standards-version": "built on Debian 12, whose lintian knows policy 4.6.2 as the newest",
}


def upstream_version(version):
    """The version Debian names the release by: 1.0.0.0 -> 1.0, 1.2.3.0 -> 1.2.3."""
    parts = version.split(".")
    while len(parts) > 2 and parts[-1] == "0":
        parts.pop()
    return ".".join(parts)


def version_at_least(version, least):
    """Whether a Debian version, its epoch aside, is `least` or later (dpkg's order)."""
    upstream = version.split(":", 1)[-1]
    return subprocess.run([tool("dpkg", "dpkg"), "--compare-versions", upstream, "ge", least]).returncode == 0


def control_fields(text):
    fields = {}
    for line in text.splitlines():
        match = re.match(r"^ ?([A-Za-z-]+): (.*)$", line)
        if match:
            fields[match.group(1)] = match.group(2)
    return fields


def dynamic_section(program):
    return run([tool("readelf", "binutils"), "--dynamic", "--wide", program],
               "Reading the dynamic section of " + program)


def section_names(program):
    output = run([tool("readelf", "binutils"), "--section-headers", "--wide", program],
                 "Reading the sections of " + program)
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", output, re.MULTILINE))


def build_id(program):
    notes = run([tool("readelf", "binutils"), "--notes", "--wide", program], "Reading the notes of " + program)
    match = re.search(r"Build ID: ([0-9a-f]+)", notes)
    if not match:
        raise AssertionError(f"{program} carries no GNU build id; readelf shows:\n{notes}")
    return match.group(1)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name, package in (("dpkg-buildpackage", "dpkg-dev"), ("dh", "debhelper"), ("lintian", "lintian"),
                              ("hardening-check", "devscripts")):
            tool(name, package)
        cls.work = tempfile.TemporaryDirectory(prefix="varo-deb-")
        source = os.path.join(cls.work.name, EXECUTABLE)
        clean_copy(setting("VARO_SOURCE_DIR"), source)
        environment = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={BUILD_JOBS}")
        architecture = os.environ.get("VARO_DEB_HOST_ARCH") or run(
            [tool("dpkg", "dpkg"), "--print-architecture"], "Asking dpkg the architecture").strip()
        cls.architecture = architecture
        cls.emulator = shlex.split(os.environ.get("VARO_EMULATOR", ""))
        # The build log is long; only a failure shows it.
        run([tool("dpkg-buildpackage", "dpkg-dev"), "-a", architecture, "-us", "-uc", "-b"],
            f"Building the Debian package for {architecture} with dpkg-buildpackage", cwd=source, env=environment)
        cls.packages = sorted(glob.glob(os.path.join(cls.work.name, "*.deb")))
        names = [os.path.basename(path) for path in cls.packages]
        cls.version = f"{upstream_version(EXPECTED_RECORD['version'])}-{DEBIAN_REVISION}"
        expected = [f"{EXECUTABLE}-dbgsym_{cls.version}_{architecture}.deb",
                    f"{EXECUTABLE}_{cls.version}_{architecture}.deb"]
        if names != expected:
            raise AssertionError(f"dpkg-buildpackage should have made {expected}, made {names}")
        cls.debug_package, cls.package = cls.packages
        cls.root = os.path.join(cls.work.name, "root")
        dpkg_deb = tool("dpkg-deb", "dpkg")
        run([dpkg_deb, "-x", cls.package, cls.root], "Unpacking the package")
        run([dpkg_deb, "-x", cls.debug_package, cls.root], "Unpacking the debug symbols package")
        cls.control = control_fields(run([dpkg_deb, "--info", cls.package], "Reading the control data"))
        cls.contents = run([dpkg_deb, "--contents", cls.package], "Listing the package")
        cls.program = os.path.join(cls.root, "usr", "bin", EXECUTABLE)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_lintian_finds_no_error_or_warning(self):
        # Overridden tags are left out: lintian 2.116 would count them as failures when shown.
        result = subprocess.run([tool("lintian", "lintian"), "--fail-on", "error,warning", "--display-info",
                                 "--pedantic", "--display-experimental", *self.packages],
                                capture_output=True, text=True)
        print(result.stdout, end="")
        self.assertEqual(result.returncode, 0, f"lintian reports errors or warnings:\n{result.stdout}{result.stderr}")
        minor = {}
        for line in result.stdout.splitlines():
            match = re.match(r"^([IPX]): \S+: (\S+)", line)
            if match:
                minor.setdefault(match.group(2), line)
        unexplained = {tag: line for tag, line in minor.items() if tag not in ACCEPTED_MINOR_TAGS}
        self.assertEqual(unexplained, {}, "lintian tags below warning level that nobody has looked at: fix them, "
                                          "or list them in ACCEPTED_MINOR_TAGS with why they stay")

    def test_every_lintian_override_gives_its_reason(self):
        for path in glob.glob(os.path.join(setting("VARO_SOURCE_DIR"), "debian", "*lintian-overrides")):
            with open(path, encoding="utf-8") as file:
                lines = file.read().splitlines()
            for number, line in enumerate(lines):
                if line.strip() and not line.startswith("#"):
                    with self.subTest(override=line):
                        self.assertTrue(number > 0 and lines[number - 1].startswith("#"),
                                        f"{os.path.basename(path)}:{number + 1} overrides a tag without a "
                                        "comment above it saying why")

    def test_control_data(self):
        rows = [
            ("Package", EXECUTABLE),
            ("Version", self.version),
            ("Architecture", self.architecture),
            ("Section", "utils"),
            ("Priority", "optional"),
            ("Homepage", setting("VARO_HOMEPAGE")),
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
        for names in COMPUTED_DEPENDENCIES:
            with self.subTest(library=names[0]):
                found = [name for name in names if name in depends]
                self.assertTrue(found, f"none of {names} is among the dependencies {sorted(depends)}")
                self.assertRegex(depends[found[0]], r"\(>= [^)]+\)", "the least version needed is missing")

    def test_depends_on_the_face_the_layout_is_measured_in(self):
        depends = [item.strip() for item in self.control.get("Depends", "").split(",")]
        self.assertIn(FONT_DEPENDENCY, depends, "without Liberation Sans a fresh system draws the label in "
                                                "another face, and the address may not fit")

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

    def test_package_holds_the_program_its_desktop_files_and_records(self):
        expected = [f"usr/bin/{EXECUTABLE}", f"usr/share/applications/{APP_ID}.desktop",
                    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
                    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                    f"usr/share/man/man1/{EXECUTABLE}.1.gz",
                    f"usr/share/doc/{EXECUTABLE}/copyright",
                    f"usr/share/doc/{EXECUTABLE}/changelog.Debian.gz"] + [
                    f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES]
        for path in expected:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.root, path)))

    def test_installation_resolves(self):
        # --simulate: apt works out what installing would do, and does nothing.
        output = run([tool("apt-get", "apt"), "install", "--simulate", "--no-download", os.path.abspath(self.package)],
                     "Simulating the package's installation")
        self.assertTrue(re.search(rf"^Inst {re.escape(EXECUTABLE)}(:{self.architecture})? ", output, re.MULTILINE)
                        or "is already the newest version" in output, output)

    def test_installation_resolves_on_an_empty_system_of_its_architecture(self):
        # What a fresh Debian 12 of the package's architecture (Raspberry Pi OS 64-bit, for arm64) would
        # install: apt's view with that architecture alone and no package installed yet.
        empty_status = os.path.join(self.work.name, "empty-dpkg-status")
        open(empty_status, "w").close()
        output = run([tool("apt-get", "apt"), "install", "--simulate", "-o", f"APT::Architecture={self.architecture}",
                      "-o", f"APT::Architectures::={self.architecture}", "-o", f"Dir::State::status={empty_status}",
                      os.path.abspath(self.package)],
                     f"Simulating the package's installation on an empty {self.architecture} system")
        for names in [(EXECUTABLE,), *COMPUTED_DEPENDENCIES]:
            with self.subTest(package=names[0]):
                self.assertRegex(output, rf"(?m)^Inst ({'|'.join(map(re.escape, names))}) .*\[{self.architecture}\]")
        with self.subTest(package="the face"):
            fonts = re.findall(rf"(?m)^Inst ({'|'.join(FONT_PACKAGES)}) \((\S+)", output)
            self.assertTrue(fonts, f"installing the package brings none of {FONT_PACKAGES}:\n{output}")
            for font, version in fonts:
                self.assertTrue(version_at_least(version, FONT_LEAST_VERSION),
                                f"{font} {version} would be installed, older than Liberation {FONT_LEAST_VERSION}")

    def test_installation_resolves_on_an_empty_ubuntu_24_04(self):
        # Ubuntu 24.04 LTS, and Linux Mint 22 on its archive: apt's resolver
        # on Ubuntu's names and versions of the libraries and the face.
        status, output = ubuntu_resolution(self.package, self.architecture, self.work.name)
        self.assertEqual(status, 0, f"apt cannot install the package on Ubuntu 24.04:\n{output}")
        for name in [EXECUTABLE, *ubuntu_package_names()]:
            with self.subTest(package=name):
                self.assertRegex(output, rf"(?m)^Inst {re.escape(name)} .*\[({self.architecture}|all)\]")

    def test_ubuntu_24_04_refuses_the_dependencies_of_1_0_1(self):
        folder = os.path.join(self.work.name, "depends-of-1.0-1")
        os.makedirs(os.path.join(folder, "DEBIAN"), exist_ok=True)
        with open(os.path.join(folder, "DEBIAN", "control"), "w", encoding="utf-8") as file:
            file.write(f"Package: {EXECUTABLE}\nVersion: 1.0-1\nArchitecture: {self.architecture}\n"
                       f"Maintainer: {self.control['Maintainer']}\nDepends: {DEPENDS_OF_1_0_1}\n"
                       "Description: the dependencies of release 1.0-1\n")
        deb = folder + ".deb"
        run([tool("dpkg-deb", "dpkg"), "--root-owner-group", "--build", folder, deb], "Making the 1.0-1 stand-in")
        status, output = ubuntu_resolution(deb, self.architecture, self.work.name)
        self.assertNotEqual(status, 0, f"apt would install 1.0-1's dependencies on Ubuntu 24.04:\n{output}")
        unmet = re.findall(r"Depends: ([^ :]+)\S* \([^)]*\) but it is not installable", output)
        self.assertEqual(unmet, ["libturbojpeg0"], f"apt refuses 1.0-1 on Ubuntu 24.04 for another reason than "
                                                   f"TurboJPEG's package name:\n{output}")

    def test_installed_program_is_hardened(self):
        check_hardening(self, self.program)

    def test_program_code_carries_control_flow_protection(self):
        # hardening-check looks for the x86 CET or AArch64 BTI property, which no program linked with these
        # start files has (packaging_support.WAIVED_HARDENING_CHECKS); the instructions show it was compiled in.
        objdump, package, instructions = CONTROL_FLOW_INSTRUCTIONS[self.architecture]
        code = run([tool(objdump, package), "--disassemble", "--no-show-raw-insn", self.program],
                   "Disassembling the program")
        for instruction in instructions:
            with self.subTest(instruction=instruction):
                self.assertRegex(code, rf"\t{instruction}\b", f"the program's code has no {instruction}")

    def test_installed_program_is_stripped_without_a_run_path(self):
        sections = section_names(self.program)
        for section in (".symtab", ".comment", ".debug_info"):
            with self.subTest(section=section):
                self.assertNotIn(section, sections, f"the packaged program still has a {section} section")
        dynamic = dynamic_section(self.program)
        self.assertNotRegex(dynamic, r"\((RPATH|RUNPATH)\)", "the packaged program sets its own library search path")

    def test_debug_symbols_package_matches_the_program(self):
        identifier = build_id(self.program)
        debug_file = os.path.join(self.root, "usr", "lib", "debug", ".build-id", identifier[:2],
                                  identifier[2:] + ".debug")
        self.assertTrue(os.path.isfile(debug_file), f"the -dbgsym package has no {debug_file}")
        self.assertIn(".debug_info", section_names(debug_file))

    def test_packaged_program_keeps_its_identity_note(self):
        # The package's program is stripped; the note must survive.
        self.assertEqual(package_note(self.program).get("internalName"), EXPECTED_RECORD["internalName"])

    def test_unpacked_program_opens_its_window(self):
        check_window_identity(self, self.program, os.path.join(self.root, "usr", "share", "icons", "hicolor"),
                              emulator=self.emulator)


if __name__ == "__main__":
    unittest.main()
