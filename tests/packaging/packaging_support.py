"""What the packaging tests share: the identity the program must carry, the
paths the build hands over, running tools, a clean copy of the source tree,
and a private X server."""

import fnmatch
import os
import re
import shutil
import subprocess

# The program's identity record as it must read on every platform.
EXPECTED_RECORD = {
    "version": "1.0.0.0",
    "fileVersion": "1.00",
    "productVersion": "1.00",
    "internalName": "VARO VUDA RU VUREDUZ",
    "originalFilename": "VARO VUDA RU VUREDUZ.exe",
    "companyName": ".",
    "productName": "VARO VUDA RU VUREDUZ",
    "translation": "040C04B0",
    "fileType": "application",
}
APP_ID = "org.example.VaroVudaRuVureduz"
EXECUTABLE = "varo-vuda-ru-vureduz"
TITLE = "VARO VUDA RU VUREDUZ"
WINDOW_CAPTION = " Zare,Diver Aruz ad avorovo_zer"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZES = ICON_SIZES
# (width, height, colours, bits per pixel), in the order of the .ico.
ICO_IMAGES = [(32, 32, 2, 1), (32, 32, 16, 4), (16, 16, 16, 4)]


def setting(name):
    """A path or value the build passes in the test's environment."""
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set; run this test through ctest in the build folder")
    return value


def tool(name, package):
    path = shutil.which(name)
    if not path:
        raise RuntimeError(f"'{name}' is not installed; install Debian's {package} (scripts/install-deps test)")
    return path


def run(command, what, **options):
    """Runs a command; on failure, says what could not be done and shows its output."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{what} failed (exit status {result.returncode}): {' '.join(command)}\n"
                             f"{result.stdout}{result.stderr}")
    return result.stdout


def clean_copy(source, destination):
    """Copies the source tree as a fresh checkout holds it: never what
    .gitignore names (build folders, what dpkg-buildpackage leaves behind).
    From a git work tree, the files git tracks or would (so also uncommitted
    edits); from an unpacked release, every file .gitignore leaves. Symbolic
    links stay links."""
    if os.path.exists(os.path.join(source, ".git")):  # a worktree's .git is a file, a clone's a folder
        output = run([tool("git", "git"), "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                     "Listing the files of the source tree")
        for path in filter(None, output.split("\0")):
            origin = os.path.join(source, path)
            if not os.path.lexists(origin):
                continue  # deleted in the work tree, not yet in git
            target = os.path.join(destination, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(origin, target, follow_symlinks=False)
        return
    patterns = [".git"]
    ignore_file = os.path.join(source, ".gitignore")
    if os.path.exists(ignore_file):
        with open(ignore_file, encoding="utf-8") as file:
            patterns += [line.strip() for line in file if line.strip() and not line.startswith("#")]

    def ignored(folder, names):
        # The subset of .gitignore's syntax the file uses: "/x" from the top only, "x" anywhere.
        relative = os.path.relpath(folder, source)
        found = set()
        for name in names:
            path = os.path.normpath(os.path.join(relative, name))
            for pattern in patterns:
                if pattern.startswith("/") and fnmatch.fnmatchcase(path, pattern.strip("/")) or \
                        not pattern.startswith("/") and fnmatch.fnmatchcase(name, pattern.rstrip("/")):
                    found.add(name)
        return found

    shutil.copytree(source, destination, symlinks=True, ignore=ignored)


# Ubuntu 24.04's packages, as data (its comment says whence).
UBUNTU_PACKAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ubuntu-24.04.packages")


def ubuntu_resolution(deb, architecture, work):
    """What apt's resolver says of installing deb on an empty Ubuntu 24.04 of
    that architecture, whose archive holds UBUNTU_PACKAGES alone: its exit
    status and its words. No list is fetched and the machine's own apt state
    is not read; work is a folder for apt's."""
    with open(UBUNTU_PACKAGES, encoding="utf-8") as file:
        text = "".join(line for line in file if not line.startswith("#"))
    # apt plans the download of each package it would install, from the file
    # and size its index gives; a simulation fetches nothing, so any will do.
    stanzas = [stanza.replace("Architecture: amd64", f"Architecture: {architecture}") +
               f"\nFilename: pool/{index}.deb\nSize: 1\n"
               for index, stanza in enumerate(stanza.strip() for stanza in text.split("\n\n") if stanza.strip())]
    state = os.path.join(work, "ubuntu-24.04-" + architecture)
    for folder in ("lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(state, folder), exist_ok=True)
    # apt takes a file named Packages, and that name only, for a package index.
    packages = os.path.join(state, "Packages")
    with open(packages, "w", encoding="utf-8") as file:
        file.write("\n".join(stanzas))
    empty = os.path.join(state, "empty")
    open(empty, "w").close()
    options = []
    for name, value in (("Dir::Etc::SourceList", empty), ("Dir::Etc::SourceParts", "/dev/null"),
                        ("Dir::Etc::Preferences", "/dev/null"), ("Dir::Etc::PreferencesParts", "/dev/null"),
                        ("Dir::State::Lists", os.path.join(state, "lists")),
                        ("Dir::Cache", os.path.join(state, "cache")), ("Dir::State::status", empty),
                        ("APT::Architecture", architecture), ("APT::Architectures::", architecture),
                        ("Debug::NoLocking", "1")):
        options += ["-o", f"{name}={value}"]
    done = subprocess.run([tool("apt-get", "apt"), *options, "install", "--simulate", "--with-source", packages,
                           os.path.abspath(deb)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def ubuntu_package_names():
    """The packages UBUNTU_PACKAGES lists, in its order."""
    with open(UBUNTU_PACKAGES, encoding="utf-8") as file:
        return re.findall(r"(?m)^Package: (\S+)$", file.read())


# The checks of hardening-check that no program of ours can pass, waived by
# these switches where the hardening-check found offers them (Debian 13's
# checks, and offers a switch for, branch protection, Debian 12's does not):
# - control-flow integrity, the x86 CET property: the glibc start files
#   (Scrt1.o, crti.o, crtn.o) of Debian 12 and of Debian 13 carry none, so the
#   linker cannot mark any program linked against them as protected, however
#   its own code is compiled (the program's objects are, with -fcf-protection):
#   /usr/bin/ls fails that check too. On arm64 it is another processor's.
# - branch protection, the AArch64 BTI/PAC property: checked on every
#   processor, and for x86 there is none; the arm64 program's start files
#   carry no AArch64 feature note either (docs/hardening.md).
# The instructions both compile into the program's own code are checked by
# the package test. Every other check must pass.
WAIVED_HARDENING_CHECKS = ("--nocfprotection", "--nobranchprotection")


def hardening_check_options(hardening_check):
    """The switches of WAIVED_HARDENING_CHECKS that this hardening-check offers."""
    usage = subprocess.run([hardening_check, "--help"], capture_output=True, text=True)
    offered = set(re.findall(r"^\s+(--[a-z-]+)", usage.stdout + usage.stderr, re.MULTILINE))
    if "--nocfprotection" not in offered:
        raise AssertionError(f"{hardening_check} --help names no --nocfprotection, which every hardening-check "
                             f"since Debian 12 offers:\n{usage.stdout}{usage.stderr}")
    return [switch for switch in WAIVED_HARDENING_CHECKS if switch in offered]


def check_hardening(test, program):
    """hardening-check (devscripts) must find program hardened; its report is printed."""
    hardening_check = tool("hardening-check", "devscripts")
    report = subprocess.run([hardening_check, *hardening_check_options(hardening_check), program],
                            capture_output=True, text=True)
    print(report.stdout, end="")
    test.assertEqual(report.returncode, 0, f"hardening-check finds {program} not hardened:\n{report.stdout}"
                                           f"{report.stderr}")


def png_path(hicolor, size):
    return os.path.join(hicolor, f"{size}x{size}", "apps", f"{APP_ID}.png")


def package_note(program):
    """The JSON object of the program's FDO package note, as readelf shows it."""
    import json
    text = package_note_text(program)
    try:
        return json.loads(text)
    except json.JSONDecodeError as error:
        raise AssertionError(f"the package note of {program} is not valid JSON ({error}): {text}")


def package_note_text(program):
    """The text of the program's FDO package note, as readelf shows it."""
    readelf = tool("readelf", "binutils")
    notes = run([readelf, "--notes", "--wide", program], "Reading the notes of " + program)
    section = notes.split("Displaying notes found in: .note.package", 1)
    if len(section) < 2:
        raise AssertionError(f"{program} has no .note.package section; readelf shows:\n{notes}")
    lines = section[1].split("Displaying notes found in:", 1)[0].strip().splitlines()
    owner_line = next((line for line in lines if "FDO_PACKAGING_METADATA" in line), None)
    if owner_line is None or owner_line.split()[0] != "FDO":
        raise AssertionError(f"the .note.package of {program} is not an FDO packaging note:\n" + "\n".join(lines))
    # Start files may bring notes of their own: Debian 13's arm64 cross
    # toolchain's name it ("name":"cross-toolchain-base"). The program's is
    # the one that names the program.
    payloads = [line.split("Packaging Metadata:", 1)[1].strip() for line in lines if "Packaging Metadata:" in line]
    if not payloads:
        raise AssertionError(f"readelf shows no packaging metadata in {program}:\n" + "\n".join(lines))
    own = [payload for payload in payloads if re.search(rf'"name"\s*:\s*"{re.escape(EXECUTABLE)}"', payload)]
    return (own or payloads)[0]


def load_image(path):
    """The picture at path, in RGBA, with the file closed again."""
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGBA")
