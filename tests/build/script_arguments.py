"""The scripts' arguments as a newcomer tries them: --help prints the usage
and succeeds, an argument a script does not know is refused with its name,
and neither installs, configures nor builds anything.

    script_arguments.py SOURCE WORK

Each row runs a script of SOURCE with a PATH whose first folder (in WORK)
holds stand-ins of every tool a script starts work with: a stand-in that
runs notes its name, and fails."""

import os
import subprocess
import sys
import unittest

# The tools whose start means the script went to work: the package tools
# scripts/install-deps runs, and the build's.
WORK_TOOLS = ("apt-get", "cmake", "ctest", "dpkg", "dpkg-query", "ninja", "nproc", "sudo")

# script | arguments | exit status | what the output starts with (stdout for
# status 0, stderr otherwise) | words the output must hold
CASES = [
    ("run", ["--help"], 0, "usage: ", ["--pictures FOLDER", "--address ADDRESS"]),
    ("run", ["--colour"], 2, "", ["unknown argument '--colour'", "usage: "]),
    ("run", ["--help", "--colour"], 2, "", ["unknown argument '--colour'"]),
    ("test", ["--help"], 0, "usage: ", ["build-test/", "ctest --test-dir build-test -R NAME"]),
    ("test", ["-h"], 0, "usage: ", ["build-test/"]),
    ("test", ["--labels"], 2, "", ["unknown argument '--labels'", "usage: "]),
    ("test", ["--help", "--help", "now"], 2, "", ["unknown argument 'now'"]),
    ("install-deps", ["--help"], 0, "usage: ", ["build ", "release ", "arm64 ", "pictures ", "test "]),
    ("install-deps", ["everything"], 2, "", ["unknown set 'everything'", "usage: "]),
    ("install-deps", ["test", "release"], 2, "", ["one set at most", "usage: "]),
]


class ScriptArguments(unittest.TestCase):
    source = work = None

    @classmethod
    def setUpClass(cls):
        cls.tools = os.path.join(cls.work, "stand-ins")
        cls.started = os.path.join(cls.work, "started.txt")
        os.makedirs(cls.tools, exist_ok=True)
        for name in WORK_TOOLS:
            path = os.path.join(cls.tools, name)
            with open(path, "w") as file:
                file.write(f'#!/bin/sh\necho "{name} $*" >>"{cls.started}"\nexit 1\n')
            os.chmod(path, 0o755)

    def test_help_and_unknown_arguments(self):
        for script, arguments, status, start, words in CASES:
            with self.subTest(command=" ".join([f"scripts/{script}", *arguments])):
                if os.path.exists(self.started):
                    os.remove(self.started)
                done = subprocess.run([os.path.join(self.source, "scripts", script), *arguments],
                                      capture_output=True, text=True, timeout=60,
                                      env=dict(os.environ, PATH=f"{self.tools}:/usr/bin:/bin"))
                output = done.stdout if status == 0 else done.stderr
                self.assertEqual(done.returncode, status, f"stdout:\n{done.stdout}\nstderr:\n{done.stderr}")
                self.assertTrue(output.startswith(start), f"the output does not start with {start!r}:\n{output}")
                for word in words:
                    self.assertIn(word, output)
                if status == 0:
                    self.assertEqual(done.stderr, "", "--help writes to stderr")
                started = open(self.started).read() if os.path.exists(self.started) else ""
                self.assertEqual(started, "", "the script went to work")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ScriptArguments.source, ScriptArguments.work = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
