"""What a release takes from its caller and from a shop, as a shop's IT
person meets it: the records of the machine that made it, published and
checked; the caller's environment obeyed nowhere; a shop's address kept
literally in every file or refused with the reason; no two addresses under
one release name; a shop's package that gives its pictures to the shop and
links to it; and failed releases, stopped by the first check, that leave
the last good release as it was and no folder behind.

Costs: the records, the literal address and the shop's rights read the
releases make_releases.py makes (its hostile shop's release adds about two
minutes there); each refused release below stops in its first check, in
about one second (a missing file, a bad address) to five (the picture
checker built and run)."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

from debian import copyright as debian_copyright
from PIL import Image

from make_releases import clone
from packaging_support import run, tool
from release_support import (HOSTILE_ADDRESS, PACKAGE, PROCESSORS, PROGRAM, SHOP_ADDRESS, folder_state, is_record,
                             made, windows_file)

# Debian architectures, and the Windows build tools the record must name.
DEBIAN_ARCHITECTURES = ("amd64", "arm64")
WINDOWS_BUILD_TOOLS = ("mingw-w64", "binutils-mingw-w64-x86-64", "binutils-mingw-w64-i686", "wixl", "msitools",
                       "zip", "xz-utils")
# What the release sets itself of the variables a .buildinfo records (any
# DEB_*, compiler and flags variable the build saw would be listed too).
OWN_ENVIRONMENT = {"DEB_BUILD_OPTIONS", "LC_ALL", "SOURCE_DATE_EPOCH", "TZ"}
SHOP_LICENCE = "LicenseRef-ShopPictures"
# The words of the two shops' copyright paragraphs.
SHOP_HOLDER = f"the repair shop of {SHOP_ADDRESS}, all rights reserved"
HOSTILE_HOLDER = "2026 Réparations Fix SARL"
HOSTILE_TERMS = "All rights reserved; ask us before copying."
HOSTILE_WORDS = "Photograph of our 6300 board, the part to remove in red."
PICTURE_FILES = ("banner.jpg", "board-1200.jpg", "board-1650.jpg", "board-2630.jpg", "board-2660.jpg",
                 "board-5200.jpg", "board-6111.jpg", "board-6300.jpg", "board-e65.jpg", "interface-box.jpg")


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def buildinfo_environment(folder, architecture):
    """The Environment field of a release's .buildinfo: variable, value."""
    (path,) = glob.glob(os.path.join(folder, f"{PACKAGE}_*_{architecture}.buildinfo"))
    field = read_text(path).split("\nEnvironment:\n", 1)[1]
    return dict(line.strip().split("=", 1) for line in field.splitlines() if line.startswith(" "))


def newest_changelog_entry(folder):
    (debian,) = glob.glob(os.path.join(folder, "*.debian.tar.xz"))
    with tarfile.open(debian) as archive:
        text = archive.extractfile("debian/changelog").read().decode("utf-8")
    return text.split("\n -- ", 1)[0]


def debian_tarball_names(folder):
    (debian,) = glob.glob(os.path.join(folder, "*.debian.tar.xz"))
    with tarfile.open(debian) as archive:
        return {member.name: member for member in archive.getmembers()}, debian


def unpacked_deb(folder, into, architecture="amd64"):
    (deb,) = [path for path in glob.glob(os.path.join(folder, f"{PACKAGE}_*_{architecture}.deb"))]
    run(["dpkg-deb", "--extract", deb, into], "Unpacking " + deb)
    return deb


def read_gzip(path):
    with gzip.open(path, "rt", encoding="utf-8") as file:
        return file.read()


def release_name(announcement):
    match = re.search(r"^Making release (.+) of commit ", announcement, re.MULTILINE)
    if not match:
        raise AssertionError(f"the release did not say which release it makes:\n{announcement}")
    return match.group(1)


def release(checkout, *arguments):
    """scripts/release, its status, its words and how long it took."""
    started = time.monotonic()
    done = subprocess.run([os.path.join(checkout, "scripts", "release"), *arguments], cwd=checkout,
                          capture_output=True, text=True, errors="replace")
    return done, time.monotonic() - started


class Records(unittest.TestCase):
    """The one part of a release that differs from machine to machine."""

    @classmethod
    def setUpClass(cls):
        cls.made = made()

    def test_each_release_publishes_and_checks_its_records(self):
        for kind in ("first", "second", "shop", "hostileShop"):
            folder = self.made[kind]
            with self.subTest(kind):
                listed = {line.split("  ", 1)[1] for line in read_text(os.path.join(folder, "SHA256SUMS")).splitlines()}
                records = sorted(name for name in os.listdir(folder) if is_record(name))
                self.assertEqual([name.rsplit("_", 1)[1] for name in records if name.endswith(".buildinfo")],
                                 [f"{architecture}.buildinfo" for architecture in DEBIAN_ARCHITECTURES])
                self.assertIn("windows-build-tools.txt", records)
                self.assertLessEqual(set(records), listed, "SHA256SUMS leaves a record out")
                for name in records:
                    if name.endswith(".buildinfo"):
                        text = read_text(os.path.join(folder, name))
                        # As dpkg-genbuildinfo writes it: the .debs it made, with their checksums.
                        self.assertRegex(text, rf"(?m)^Source: {PACKAGE}$")
                        for deb in re.findall(r"^ [0-9a-f]{64} \d+ (\S+\.deb)$", text, re.MULTILINE):
                            self.assertTrue(os.path.exists(os.path.join(folder, deb)), f"{name} names {deb}")
                tools = read_text(os.path.join(folder, "windows-build-tools.txt"))
                for package in WINDOWS_BUILD_TOOLS:
                    self.assertRegex(tools, rf"(?m)^{re.escape(package)} \S+ \S+$",
                                     f"windows-build-tools.txt gives no version of {package}")

    def test_the_callers_environment_reaches_no_build(self):
        """The second release ran under CC, CXXFLAGS, LDFLAGS, MAKEFLAGS,
        DEB_BUILD_OPTIONS and more: dpkg saw the same environment as in the
        plain one, the release's own."""
        for architecture in DEBIAN_ARCHITECTURES:
            with self.subTest(architecture):
                first, second = (buildinfo_environment(self.made[kind], architecture) for kind in ("first", "second"))
                self.assertEqual(second, first)
                self.assertLessEqual(set(second), OWN_ENVIRONMENT, "dpkg saw a variable of the caller's")
                self.assertRegex(second.get("DEB_BUILD_OPTIONS", ""), r'^"parallel=\d+"$')


class ShopAddressKeptLiterally(unittest.TestCase):
    """A shop's address that no quoting may break, in every file as written."""

    @classmethod
    def setUpClass(cls):
        cls.folder = made()["hostileShop"]
        cls.work = tempfile.TemporaryDirectory(prefix="varo-hostile-shop-")
        cls.deb = unpacked_deb(cls.folder, cls.work.name)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_changelog_names_the_address_as_written(self):
        entry = newest_changelog_entry(self.folder)
        self.assertIn(f"the address {HOSTILE_ADDRESS}.", entry)
        packaged = read_gzip(os.path.join(self.work.name, "usr", "share", "doc", PACKAGE, "changelog.Debian.gz"))
        self.assertIn(f"the address {HOSTILE_ADDRESS}.", packaged)

    def test_programs_carry_the_address_as_written(self):
        """The label's text, in each program's bytes: the address whole, so
        no character of it was cut, escaped or split off as a setting."""
        address = HOSTILE_ADDRESS.encode("utf-8")
        with open(os.path.join(self.work.name, "usr", "bin", PACKAGE), "rb") as program:
            self.assertIn(address, program.read(), "the Linux program does not carry the address as written")
        for processor in PROCESSORS:
            with self.subTest(processor), zipfile.ZipFile(windows_file(self.folder, processor)) as archive:
                (name,) = [name for name in archive.namelist() if name.endswith(PROGRAM)]
                self.assertIn(address, archive.read(name), f"the {processor} program lacks the address")

    def test_manual_page_and_metainfo_name_the_address_and_link_nowhere(self):
        """No host name holds a backslash or a ']': the manual page names the
        address as written, and no file holds a link that is not one."""
        manual = read_gzip(os.path.join(self.work.name, "usr", "share", "man", "man1", f"{PACKAGE}.1.gz"))
        self.assertIn('.BR "Réparation\\enshop]==;-DCMAKE_CXX_FLAGS=-DX" ,', manual)
        self.assertNotIn(".UR", manual)
        (metainfo,) = glob.glob(os.path.join(self.work.name, "usr", "share", "metainfo", "*.metainfo.xml"))
        root = ElementTree.parse(metainfo).getroot()
        self.assertIsNone(root.find("url"))
        self.assertIsNone(root.find("screenshots"), "a shop's metainfo links to a screenshot the shop has not")
        self.assertEqual(root.findtext("project_license"), f"MIT AND CC0-1.0 AND {SHOP_LICENCE}")

    def test_only_the_files_the_build_uses_are_published(self):
        """From a folder of links, a relative link to the words among them,
        and a file the build does not use: the files' own bytes, nothing else."""
        members, debian = debian_tarball_names(self.folder)
        pictures = "debian/shop/pictures/"
        shipped = sorted(name[len(pictures):] for name in members if name.startswith(pictures) and
                         name != pictures)
        self.assertEqual(shipped, sorted(PICTURE_FILES + ("copyright.txt", "descriptions.txt")))
        with tarfile.open(debian) as archive:
            for name in shipped:
                with self.subTest(name):
                    self.assertTrue(members[pictures + name].isfile(), f"{name} is published as a link")
                    source = os.path.join(made()["hostileShopPictures"], name)
                    with open(source, "rb") as file:
                        self.assertEqual(archive.extractfile(pictures + name).read(), file.read())
        for name in glob.glob(os.path.join(self.folder, "*.orig.tar.xz")):
            with tarfile.open(name) as archive:
                self.assertFalse([member for member in archive.getnames() if "original-6300" in member])


class ShopRights(unittest.TestCase):
    """The shop's package holds the shop's pictures, gives them to the shop
    and links to its address."""

    @classmethod
    def setUpClass(cls):
        cls.made = made()
        cls.work = tempfile.TemporaryDirectory(prefix="varo-shop-rights-")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def unpacked(self, kind):
        into = os.path.join(self.work.name, kind)
        if not os.path.exists(into):
            unpacked_deb(self.made[kind], into)
        return into

    def test_copyright_gives_the_pictures_to_the_shop(self):
        """In the shop's own words, as Debian's own reader of the format
        (python-debian) reads them: the hostile shop's copyright.txt has a
        byte-order mark, Windows line ends, a line of spaces and a first line
        that says "Copyright ©" itself. The header's comment speaks of the
        shop's pictures."""
        for kind, address, holder, words in (("shop", SHOP_ADDRESS, SHOP_HOLDER, "All rights reserved"),
                                             ("hostileShop", HOSTILE_ADDRESS, HOSTILE_HOLDER, HOSTILE_TERMS)):
            with self.subTest(kind):
                path = os.path.join(self.unpacked(kind), "usr", "share", "doc", PACKAGE, "copyright")
                with open(path, encoding="utf-8") as file:
                    record = debian_copyright.Copyright(file, strict=True)
                shop_files = record.find_files_paragraph("debian/shop/pictures/board-6300.jpg")
                self.assertEqual(shop_files.copyright, holder)
                self.assertEqual(shop_files.license.synopsis, SHOP_LICENCE)
                self.assertIn(words, shop_files.license.text)
                self.assertIn(f"the repair shop of {address}", " ".join(record.header.comment.split()))
                self.assertNotIn("so that repair shops may reuse them", record.header.comment)
                text = read_text(path)
                self.assertNotIn("\ufeff", text)
                self.assertNotIn("\r", text)
                paragraphs = text.split("\n\n")
                (shop,) = [paragraph for paragraph in paragraphs
                           if paragraph.startswith("Files: debian/shop/pictures/*")]
                # The last "Files:" paragraph that matches a file is the one that holds.
                self.assertEqual(shop, [paragraph for paragraph in paragraphs if paragraph.startswith("Files:")][-1])
                self.assertIn(f"\nCopyright: {holder}\n", shop)
                self.assertIn(f"\nLicense: {SHOP_LICENCE}\n", shop)
                self.assertIn(words, shop)
                self.assertNotIn("developers", shop)
                self.assertNotIn("MIT", shop)

    def test_description_speaks_of_the_shops_pictures(self):
        for kind, address in (("shop", SHOP_ADDRESS), ("hostileShop", HOSTILE_ADDRESS)):
            with self.subTest(kind):
                (deb,) = glob.glob(os.path.join(self.made[kind], f"{PACKAGE}_*_amd64.deb"))
                description = run(["dpkg-deb", "--field", deb, "Description"], "Reading the Description")
                self.assertIn(f"the pictures of the repair shop of {address}", " ".join(description.split()))
                self.assertNotIn("illustrations", description)

    def test_each_package_gives_its_builds_home_page(self):
        # The Homepage apt and a software centre show: the shop's for a shop's
        # build, and none where the shop's address names no host.
        for kind, link in (("first", "https://repair.example"), ("shop", f"https://{SHOP_ADDRESS}"),
                           ("hostileShop", "")):
            for architecture in DEBIAN_ARCHITECTURES:
                with self.subTest(kind=kind, architecture=architecture):
                    (deb,) = glob.glob(os.path.join(self.made[kind], f"{PACKAGE}_*_{architecture}.deb"))
                    homepage = run(["dpkg-deb", "--field", deb, "Homepage"], "Reading the Homepage").strip()
                    self.assertEqual(homepage, link)

    def test_manual_page_and_metainfo_name_the_shop(self):
        into = self.unpacked("shop")
        manual = read_gzip(os.path.join(into, "usr", "share", "man", "man1", f"{PACKAGE}.1.gz"))
        self.assertIn(f"Home page of the repair shop that built this copy:\n.UR https://{SHOP_ADDRESS}\n", manual)
        self.assertNotIn("repair.example", manual)
        (metainfo,) = glob.glob(os.path.join(into, "usr", "share", "metainfo", "*.metainfo.xml"))
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.findtext("url[@type='homepage']"), f"https://{SHOP_ADDRESS}")
        self.assertIsNone(root.find("screenshots"), "a shop's metainfo links to a screenshot the shop has not")
        self.assertEqual(root.findtext("project_license"), f"MIT AND CC0-1.0 AND {SHOP_LICENCE}")

    def test_reuse_lint_passes_on_the_shops_source(self):
        (dsc,) = glob.glob(os.path.join(self.made["hostileShop"], "*.dsc"))
        tree = os.path.join(self.work.name, "source")
        run(["dpkg-source", "--extract", dsc, tree], "Unpacking the shop's source package")
        print(run([tool("reuse", "reuse"), "--root", tree, "lint"], "reuse lint on the shop's source"), end="")
        licence = read_text(os.path.join(tree, "LICENSES", SHOP_LICENCE + ".txt"))
        self.assertIn(HOSTILE_TERMS, licence)


class ShopTermsEverywhere(unittest.TestCase):
    """The shop's terms go wherever its pictures go: beside LICENSE.txt in
    each zip and installer, in Windows' line ends; the plain release's carry
    the code's licence alone."""

    PICTURE_TERMS = "PICTURES-LICENSE.txt"

    def test_zips_and_installers_carry_the_shops_terms(self):
        cases = (("first", None), ("shop", "All rights reserved"), ("hostileShop", HOSTILE_TERMS))
        for kind, words in cases:
            folder = made()[kind]
            for processor in PROCESSORS:
                with self.subTest(kind=kind, processor=processor, file="zip"), \
                        zipfile.ZipFile(windows_file(folder, processor)) as archive:
                    names = {os.path.basename(name): name for name in archive.namelist()}
                    self.assertEqual(self.PICTURE_TERMS in names, words is not None, sorted(names))
                    if words:
                        self.assert_terms(archive.read(names[self.PICTURE_TERMS]), words)
                with self.subTest(kind=kind, processor=processor, file="msi"), \
                        tempfile.TemporaryDirectory(prefix="varo-msi-") as into:
                    run(["msiextract", "--directory", into, windows_file(folder, processor, "msi")],
                        "Unpacking the installer")
                    found = {name: os.path.join(top, name) for top, _, files in os.walk(into) for name in files}
                    self.assertEqual(self.PICTURE_TERMS in found, words is not None, sorted(found))
                    if words:
                        with open(found[self.PICTURE_TERMS], "rb") as file:
                            self.assert_terms(file.read(), words)

    def assert_terms(self, data, words):
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "not every line ends with CRLF")
        text = data.decode("utf-8")
        self.assertIn(words, text)
        self.assertIn("repair shop of", text)
        self.assertNotIn("\ufeff", text)


class ShopNames(unittest.TestCase):
    """No two addresses share a release name. Each release here stops at
    once (its folder has no pictures), after saying which release it makes."""

    def test_addresses_get_names_of_their_own(self):
        checkout = made()["checkouts"][0]
        with tempfile.TemporaryDirectory(prefix="varo-no-pictures-") as empty:
            names = {}
            for address in ("fix.example", "FIX.Example", "fix example", "réparation.example",
                            "r.paration.example", "fix.example-", "fix.example+2"):
                done, _ = release(checkout, "--pictures", empty, "--address", address)
                self.assertNotEqual(done.returncode, 0)
                names[address] = release_name(done.stdout)
        self.assertEqual(len(set(names.values())), len(names), f"two addresses share a name: {names}")
        self.assertEqual(names["fix.example"], "1.0-1+shop.fix.example")
        self.assertEqual(names["FIX.Example"], "1.0-1+shop.FIX.Example")
        self.assertEqual(names["r.paration.example"], "1.0-1+shop.r.paration.example")
        # Written otherwise: a hash of the exact address first, so it never
        # reads as another shop's address (nor a '+' as a shop's later build).
        for address in ("fix example", "réparation.example", "fix.example-", "fix.example+2"):
            with self.subTest(address):
                self.assertRegex(names[address], r"^1\.0-1\+shop\+[0-9a-f]{10}\.")


def copy_pictures(source, destination):
    os.makedirs(destination)
    for name in os.listdir(source):
        shutil.copy(os.path.join(source, name), destination)
    return destination


def progressive_board(folder):
    path = os.path.join(folder, "board-6300.jpg")
    with Image.open(path) as picture:
        picture.load()
        picture.save(path, "JPEG", quality=92, dpi=(96, 96), progressive=True)
    return path


def missing_picture(folder):
    os.remove(os.path.join(folder, "board-e65.jpg"))
    return "board-e65.jpg"


def descriptions_folder(folder):
    path = os.path.join(folder, "descriptions.txt")
    os.makedirs(path)
    return path


def dangling_descriptions(folder):
    os.symlink("../elsewhere/descriptions.txt", os.path.join(folder, "descriptions.txt"))
    return "../elsewhere/descriptions.txt"


def copyright_saved_as(encoding):
    def spoil(folder):
        path = os.path.join(folder, "copyright.txt")
        with open(path, "w", encoding=encoding) as file:
            file.write("2027 Réparations Fix\n\nTous droits réservés.\n")
        return path
    return spoil


# (case, how the folder is spoilt, the address, what the refusal must say:
# {} the value the spoiler returns)
REFUSED_RELEASES = [
    ("progressive board", progressive_board, SHOP_ADDRESS, "{} (Image6): progressive JPEG"),
    ("missing picture", missing_picture, SHOP_ADDRESS, ": {}."),
    ("descriptions.txt a folder", descriptions_folder, SHOP_ADDRESS, "{} is not a file"),
    ("descriptions.txt a dangling link", dangling_descriptions, SHOP_ADDRESS, "a link to '{}', which does not"),
    ("copyright.txt in Latin-1", copyright_saved_as("latin-1"), SHOP_ADDRESS,
     "{}:1: invalid UTF-8 at byte 7 of the line (0xE9, which begins no whole UTF-8 character): the file is "
     "saved in another encoding, such as Latin-1"),
    ("copyright.txt in UTF-16", copyright_saved_as("utf-16"), SHOP_ADDRESS,
     "{}: the file is saved as UTF-16 (little-endian, with a byte-order mark), not UTF-8"),
    ("address with a line break", None, "fix\nshop.example", "holds a control character (U+000A)"),
    ("address with a bidirectional control", None, "fix\u202e.example", "bidirectional control (U+202E)"),
    ("address of 30,000 letters", None, "a" * 30000, "is 30000 characters long; a web address's host name stops at 253"),
]


class FailedReleaseKeepsTheGoodOne(unittest.TestCase):
    def test_refused_releases_leave_the_last_good_one(self):
        checkout = made()["checkouts"][0]
        good = made()["shop"]
        releases = os.path.dirname(good)
        before = folder_state(good), sorted(os.listdir(releases))
        for case, spoil, address, reason in REFUSED_RELEASES:
            with self.subTest(case), tempfile.TemporaryDirectory(prefix="varo-spoilt-") as work:
                folder = copy_pictures(made()["shopPictures"], os.path.join(work, "pictures"))
                detail = spoil(folder) if spoil else ""
                done, took = release(checkout, "--pictures", folder, "--address", address)
                print(f"{case}: refused after {took:.1f} s")
                self.assertNotEqual(done.returncode, 0, f"the release went ahead:\n{done.stdout}")
                # Configuring's words are wrapped across lines.
                self.assertIn(reason.format(detail), " ".join(done.stderr.split()))
                if spoil:
                    self.assertIn(folder, done.stderr, "the refusal does not name the shop's folder")
                self.assertNotIn("Building the", done.stdout, "the release built something before refusing")
                self.assertEqual((folder_state(good), sorted(os.listdir(releases))), before,
                                 "the refused release changed release/")

    def test_a_changelog_of_another_version_is_refused(self):
        """Upstream states its version (VERSION); a commit whose newest
        changelog entry packages another is refused before anything is built."""
        with tempfile.TemporaryDirectory(prefix="varo-version-") as work:
            checkout = os.path.join(work, "varo")
            clone(made()["checkouts"][0], checkout)
            with open(os.path.join(checkout, "VERSION"), "w", encoding="utf-8") as file:
                file.write("1.1\n")
            subprocess.run(["git", "-C", checkout, "-c", "user.name=Release test", "-c",
                            "user.email=release-test@example.org", "commit", "--quiet", "-a", "-m", "Version 1.1"],
                           check=True)
            done, _ = release(checkout)
            self.assertNotEqual(done.returncode, 0, f"the release went ahead:\n{done.stdout}")
            self.assertIn("newest entry is version 1.0-1, of upstream version 1.0, but VERSION says 1.1",
                          done.stderr)
            self.assertNotIn("Building the", done.stdout, "the release built something before refusing")
            # Only the lock that keeps one release at a time may be there.
            releases = os.path.join(checkout, "release")
            left = sorted(os.listdir(releases)) if os.path.isdir(releases) else []
            self.assertIn(left, ([], [".lock"]), "the refused release left something in release/")

    def test_only_changes_to_tracked_files_stop_a_release(self):
        """The release builds from git archive: a file git does not track
        (the shop's picture folder inside the checkout, a note) is no change,
        and the release goes on to its next check (here the folder's missing
        pictures); a change to a tracked file, staged or not, stops it."""
        checkout = made()["checkouts"][0]
        readme = os.path.join(checkout, "README.md")
        note = os.path.join(checkout, "a note of the shop.txt")

        def append_to_readme():
            with open(readme, "a") as file:
                file.write("A change.\n")

        def stage_a_new_file():
            with open(note, "w") as file:
                file.write("noted\n")
            subprocess.run(["git", "-C", checkout, "add", note], check=True)

        def untracked_file():
            with open(note, "w") as file:
                file.write("noted\n")
        cases = (("an untracked file", untracked_file, False), ("a changed tracked file", append_to_readme, True),
                 ("a staged new file", stage_a_new_file, True))
        for case, change, refused in cases:
            with self.subTest(case), tempfile.TemporaryDirectory(prefix="varo-no-pictures-") as empty:
                change()
                try:
                    done, _ = release(checkout, "--pictures", empty, "--address", SHOP_ADDRESS)
                finally:
                    subprocess.run(["git", "-C", checkout, "reset", "--quiet", "--", "."], check=True)
                    subprocess.run(["git", "-C", checkout, "checkout", "--quiet", "--", "README.md"], check=True)
                    if os.path.exists(note):
                        os.remove(note)
                self.assertNotEqual(done.returncode, 0)
                said = "the checkout has changes to files git tracks that are not committed"
                if refused:
                    self.assertIn(said, done.stderr)
                else:
                    self.assertNotIn(said, done.stderr)
                    self.assertIn("picture missing from", done.stderr)

    def test_an_address_too_wide_is_warned_in_configurings_words(self):
        """The warning configuring gives, before the check stops the release
        (here at a progressive board, so nothing is built)."""
        checkout = made()["checkouts"][0]
        address = "our-very-own-phone-repairs.example"
        with tempfile.TemporaryDirectory(prefix="varo-wide-") as work:
            folder = copy_pictures(made()["shopPictures"], os.path.join(work, "pictures"))
            progressive_board(folder)
            done, _ = release(checkout, "--pictures", folder, "--address", address)
            configured = subprocess.run(["cmake", "-S", checkout, "-B", os.path.join(work, "configured"), "-Wno-dev",
                                         "-DVARO_HOST_TOOLS_ONLY=ON", f"-DVARO_WEB_ADDRESS={address}"],
                                        capture_output=True, text=True, check=True)
        warning = re.search(r"^CMake Warning.*?\n(.*?)(?:^Call Stack|\Z)", configured.stderr, re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(warning, f"configuring gave no warning for {address}")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(" ".join(warning.group(1).split()), " ".join(done.stdout.split()),
                      "the release does not warn as configuring does")


if __name__ == "__main__":
    unittest.main(verbosity=2)
