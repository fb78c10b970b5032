"""What the packaging tests share: the identity the program must carry, the
paths the build hands over, running tools, and a private X server."""

import os
import select
import shutil
import subprocess
import tempfile
import time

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
ICON_SIZES = (16, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZES = (16, 32, 48)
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


def png_path(hicolor, size):
    return os.path.join(hicolor, f"{size}x{size}", "apps", f"{APP_ID}.png")


class XServer:
    """An Xvfb of our own, on a display number it picks itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [tool("Xvfb", "xvfb"), "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 30)
        number = os.read(read_end, 16).decode().strip() if ready else ""
        os.close(read_end)
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start: " + self.process.communicate()[1].decode(errors="replace"))
        self.display_name = f":{number}"
        from Xlib import display
        self.display = display.Display(self.display_name)
        self.runtime_dir = tempfile.TemporaryDirectory(prefix="varo-runtime-")
        self.programs = []
        return self

    def __exit__(self, *exception):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
            program.communicate()
        self.display.close()
        self.process.terminate()
        self.process.communicate(timeout=10)
        self.runtime_dir.cleanup()

    def environment(self):
        environment = dict(os.environ)
        environment.pop("QT_QPA_PLATFORM", None)
        environment.update(DISPLAY=self.display_name, XDG_RUNTIME_DIR=self.runtime_dir.name)
        return environment

    def launch(self, program, **options):
        """Starts program on this display; whatever is left running ends with the server."""
        process = subprocess.Popen([program], env=self.environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, **options)
        self.programs.append(process)
        return process

    def find_window(self, caption, process, timeout=30):
        """The mapped top-level window with this caption, waiting for it to appear."""
        from Xlib import X
        name_atom = self.display.intern_atom("_NET_WM_NAME")
        utf8 = self.display.intern_atom("UTF8_STRING")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if process.poll() is not None:
                out, err = process.communicate()
                raise AssertionError(f"the program ended (status {process.returncode}) before its window "
                                     f"appeared:\n{out}{err}")
            for window in self.display.screen().root.query_tree().children:
                property = window.get_full_property(name_atom, utf8)
                if property and property.value.decode() == caption:
                    if window.get_attributes().map_state == X.IsViewable:
                        return window
            time.sleep(0.1)
        raise AssertionError(f"no window titled '{caption}' appeared within {timeout} s")

    def close(self, window, process, timeout=15):
        """Asks the window to close, as a window manager would, and waits for the program to end."""
        from Xlib import X
        from Xlib.protocol import event
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.display.flush()
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise AssertionError(f"the program did not end within {timeout} s of its window being closed")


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
    payload = next((line for line in lines if "Packaging Metadata:" in line), None)
    if payload is None:
        raise AssertionError(f"readelf shows no packaging metadata in {program}:\n" + "\n".join(lines))
    return payload.split("Packaging Metadata:", 1)[1].strip()


def load_image(path):
    """The picture at path, in RGBA, with the file closed again."""
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGBA")
