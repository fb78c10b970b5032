"""What the Windows installer says of its build, for a table of addresses:
the publisher and the link Add/Remove Programs shows, written by the build
into the installer's description and kept by wixl exactly, whatever an
accepted address holds (markup, quotes, a '@', letters of any script). And
what each README says of its copy: the zip's, to delete the folder; the
one the installer installs, to remove the program in Settings or
Add/Remove Programs.

    installer_texts.py SOURCE WORK

Each row configures one Windows cross build (configured only, nothing is
compiled) with the address, makes the installer from its description with
stand-in files, and reads the installer's properties back."""

import os
import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

TITLE = "VARO VUDA RU VUREDUZ"
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# The installed files the description names, as stand-ins of their own
# names; the installed README is the build's own.
STAND_INS = (TITLE + ".exe", "LICENSE.txt", "org.example.VaroVudaRuVureduz.ico")
INSTALLED_README = "README-installed.txt"

# Each README: what it must say and must not, its line breaks and
# indentation aside. Both give the checksum steps of every Windows the
# program runs on, Windows 7's certutil among them.
CHECKSUM_WORDS = ["certutil -hashfile FILE SHA256", "Windows 7 prints it in pairs of digits with a space"]
READMES = [
    ("the zip's", ["No installation needed", "to remove it, delete the folder", *CHECKSUM_WORDS],
     ["Uninstall"]),
    ("the installed one", ["Installed with the .msi", "Settings > Apps", "Add/Remove Programs",
                           f'choose "{TITLE}" and Uninstall', *CHECKSUM_WORDS],
     ["remove it, delete the folder", "No installation needed"]),
]
STAND_IN_CODE = "00000000-0000-5000-8000-000000000000"

# address (None: the bundled build's) | publisher | link
CASES = [
    (None, TITLE, "https://repair.example"),
    ("fix.example", "fix.example", "https://fix.example"),
    ("http://fix.example/shop", "http://fix.example/shop", "http://fix.example/shop"),
    # No host name holds these: no link.
    ("a&b<c>\"d'@VARO_PRODUCT_CODE@ x", "a&b<c>\"d'@VARO_PRODUCT_CODE@ x", None),
    # wixl's preprocessor would expand the first and drop the '$' of the rest.
    ("$(env.HOME)${HOME}$$.example", "$(env.HOME)${HOME}$$.example", None),
    ("fix.example/$(sys.CURRENTDIR)", "fix.example/$(sys.CURRENTDIR)", "https://fix.example/$(sys.CURRENTDIR)"),
    ("réparation.example", "réparation.example", "https://r%C3%A9paration.example"),
    # Outside the installer's code page (Windows-1252): named by the link.
    ("ремонт.example", "https://%D1%80%D0%B5%D0%BC%D0%BE%D0%BD%D1%82.example",
     "https://%D1%80%D0%B5%D0%BC%D0%BE%D0%BD%D1%82.example"),
    # Outside it, and no link: its own %XX form.
    ("ремонт \"x", "%D1%80%D0%B5%D0%BC%D0%BE%D0%BD%D1%82%20%22x", None),
]


def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise AssertionError(f"{command[0]} failed with status {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


class InstallerTexts(unittest.TestCase):
    source = work = None

    def configure(self, address):
        build = self.build = os.path.join(self.work, "build")
        setting = ["-UVARO_WEB_ADDRESS"] if address is None else ["-DVARO_WEB_ADDRESS=" + address]
        run(["cmake", "-S", self.source, "-B", build, "-G", "Ninja", "--toolchain",
             os.path.join(self.source, "cmake", "mingw-w64-x86_64.cmake"), "-DBUILD_TESTING=OFF", *setting])
        with open(os.path.join(build, "win32", "installer-settings.wxs"), encoding="utf-8") as file:
            return re.sub(r"&VARO_(PRODUCT|PACKAGE)_CODE;", STAND_IN_CODE, file.read())

    def installer_properties(self, description):
        folder = os.path.join(self.work, "installer")
        os.makedirs(folder, exist_ok=True)
        for name in STAND_INS:
            with open(os.path.join(folder, name), "w") as file:
                file.write(name)
        shutil.copy(os.path.join(self.build, "win32", INSTALLED_README), folder)
        with open(os.path.join(folder, "installer.wxs"), "w", encoding="utf-8") as file:
            file.write(description)
        msi = self.msi = os.path.join(folder, "installer.msi")
        run(["wixl", "--arch", "x64", "--output", msi, "installer.wxs"], cwd=folder)
        # msiinfo writes the texts in UTF-8, from the installer's code page.
        lines = run(["msiinfo", "export", msi, "Property"]).splitlines()
        return dict(line.split("\t", 1) for line in lines if "\t" in line)

    def test_publisher_and_link_of_each_address(self):
        for address, publisher, link in CASES:
            with self.subTest(address=address):
                description = self.configure(address)
                product = ElementTree.fromstring(description).find(WIX + "Product")
                # Each '$' as the description's variable of one (what wixl keeps).
                def written(value):
                    return value.replace("$(var.VaroDollar)", "$") if value is not None else None
                self.assertEqual(written(product.get("Manufacturer")), publisher, "the description's publisher")
                links = {item.get("Id"): written(item.get("Value")) for item in product.iter(WIX + "Property")}
                self.assertEqual(links.get("ARPURLINFOABOUT"), link, "the description's link")
                properties = self.installer_properties(description)
                self.assertEqual(properties.get("Manufacturer"), publisher, "the installer's publisher")
                self.assertEqual(properties.get("ARPURLINFOABOUT"), link, "the installer's link")
                self.assertEqual(properties.get("ARPHELPLINK"), link, "the installer's help link")

    def test_each_readme_says_how_its_copy_is_removed(self):
        self.installer_properties(self.configure(None))
        extracted = os.path.join(self.work, "extracted")
        shutil.rmtree(extracted, ignore_errors=True)
        run(["msiextract", "--directory", extracted, self.msi])
        installed = [os.path.join(top, name) for top, _, names in os.walk(extracted) for name in names
                     if name == "README.txt"]
        self.assertEqual(len(installed), 1, f"the installer does not install one README.txt: {installed}")
        for (which, must, must_not), path in zip(READMES, [os.path.join(self.build, "win32", "README.txt"),
                                                           installed[0]]):
            with self.subTest(readme=which):
                with open(path, "rb") as file:
                    data = file.read()
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), f"{which} README has Unix line ends")
                words = " ".join(data.decode("ascii").split())
                for phrase in must:
                    self.assertIn(phrase, words, f"{which} README does not say it")
                for phrase in must_not:
                    self.assertNotIn(phrase, words, f"{which} README says it, which is not true of its copy")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    InstallerTexts.source, InstallerTexts.work = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
