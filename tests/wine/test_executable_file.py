"""The built Windows executable read back from the file: its header and
hardening flags, its version block, its icon group, its manifest and its
imports. The config names the program and its processor as Windows does
(amd64 or x86).

    test_executable_file.py CONFIG"""

import json
import os
import struct
import sys
from xml.etree import ElementTree

try:
    import pefile
except ImportError:
    sys.exit("pefile is missing for /usr/bin/python3: install python3-pefile (scripts/install-deps test)")

# The icon group as designed: (width, height, colours, bits per pixel).
ICON_IMAGES = sorted([(32, 32, 2, 1), (32, 32, 16, 4), (16, 16, 16, 4)])

# DLLs every Windows installation has; a statically linked program needs no other.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll",
               "windowscodecs.dll", "oleacc.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "uxtheme.dll"}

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
MANIFEST = "{urn:schemas-microsoft-com:asm.v1}"

VFT_APP = 1
VOS_NT_WINDOWS32 = 0x40004
FRENCH = 0x040C
UTF16 = 1200


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        config = json.load(file)
    identity = config["identity"]
    path = config["program"]
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)
            print("FAIL", message)

    check(os.path.basename(path) == identity["OriginalFilename"],
          f"the file is named {os.path.basename(path)!r}, not {identity['OriginalFilename']!r}")
    pe = pefile.PE(path)
    print(f"{os.path.basename(path)}: {os.path.getsize(path)} bytes")
    architecture = config["architecture"]
    machine, protections = ARCHITECTURES[architecture]
    found = pefile.MACHINE_TYPE.get(pe.FILE_HEADER.Machine, hex(pe.FILE_HEADER.Machine))
    check(found == machine, f"the header names the machine {found}, not {machine} ({architecture})")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the GUI subsystem (a console would open)")

    # Hardening: ASLR (a relocatable image, at high-entropy addresses on 64-bit) and DEP.
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    print(f"machine {found}, DLL characteristics {characteristics:#06x}")
    for flag in protections:
        check(characteristics & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{flag}"],
              f"the program lacks {flag} ({PROTECTIONS[flag]})")
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    check(relocations.Size > 0, "the program has no base relocations, so Windows cannot move it (no ASLR)")

    # Imports.
    imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    print("imports:", ", ".join(imports))
    foreign = [dll for dll in imports if dll not in SYSTEM_DLLS]
    check(not foreign, f"imports DLLs that are not part of Windows: {foreign}")

    # Version block.
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = [int(p) for p in identity["version"].split(".")]
    packed = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
    check((fixed.FileVersionMS, fixed.FileVersionLS) == packed,
          f"file version {fixed.FileVersionMS >> 16}.{fixed.FileVersionMS & 0xFFFF}."
          f"{fixed.FileVersionLS >> 16}.{fixed.FileVersionLS & 0xFFFF}, not {identity['version']}")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == packed,
          f"product version is not {identity['version']}")
    check(fixed.FileType == VFT_APP, f"file type {fixed.FileType}, not an application ({VFT_APP})")
    check(fixed.FileFlags & fixed.FileFlagsMask == identity["fileFlags"] == 0,
          f"file flags {fixed.FileFlags:#x}: debug, pre-release or private-build set")
    check(fixed.FileOS == VOS_NT_WINDOWS32, f"file OS {fixed.FileOS:#x}, not VOS_NT_WINDOWS32")
    strings = {}
    translations = []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings[table.LangID.decode()] = {k.decode(): v.decode() for k, v in table.entries.items()}
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.append(var.entry.get(b"Translation"))
    block = f"{FRENCH:04X}{UTF16:04X}"
    check(list(strings) == [block], f"string blocks {list(strings)}, expected only {block}")
    expected = {key: identity[key] for key in ("CompanyName", "FileVersion", "InternalName",
                                               "OriginalFilename", "ProductName", "ProductVersion")}
    check(strings.get(block) == expected, f"version strings {strings.get(block)}, expected {expected}")
    check(translations == [f"{FRENCH:#06x} {UTF16:#06x}"],
          f"translation {translations}, expected French {FRENCH:#06x} with code page {UTF16}")
    print("version strings:", strings.get(block))

    # Resources: languages, icon group, manifest.
    resources = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                resources.setdefault(kind.id, {})[name.id] = (language.id, data)
    for kind in ("RT_VERSION", "RT_GROUP_ICON", "RT_ICON"):
        for name, (language, _) in resources.get(pefile.RESOURCE_TYPE[kind], {}).items():
            check(language == FRENCH, f"{kind} {name} is in language {language:#06x}, not French")
    groups = resources.get(pefile.RESOURCE_TYPE["RT_GROUP_ICON"], {})
    check(len(groups) == 1, f"{len(groups)} icon groups, expected one")
    icons = resources.get(pefile.RESOURCE_TYPE["RT_ICON"], {})
    for group_id, (_, data) in groups.items():
        _, kind, count = struct.unpack_from("<HHH", data)
        entries = []
        for index in range(count):
            width, height, colours, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * index)
            entries.append((width or 256, height or 256, colours, bits))
            # The image itself must be what the directory says.
            image = icons.get(icon_id, (None, b""))[1]
            if image[:4] == b"\x89PNG":
                check(False, f"icon image {icon_id} is a PNG; the small images must be bitmaps")
            elif len(image) >= 40:
                _, bmp_width, bmp_height, _, bmp_bits = struct.unpack_from("<IiiHH", image)
                check((bmp_width, bmp_height // 2, bmp_bits) == (width, height, bits),
                      f"icon image {icon_id} is {bmp_width}x{bmp_height // 2} at {bmp_bits} bits, "
                      f"its directory entry says {width}x{height} at {bits}")
            else:
                check(False, f"icon image {icon_id} of the group is missing")
        print("icon group:", entries)
        check(kind == 1 and sorted(entries) == ICON_IMAGES,
              f"icon group holds {entries}, expected {ICON_IMAGES} (width, height, colours, bits)")
    manifests = resources.get(pefile.RESOURCE_TYPE["RT_MANIFEST"], {})
    manifest = manifests.get(1, (None, b""))[1].decode("utf-8", "replace")
    try:
        identities = [(element.get("name"), element.get("processorArchitecture"))
                      for element in ElementTree.fromstring(manifest).iter(MANIFEST + "assemblyIdentity")]
    except ElementTree.ParseError as error:
        identities = []
        check(False, f"the manifest resource is not well-formed XML: {error}")
    print("manifest identities:", identities)
    check(len(identities) == 2 and all(processor == architecture for _, processor in identities),
          f"the manifest's assemblies {identities} are not the program and common controls 6, both for "
          f"{architecture}: Windows refuses to start a program whose manifest names another processor")
    check("<dpiAware" in manifest and ">false</dpiAware>" in manifest,
          "the manifest does not declare the program dpi-unaware (uniform scaling by Windows)")
    check("Microsoft.Windows.Common-Controls" in manifest and 'version="6.0.0.0"' in manifest,
          "the manifest does not ask for common controls 6 (visual styles)")

    print(f"{len(failures)} failure(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
