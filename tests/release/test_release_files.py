"""The files of a release as they are downloaded and checked: the same bytes
from two clones made differently, a checksum file that checks, no build
path inside, an upstream tarball without the packaging, a source package
that builds the same .deb again, Windows text files in Windows line ends,
and a debug file that names a crash's function and source file."""

import glob
import gzip
import lzma
import os
import re
import shutil
import struct
import subprocess
import tarfile
import tempfile
import unittest
import zipfile
import zlib

from packaging_support import run
from release_support import PACKAGE, PROCESSORS, PROGRAM, is_record, made, sha256, windows_file

# The Debian architectures a release carries packages for: the PC's, and
# 64-bit ARM for bench computers such as the Raspberry Pi.
DEBIAN_ARCHITECTURES = ("amd64", "arm64")
# Every file a release holds, by the pattern of its name ({name}: the
# release's name, {version}: the Debian version).
EXPECTED_FILES = [
    "SHA256SUMS",
    PACKAGE + "_{upstream}.orig.tar.xz",
    PACKAGE + "_{version}.debian.tar.xz",
    PACKAGE + "_{version}.dsc",
    "windows-build-tools.txt",
] + [PACKAGE + pattern for architecture in DEBIAN_ARCHITECTURES
     for pattern in (f"_{{version}}_{architecture}.deb", f"-dbgsym_{{version}}_{architecture}.deb",
                     f"_{{version}}_{architecture}.buildinfo")] + [PACKAGE + "-{name}-" + pattern for processor in PROCESSORS
     for pattern in (f"windows-{processor}.zip", f"windows-{processor}-debug.zip", f"{processor}.msi")]
# A function of the program whose address the debug file must resolve, and its source file.
KNOWN_FUNCTION = ("wWinMain", "win32/main.cpp")
SOURCE_PACKAGE_JOBS = 2


def release_files(folder):
    return sorted(os.listdir(folder))


def expected_files(folder, debian_version, upstream):
    name = os.path.basename(folder)
    return sorted(pattern.format(name=name, version=debian_version, upstream=upstream)
                  for pattern in EXPECTED_FILES)


def debian_version(folder):
    (dsc,) = glob.glob(os.path.join(folder, "*.dsc"))
    return re.search(r"^Version: (\S+)$", open(dsc).read(), re.MULTILINE).group(1)


# What a release file may pack inside it, by how its name ends; anything
# else is read as it is.
TAR_SUFFIXES = (".tar", ".tar.xz", ".tar.gz")
SINGLE_COMPRESSED = {".gz": gzip.open, ".xz": lzma.open}


def unpacked_contents(path, into):
    """Every file a release file holds, each unpacked into a folder of its
    own under `into` and decompressed, member by member, to the bytes a user
    unpacking it gets: a zip's entries, a .deb's control and data, a
    tarball's members, a compressed file's text (a .deb's changelog.gz), an
    installer's files (msiextract) beside its own tables; the file itself
    where it packs nothing."""
    name = os.path.basename(path)
    folder = os.path.join(into, name + ".unpacked")
    if name.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            archive.extractall(folder)
    elif name.endswith(".deb"):
        run(["dpkg-deb", "--raw-extract", path, folder], "Unpacking " + name)
    elif name.endswith(TAR_SUFFIXES):
        with tarfile.open(path) as archive:
            archive.extractall(folder)
    elif name.endswith(".msi"):
        os.makedirs(folder)
        run(["msiextract", "--directory", folder, path], "Unpacking " + name)
        return [path, *members_of(folder)]
    elif os.path.splitext(name)[1] in SINGLE_COMPRESSED:
        os.makedirs(folder)
        plain = os.path.join(folder, os.path.splitext(name)[0])
        with SINGLE_COMPRESSED[os.path.splitext(name)[1]](path) as packed, open(plain, "wb") as out:
            shutil.copyfileobj(packed, out)
        return unpacked_contents(plain, folder)
    else:
        sections = compressed_elf_sections(path)
        if not sections:
            return [path]
        os.makedirs(folder)
        plain = os.path.join(folder, "compressed sections")
        with open(plain, "wb") as out:
            out.write(sections)
        return [path, plain]
    return members_of(folder)


# An ELF file's layout (ELF32 or ELF64): where its section headers are
# found, and how a section header and a compressed section's header read.
ELF_MAGIC = b"\x7fELF"
ELF_LAYOUTS = {
    1: {"table": ("I", 0x20, 0x2E), "section": "IIIIII", "compression": ("II", 12)},
    2: {"table": ("Q", 0x28, 0x3A), "section": "IIQQQQ", "compression": ("I4xQ", 24)},
}
SHF_COMPRESSED = 0x800
ELFCOMPRESS_ZLIB = 1


def compressed_elf_sections(path):
    """The text of an ELF file's compressed sections, decompressed (the
    debugging information of a -dbgsym package is zlib-compressed, and a
    path inside would otherwise go unseen); b"" for any other file."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(ELF_MAGIC):
        return b""
    layout = ELF_LAYOUTS[data[4]]
    order = {1: "<", 2: ">"}[data[5]]
    offset_format, offset_at, entry_size_at = layout["table"]
    (table,) = struct.unpack_from(order + offset_format, data, offset_at)
    entry_size, count = struct.unpack_from(order + "HH", data, entry_size_at)
    compression_format, compression_size = layout["compression"]
    text = b""
    for index in range(count):
        _, _, flags, _, start, size = struct.unpack_from(order + layout["section"], data, table + index * entry_size)
        if not flags & SHF_COMPRESSED:
            continue
        kind, plain_size = struct.unpack_from(order + compression_format, data, start)
        if kind != ELFCOMPRESS_ZLIB:
            raise AssertionError(f"{path}: section {index} is compressed in a way (type {kind}) this test cannot read")
        plain = zlib.decompress(data[start + compression_size:start + size])
        if len(plain) != plain_size:
            raise AssertionError(f"{path}: section {index} decompresses to {len(plain)} bytes, not {plain_size}")
        text += plain
    return text


def members_of(folder):
    """What unpacked_contents finds in every file under `folder`, each
    member unpacked beside itself."""
    return [inside for top, _, names in os.walk(folder) for name in sorted(names)
            if not os.path.islink(os.path.join(top, name))
            for inside in unpacked_contents(os.path.join(top, name), top)]


def upstream_version(orig):
    return os.path.basename(orig)[len(PACKAGE) + 1:-len(".orig.tar.xz")]


def diffoscope_report(first, second):
    tool = shutil.which("diffoscope")
    if not tool:
        return "(diffoscope is not installed, so the difference is not shown)"
    result = subprocess.run([tool, "--text", "-", first, second], capture_output=True, text=True)
    return result.stdout[:6000]


class ReleaseFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.made = made()
        cls.first = cls.made["first"]
        cls.second = cls.made["second"]

    def test_every_file_is_there(self):
        for folder in (self.first, self.made["shop"], self.made["hostileShop"]):
            version = debian_version(folder)
            with self.subTest(os.path.basename(folder)):
                self.assertEqual(release_files(folder), expected_files(folder, version, version.split("-")[0]))

    def test_two_clones_give_the_same_bytes(self):
        """The second release was made under a hostile environment
        (make_releases.py): only the records of the machine may differ."""
        self.assertEqual(release_files(self.first), release_files(self.second),
                         "the two releases hold different files")
        for name in release_files(self.first):
            if is_record(name):
                continue
            if name == "SHA256SUMS":
                with self.subTest(name):
                    first, second = ([line for line in open(os.path.join(folder, name))
                                      if not is_record(line.rstrip("\n").split("  ", 1)[1])]
                                     for folder in (self.first, self.second))
                    self.assertEqual(first, second, "SHA256SUMS differs beyond the records' lines")
                continue
            with self.subTest(name):
                first, second = (os.path.join(folder, name) for folder in (self.first, self.second))
                if sha256(first) != sha256(second):
                    self.fail(f"{name} differs between the two releases:\n{diffoscope_report(first, second)}")

    def test_checksums_check(self):
        for folder in (self.first, self.made["shop"], self.made["hostileShop"]):
            with self.subTest(os.path.basename(folder)):
                listed = sorted(line.rstrip("\n").split("  ", 1)[1]
                                for line in open(os.path.join(folder, "SHA256SUMS")))
                self.assertEqual(listed, [name for name in release_files(folder) if name != "SHA256SUMS"],
                                 "SHA256SUMS does not list every file of the release")
                run(["sha256sum", "--check", "--strict", "SHA256SUMS"], "Checking SHA256SUMS", cwd=folder)

    def test_no_build_path_in_any_file(self):
        """Neither the clone's path nor the release's own work folder (the
        varo-release.XXXXXX that scripts/release makes under TMPDIR, where
        the packages and programs are built from the commit's archive) in
        any file, once every member is unpacked and every compressed ELF
        section (a debug file's) decompressed."""
        releases = {"first": self.first, "second": self.second, "shop": self.made["shop"]}
        for what, folder in releases.items():
            checkout = next(path for path in self.made["checkouts"] if folder.startswith(path))
            work_folder = re.compile(re.escape(os.path.join(self.made["workParents"][what], "varo-release.")
                                               .encode()) + rb"[A-Za-z0-9]{6}")
            for name in release_files(folder):
                with self.subTest(f"{what} {name}"), \
                        tempfile.TemporaryDirectory(prefix="varo-unpacked-") as into:
                    for inside in unpacked_contents(os.path.join(folder, name), into):
                        with open(inside, "rb") as file:
                            data = file.read()
                        where = os.path.relpath(inside, into)
                        self.assertNotIn(checkout.encode(), data,
                                         f"{name} holds the clone's path {checkout!r} (in {where})")
                        found = work_folder.search(data)
                        self.assertIsNone(found, f"{name} holds the release's work folder "
                                                 f"{found and found.group()!r} (in {where})")

    def test_source_package_builds_the_same_deb(self):
        dsc = glob.glob(os.path.join(self.first, "*.dsc"))[0]
        with tempfile.TemporaryDirectory(prefix="varo-source-package-") as work:
            tree = os.path.join(work, PACKAGE)
            run(["dpkg-source", "--extract", dsc, tree], "Unpacking the source package")
            run(["dpkg-buildpackage", "-us", "-uc", "-b", f"-J{SOURCE_PACKAGE_JOBS}"],
                "Building the Debian package from the source package", cwd=tree)
            for built in sorted(glob.glob(os.path.join(work, "*.deb"))):
                name = os.path.basename(built)
                with self.subTest(name):
                    released = os.path.join(self.first, name)
                    self.assertTrue(os.path.exists(released), f"the release has no {name}")
                    if sha256(built) != sha256(released):
                        self.fail(f"{name} built from the source package differs from the released one:\n"
                                  f"{diffoscope_report(released, built)}")

    def test_upstream_tarball_leaves_the_packaging_to_the_debian_tarball(self):
        for folder in (self.first, self.made["shop"]):
            with self.subTest(os.path.basename(folder)):
                (orig,) = glob.glob(os.path.join(folder, "*.orig.tar.xz"))
                with tarfile.open(orig) as archive:
                    names = archive.getnames()
                self.assertIn(f"{PACKAGE}-{upstream_version(orig)}/CMakeLists.txt", names)
                packaging = [name for name in names if name.split("/")[1:2] == ["debian"]]
                self.assertEqual(packaging, [], "the upstream tarball holds the Debian packaging")

    def test_windows_text_files_have_windows_line_ends(self):
        for processor in PROCESSORS:
            with zipfile.ZipFile(windows_file(self.first, processor)) as archive:
                names = {os.path.basename(name): name for name in archive.namelist()}
                self.assertEqual(sorted(names), sorted([PROGRAM, "LICENSE.txt", "README.txt"]))
                for text in ("LICENSE.txt", "README.txt"):
                    with self.subTest(f"{processor} {text}"):
                        data = archive.read(names[text])
                        self.assertTrue(data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n"),
                                        f"{text} of the {processor} zip does not end every line with CRLF")
                readme = " ".join(archive.read(names["README.txt"]).decode("ascii").split())
                for words in ("certutil -hashfile FILE SHA256", "Windows 7 prints it", "Get-FileHash", "SmartScreen",
                              "No installation", "delete the folder", "windows-x64.zip", "windows-x86.zip",
                              "32-bit Windows 7"):
                    self.assertIn(words, readme, f"the {processor} README.txt does not say {words!r}")
            # The installer's README, as it installs it: how to remove what it installed.
            with self.subTest(f"{processor} installed README.txt"), \
                    tempfile.TemporaryDirectory(prefix="varo-msi-") as into:
                run(["msiextract", "--directory", into, windows_file(self.first, processor, "msi")],
                    "Unpacking the installer")
                (path,) = [os.path.join(top, "README.txt") for top, _, files in os.walk(into) if "README.txt" in files]
                with open(path, "rb") as file:
                    data = file.read()
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "the installed README.txt has Unix line ends")
                readme = " ".join(data.decode("ascii").split())
                for words in ("Settings > Apps", "Add/Remove Programs", "Uninstall", "certutil -hashfile FILE SHA256"):
                    self.assertIn(words, readme, f"the {processor} installer's README.txt does not say {words!r}")
                self.assertNotIn("to remove it, delete the folder", readme)

    def test_debug_file_names_a_crash_address(self):
        function, source_file = KNOWN_FUNCTION
        for processor, triplet in PROCESSORS.items():
            with self.subTest(processor), tempfile.TemporaryDirectory(prefix="varo-debug-") as into:
                # As docs/windows-program.md says: both zips of the processor unpacked into one folder.
                for kind in ("", "-debug"):
                    with zipfile.ZipFile(windows_file(self.first, processor, kind)) as archive:
                        archive.extractall(into)
                folders = os.listdir(into)
                self.assertEqual(len(folders), 1, f"the {processor} zips unpack into {folders}, not one folder")
                program = os.path.join(into, folders[0], PROGRAM)
                self.assertEqual(sorted(os.listdir(os.path.dirname(program))),
                                 sorted([PROGRAM, PROGRAM + ".debug", "LICENSE.txt", "README.txt"]),
                                 f"the {processor} debug file is not beside the program")
                symbols = run([f"{triplet}-nm", program + ".debug"], "Listing the debug file's symbols")
                symbol = "_" + function if processor == "x86" else function
                match = re.search(rf"^([0-9a-f]+) T {re.escape(symbol)}(@\d+)?$", symbols, re.MULTILINE)
                self.assertIsNotNone(match, f"the {processor} debug file has no symbol {symbol}")
                address = "0x" + match.group(1)
                # addr2line on the program itself finds the debug file by its
                # debug link, and only there: without it, nothing is named.
                resolve = [f"{triplet}-addr2line", "--functions", "-e", program, address]
                lines = run(resolve, "Resolving an address with addr2line").splitlines()
                os.rename(program + ".debug", os.path.join(into, "elsewhere.debug"))
                alone = run(resolve, "Resolving an address without the debug file").splitlines()
                self.assertEqual(alone[0], "??", "the program resolves an address without its debug file")
                # 32-bit Windows decorates a stdcall function with its arguments' size.
                self.assertRegex(lines[0], rf"^{function}(@\d+)?$",
                                 f"addr2line names {lines[0]!r} at {function}'s address")
                self.assertRegex(lines[1], rf"^(\./)?{re.escape(source_file)}:\d+$",
                                 f"addr2line does not name {source_file} for {function}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
