"""The Linux program under desktop colour schemes whose button-text and
highlighted-text colours are both light or both dark: the label must still
read white on black. (The Windows program's schemes: wine/test_windows_program.py.)

Run as:  test_dark_schemes.py PROGRAM PICTURE_FOLDER"""

import os
import shutil
import tempfile

import xharness
from form1_case import Form1Case, main
from form1_layout import MODEL_BY_NAME

# Each row: the platform theme, and the scheme it is given.
QT6CT_SCHEMES = "/usr/share/qt6ct/colors"
DARK_SCHEMES = {
    "GTK Adwaita:dark (both #F0F0F0)": ("gtk3", {"GTK_THEME": "Adwaita:dark"}),
    "qt6ct darker (#FFFFFF, #F9F9F9)": ("qt6ct", f"{QT6CT_SCHEMES}/darker.conf"),
    "qt6ct airy (both #0A0A0A)": ("qt6ct", f"{QT6CT_SCHEMES}/airy.conf"),
}


class DarkSchemes(Form1Case):
    def scheme_environment(self, theme, setting):
        extra = {"QT_QPA_PLATFORMTHEME": theme}
        if theme == "qt6ct":
            config = tempfile.mkdtemp(prefix="e2e-config-")
            self.addCleanup(shutil.rmtree, config, ignore_errors=True)
            os.makedirs(os.path.join(config, "qt6ct"))
            with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as file:
                file.write(f"[Appearance]\ncolor_scheme_path={setting}\ncustom_palette=true\n")
            extra["XDG_CONFIG_HOME"] = config
        else:
            extra.update(setting)
        return self.session.env(extra)

    def test_label_reads_white_on_black(self):
        with self.running() as (_, window):
            standard = xharness.grab(window)
        first_button = MODEL_BY_NAME["1200"].button_rect
        for name, (theme, setting) in DARK_SCHEMES.items():
            with self.subTest(name), self.running(env=self.scheme_environment(theme, setting)) as (
                    _, window):
                shot = xharness.settle(window)
                # The theme did take effect: the buttons are drawn in its colours.
                if not xharness.compare_region(shot, first_button, standard.crop(first_button.box)):
                    self.fail_with(shot, f"scheme {name}", f"under {name} the buttons look as in "
                                                           f"the standard scheme: the theme was "
                                                           f"not applied")
                self.assert_window_shows(shot, None, f"scheme {name}")


if __name__ == "__main__":
    main()
