"""A release that fails, or is stopped, as a shop's maintainer meets it: a
full disk, a kill at a stage and at the swap, two releases at once, Ctrl-C,
TERM and HUP; and what a version may name: a revision-only release, a
shop's corrected build, addresses with '$' in every file as written.

Each case runs the real scripts/release in a clone of the first release's
commit that holds that release (copied, so the last good release is there
to lose). A case stops the release where it wants it with the script's own
hook, VARO_RELEASE_PAUSE (the release stops itself, SIGSTOP, as it reaches
the stage named), so no case waits on the clock. The cheap cases stop in
their first seconds; the swap (two releases), the full disk and each of the
three versions build whole releases, about two minutes each with
VARO_RELEASE_JOBS=4 beside the other release tests.

    test_release_faults.py Faults     the faults
    test_release_faults.py Versions   the versions and addresses"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

from packaging_support import run
from release_support import PACKAGE, SHOP_ADDRESS, WORK, folder_state, is_record, made, sha256

# How long a stopped release may take to reach its stage, and a whole one to end.
STAGE_DEADLINE = 1800
# The stages the release stops at, in order, up to its swap.
STAGES = ("source", "debian-amd64", "debian-arm64", "windows-x64", "windows-x86", "check", "swap")
# The messages the cases wait for or look for.
WAITING = "Another release is being made in this checkout; waiting"
DISK_FULL = "is full"


def clone_with_release(name, releases):
    """A clone of the first release's checkout, holding copies of the named
    releases (links and folders as the release made them)."""
    checkout = os.path.join(WORK, "faults", name, "varo")
    shutil.rmtree(os.path.dirname(checkout), ignore_errors=True)
    os.makedirs(os.path.dirname(checkout))
    source = made()["checkouts"][0]
    # Objects of its own, not hard links to the source's: a test gives this
    # checkout to another user (chown), which must not change the files the
    # other release tests clone from at the same time.
    subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", source, checkout], check=True)
    os.makedirs(os.path.join(checkout, "release"))
    for kind in releases:
        copy_release(made()[kind], os.path.join(checkout, "release"))
    return checkout


def copy_release(link, into):
    """release/<version> (a link to its folder) and the folder it names."""
    target = os.readlink(link)
    shutil.copytree(os.path.join(os.path.dirname(link), target), os.path.join(into, target))
    os.symlink(target, os.path.join(into, os.path.basename(link)))


def release_state(checkout):
    """Every release of a checkout: its name, and the state of the folder it names."""
    releases = os.path.join(checkout, "release")
    return {name: folder_state(os.path.join(releases, name)) for name in sorted(os.listdir(releases))
            if not name.startswith(".")}


def leftovers(checkout, tmpdir):
    """What no release names: hidden folders in release/ that no link names,
    and any work folder in TMPDIR."""
    releases = os.path.join(checkout, "release")
    named = {os.readlink(os.path.join(releases, name)) for name in os.listdir(releases)
             if os.path.islink(os.path.join(releases, name))}
    left = [name for name in os.listdir(releases) if name.startswith(".") and name not in named | {".lock"}]
    return sorted(left) + sorted(os.path.join(tmpdir, name) for name in os.listdir(tmpdir))


def complete(folder):
    """Whether a release folder is whole: SHA256SUMS lists every file, and holds."""
    sums = os.path.join(folder, "SHA256SUMS")
    if not os.path.exists(sums):
        return False
    with open(sums) as file:
        listed = dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())
    names = set(os.listdir(folder)) - {"SHA256SUMS"}
    return set(listed) == names and all(sha256(os.path.join(folder, name)) == listed[name] for name in names)


def wait_until(check, what, deadline=STAGE_DEADLINE):
    end = time.monotonic() + deadline
    while not check():
        if time.monotonic() > end:
            raise AssertionError(f"after {deadline} s, still not {what}")
        time.sleep(0.05)


def stopped(process):
    """Whether the release has stopped itself at a stage (state T), or ended."""
    if process.poll() is not None:
        return True
    with open(f"/proc/{process.pid}/stat") as file:
        return file.read().rsplit(")", 1)[1].split()[0] == "T"


def group_runs(process, name):
    """Whether a program of the release's process group is running."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as file:
                    fields = file.read().rsplit(")", 1)
            except OSError:
                continue
            command = fields[0].split("(", 1)[1]
            if int(fields[1].split()[2]) == process.pid and command == name[:15]:
                return True
    return False


class Release:
    """scripts/release run in its own session (as from a terminal: Ctrl-C
    reaches its whole group), its words kept in files."""

    def __init__(self, checkout, tmpdir, arguments=(), pause="", environment=None):
        self.log = tempfile.NamedTemporaryFile(prefix="varo-release-", suffix=".log", dir=WORK, delete=False)
        environment = dict(os.environ, TMPDIR=tmpdir, VARO_RELEASE_PAUSE=pause, **(environment or {}))
        self.process = subprocess.Popen([os.path.join(checkout, "scripts", "release"), *arguments], cwd=checkout,
                                        env=environment, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def text(self):
        with open(self.log.name, errors="replace") as file:
            return file.read()

    def at_stage(self, stage):
        wait_until(lambda: self.process.poll() is not None or (f"Stage {stage}\n" in self.text() and
                                                               stopped(self.process)), f"stopped at {stage}")
        if self.process.poll() is not None:
            raise AssertionError(f"the release ended ({self.process.returncode}) before {stage}:\n{self.text()}")

    def signal(self, number, group=True):
        (os.killpg if group else os.kill)(self.process.pid, number)
        if number != signal.SIGKILL:
            os.killpg(self.process.pid, signal.SIGCONT)

    def end(self, deadline=STAGE_DEADLINE):
        self.process.wait(deadline)
        return self.process.returncode


def run_release(checkout, tmpdir, *arguments):
    done = Release(checkout, tmpdir, arguments)
    status = done.end()
    return status, done.text()


def refused_release(checkout, tmpdir):
    """A shop's release that stops at its first check (its folder holds no
    picture), after taking the lock: the next release a maintainer runs."""
    with tempfile.TemporaryDirectory(dir=WORK) as pictures:
        status, text = run_release(checkout, tmpdir, "--pictures", pictures, "--address", SHOP_ADDRESS)
    if status == 0 or "picture missing" not in text:
        raise AssertionError(f"the refused release was not refused for its pictures ({status}):\n{text}")


class Faults(unittest.TestCase):
    """Whatever stops a release, the last good one is there, whole (or a
    complete new one), and no work folder stays."""

    @classmethod
    def setUpClass(cls):
        cls.checkout = clone_with_release("faults", ["first"])
        cls.name = os.path.basename(made()["first"])
        cls.good = release_state(cls.checkout)
        cls.tmpdir = os.path.join(WORK, "faults", "faults", "tmp")
        os.makedirs(cls.tmpdir)

    def assert_good_and_clean(self, what):
        self.assertEqual(release_state(self.checkout), self.good, f"{what}: the last good release changed")
        self.assertEqual(leftovers(self.checkout, self.tmpdir), [], f"{what}: work folders stayed")

    def test_arguments(self):
        # arguments | status | what it says
        cases = [(["--help"], 0, "usage:"), (["--bogus"], 2, "unknown argument '--bogus'"),
                 (["--build", "2"], 2, "--build numbers a shop's builds"),
                 (["--pictures", "x", "--address", "a.example", "--build", "0"], 2, "numbered 1, 2, 3")]
        for arguments, status, words in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([os.path.join(self.checkout, "scripts", "release"), *arguments],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(words, done.stdout + done.stderr)

    @unittest.skipUnless(os.geteuid() == 0, "giving the checkout to another user needs root")
    def test_a_checkout_of_another_user(self):
        """git refuses a checkout another user owns: the release says so in
        git's words and what to do, and works where the caller's own
        settings mark the checkout safe."""
        run(["chown", "-R", "nobody", self.checkout], "Giving the checkout to nobody")
        self.addCleanup(run, ["chown", "-R", "root", self.checkout], "Giving the checkout back")
        status, text = run_release(self.checkout, self.tmpdir)
        self.assertNotEqual(status, 0, text)
        self.assertIn("dubious ownership", text, "git's own words are not shown")
        self.assertIn(f"git config --global --add safe.directory {self.checkout}", text)
        self.assertNotIn("Making release", text)
        home = os.path.join(os.path.dirname(self.checkout), "home of a careful user")
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, ".gitconfig"), "w") as file:
            file.write(f"[safe]\n\tdirectory = {self.checkout}\n")
        release = Release(self.checkout, self.tmpdir, pause="source", environment={"HOME": home})
        release.at_stage("source")
        release.signal(signal.SIGTERM)
        self.assertEqual(release.end(), 128 + signal.SIGTERM, release.text())
        self.assert_good_and_clean("a checkout of another user")

    def test_signals_clean_up(self):
        """Ctrl-C (INT to the whole group) while dpkg builds; TERM and HUP to
        the script alone as it reaches a stage."""
        # case | the stage it stops at, or the program it waits for | signal | to the group
        cases = [("Ctrl-C during the amd64 build", "dpkg-buildpackage", signal.SIGINT, True),
                 ("TERM at the source package", "source", signal.SIGTERM, False),
                 ("HUP before the amd64 build", "debian-amd64", signal.SIGHUP, False)]
        for case, where, number, group in cases:
            with self.subTest(case):
                stage = "" if where == "dpkg-buildpackage" else where
                release = Release(self.checkout, self.tmpdir, pause=stage)
                if stage:
                    release.at_stage(stage)
                else:
                    wait_until(lambda: group_runs(release.process, where), f"running {where}")
                release.signal(number, group)
                # Stopped at a stage, the script's trap gives the signal's
                # status; interrupted in a build, the build's failure may
                # come first.
                status = release.end()
                if group:
                    self.assertNotEqual(status, 0, release.text())
                else:
                    self.assertEqual(status, 128 + number, release.text())
                self.assert_good_and_clean(case)

    def test_a_killed_release_is_cleaned_up_by_the_next(self):
        for stage in ("source", "debian-amd64"):
            with self.subTest(stage):
                release = Release(self.checkout, self.tmpdir, pause=stage)
                release.at_stage(stage)
                release.signal(signal.SIGKILL)
                release.end()
                self.assertNotEqual(leftovers(self.checkout, self.tmpdir), [], "the kill left nothing to clean")
                self.assertEqual(release_state(self.checkout), self.good)
                refused_release(self.checkout, self.tmpdir)
                self.assert_good_and_clean(f"killed at {stage}")

    def test_two_releases_and_kills_at_the_swap(self):
        """The first stops at every stage (the last good release is there,
        as it was, at each) and stays stopped just before its swap; a
        second, started then, waits for it. The first is killed there: the second goes on, and is
        killed just after its own swap. Each time release/<version> is a
        complete release, and the next release removes what they left."""
        first = Release(self.checkout, self.tmpdir, pause="all")
        for stage in STAGES:
            first.at_stage(stage)
            self.assertEqual(release_state(self.checkout), self.good, f"the release changed it at {stage}")
            if stage != "swap":
                os.killpg(first.process.pid, signal.SIGCONT)
        second = Release(self.checkout, self.tmpdir, pause="swapped")
        wait_until(lambda: WAITING in second.text(), "waiting for the first")
        self.assertIsNone(second.process.poll())
        first.signal(signal.SIGKILL)
        first.end()
        self.assertEqual(release_state(self.checkout), self.good, "the kill before the swap lost the release")
        second.at_stage("swapped")
        link = os.path.join(self.checkout, "release", self.name)
        self.assertTrue(complete(link), "the release after the swap is not complete")
        new = folder_state(link)
        old = self.good[self.name]
        self.assertEqual({name: digest for name, digest in new.items() if not is_record(name) and name != "SHA256SUMS"},
                         {name: digest for name, digest in old.items() if not is_record(name) and name != "SHA256SUMS"},
                         "the same commit made other files")
        second.signal(signal.SIGKILL)
        second.end()
        self.assertEqual(folder_state(link), new)
        refused_release(self.checkout, self.tmpdir)
        self.assertEqual(leftovers(self.checkout, self.tmpdir), [], "work folders stayed")
        self.assertEqual(release_state(self.checkout), {self.name: new})
        type(self).good = release_state(self.checkout)

    @unittest.skipUnless(os.geteuid() == 0, "mounting a small tmpfs needs root")
    def test_a_full_disk_fails_the_release(self):
        """release/ on a tmpfs with room for the last good release and for the
        files made before the first installer, and a little more: wixl runs
        out of room, and said nothing in its status."""
        name = self.name
        good = os.path.join(self.checkout, "release", os.readlink(os.path.join(self.checkout, "release", name)))
        before_installer = ("dsc", ".orig.tar.xz", ".debian.tar.xz", ".deb", ".buildinfo", "-x64.zip", "-debug.zip")
        sizes = {entry: os.path.getsize(os.path.join(good, entry)) for entry in os.listdir(good)}
        needed = sum(sizes.values()) + sum(size for entry, size in sizes.items()
                                           if entry.endswith(before_installer) and "x86" not in entry)
        room = (needed + 256 * 1024) // 4096 * 4096 + 64 * 4096
        # The tmpfs is mounted on release/ itself (a link in its place would
        # be a change git sees), holding a copy of what release/ held.
        releases = os.path.join(self.checkout, "release")
        held = os.path.join(os.path.dirname(self.checkout), "release held")
        shutil.copytree(releases, held, symlinks=True)
        run(["mount", "-t", "tmpfs", "-o", f"size={room}", "tmpfs", releases], "Mounting a small tmpfs")
        self.addCleanup(run, ["umount", releases], "Unmounting the small tmpfs")
        shutil.copytree(held, releases, symlinks=True, dirs_exist_ok=True)
        shutil.rmtree(held)
        status, text = run_release(self.checkout, self.tmpdir)
        print(text[-3000:])
        self.assertNotEqual(status, 0, "the release went ahead on a full disk")
        self.assertIn(DISK_FULL, text)
        self.assertNotIn(f"Release {name}:", text)
        self.assertEqual(release_state(self.checkout), self.good, "the full disk cost the last good release")
        self.assertEqual(leftovers(self.checkout, self.tmpdir), [], "work folders stayed")


def add_changelog_entry(checkout, version, words):
    changelog = os.path.join(checkout, "debian", "changelog")
    fields = {field: run(["dpkg-parsechangelog", "-l", changelog, "-S" + field], "Reading the changelog").strip()
              for field in ("Source", "Maintainer", "Timestamp")}
    date = run(["date", "-u", "-R", "-d", f"@{int(fields['Timestamp']) + 86400}"], "Writing the date").strip()
    with open(changelog, encoding="utf-8") as file:
        older = file.read()
    with open(changelog, "w", encoding="utf-8") as file:
        file.write(f"{fields['Source']} ({version}) unstable; urgency=medium\n\n  * {words}\n\n"
                   f" -- {fields['Maintainer']}  {date}\n\n{older}")
    subprocess.run(["git", "-C", checkout, "commit", "--quiet", "-a", "-m", "Version " + version], check=True)


def debian_version_above(higher, lower):
    return subprocess.run(["dpkg", "--compare-versions", higher, "gt", lower]).returncode == 0


class Versions(unittest.TestCase):
    """Every name has one content: a new revision and a shop's corrected
    build get names of their own, and the orig tarball stays one."""

    def setUp(self):
        # A clone of its own for each case: one commits a changelog entry.
        name = self.id().rsplit(".", 1)[1]
        self.checkout = clone_with_release(name, ["first", "shop"])
        self.tmpdir = os.path.join(os.path.dirname(self.checkout), "tmp")
        os.makedirs(self.tmpdir)

    def test_a_shops_corrected_build_needs_a_build_number(self):
        before = release_state(self.checkout)
        shop = os.path.basename(made()["shop"])
        pictures = os.path.join(os.path.dirname(self.checkout), "corrected pictures")
        shutil.copytree(made()["shopPictures"], pictures)
        with open(os.path.join(pictures, "descriptions.txt"), "a", encoding="utf-8") as file:
            file.write("Image6\tOur 6300 board, corrected.\n")
        arguments = ["--pictures", pictures, "--address", SHOP_ADDRESS]
        status, text = run_release(self.checkout, self.tmpdir, *arguments)
        self.assertNotEqual(status, 0, text)
        self.assertIn(f"release/{shop}/ already holds a release of version {shop} made from other files", text)
        self.assertIn("--build 2", text)
        self.assertNotIn("Building the", text)
        self.assertEqual(release_state(self.checkout), before)

        status, text = run_release(self.checkout, self.tmpdir, *arguments, "--build", "2")
        self.assertEqual(status, 0, text[-4000:])
        corrected = f"{shop}+2"
        self.assertTrue(debian_version_above(corrected, shop))
        folder = os.path.join(self.checkout, "release", corrected)
        self.assertTrue(complete(folder))
        (deb,) = glob.glob(os.path.join(folder, f"{PACKAGE}_*_amd64.deb"))
        self.assertEqual(run(["dpkg-deb", "--field", deb, "Version"], "Reading the version").strip(), corrected)
        self.assertEqual(release_state(self.checkout), {**before, corrected: folder_state(folder)})
        self.assertEqual(leftovers(self.checkout, self.tmpdir), [])

    def test_a_revision_only_release_has_names_of_its_own(self):
        before = release_state(self.checkout)
        first = os.path.basename(made()["first"])
        upstream = first.rsplit("-", 1)[0]
        revision = upstream + "-2"
        add_changelog_entry(self.checkout, revision, "A release that changes nothing but its revision.")
        status, text = run_release(self.checkout, self.tmpdir)
        self.assertEqual(status, 0, text[-4000:])
        folder = os.path.join(self.checkout, "release", revision)
        self.assertTrue(complete(folder))
        self.assertEqual(release_state(self.checkout), {**before, revision: folder_state(folder)},
                         "the new revision changed an earlier release")
        orig = f"{PACKAGE}_{upstream}.orig.tar.xz"
        self.assertEqual(sha256(os.path.join(folder, orig)), sha256(os.path.join(made()["first"], orig)),
                         "the new revision's upstream tarball is another")
        # The records aside (windows-build-tools.txt names the machine's packages).
        for name in os.listdir(folder):
            if name not in (orig, "SHA256SUMS", "windows-build-tools.txt"):
                with self.subTest(name):
                    self.assertIn(revision, name, "a file whose bytes hold the revision does not name it")
        # The members' time is that of the upstream version's own entry, not the commit's.
        with tarfile.open(os.path.join(folder, orig)) as archive:
            times = {member.mtime for member in archive.getmembers()}
        changelog = os.path.join(self.checkout, "debian", "changelog")
        first_entry = run(["dpkg-parsechangelog", "-l", changelog, "--offset", "1", "--count", "1", "-STimestamp"],
                          "Reading the changelog").strip()
        self.assertEqual(times, {int(first_entry)})

    def test_dollar_addresses_reach_every_file_as_written(self):
        address = "$(env.HOME)${HOME}${Newline}.example"
        pictures = made()["shopPictures"]
        status, text = run_release(self.checkout, self.tmpdir, "--pictures", pictures, "--address", address)
        self.assertEqual(status, 0, text[-4000:])
        self.assertIn("makes no link", text, "the release does not warn that the address makes no link")
        (folder,) = [os.path.join(self.checkout, "release", name) for name in os.listdir(
            os.path.join(self.checkout, "release")) if name.startswith(os.path.basename(made()["first"]) + "+shop+")]
        with tempfile.TemporaryDirectory(dir=WORK) as unpacked:
            (deb,) = glob.glob(os.path.join(folder, f"{PACKAGE}_*_amd64.deb"))
            description = run(["dpkg-deb", "--field", deb, "Description"], "Reading the Description")
            self.assertIn(address, " ".join(description.split()))
            run(["dpkg-deb", "--extract", deb, unpacked], "Unpacking the package")
            for path in glob.glob(os.path.join(unpacked, "usr", "share", "metainfo", "*")):
                with open(path, encoding="utf-8") as file:
                    metainfo = file.read()
                self.assertNotIn("<url", metainfo)
                self.assertNotIn("<screenshots>", metainfo)
            run(["appstreamcli", "validate", "--no-net", *glob.glob(os.path.join(unpacked, "usr", "share",
                                                                                 "metainfo", "*"))],
                "Validating the metainfo")
            manual = run(["zcat", *glob.glob(os.path.join(unpacked, "usr", "share", "man", "man1", "*"))],
                         "Reading the manual page")
            self.assertIn(f'.BR "{address}" ,', manual)
            self.assertNotIn(".UR", manual)
            with open(os.path.join(unpacked, "usr", "bin", PACKAGE), "rb") as program:
                self.assertIn(address.encode(), program.read())
        for msi in glob.glob(os.path.join(folder, "*.msi")):
            with self.subTest(os.path.basename(msi)):
                properties = run(["msiinfo", "export", msi, "Property"], "Reading the installer")
                self.assertIn(f"Manufacturer\t{address}\r\n".replace("\r", ""), properties.replace("\r", ""))
                self.assertNotIn("ARPURLINFOABOUT", properties)
        with tarfile.open(glob.glob(os.path.join(folder, "*.debian.tar.xz"))[0]) as archive:
            changelog = archive.extractfile("debian/changelog").read().decode()
        self.assertIn(f"the address {address}.", changelog)


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv)
