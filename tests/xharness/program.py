"""Programs started in a session: their output, their end, their status."""

import contextlib
import os
import signal
import subprocess
import tempfile
import time

from .errors import DEFAULT_TIMEOUT, HarnessError


def describe_status(status):
    if status is None:
        return "still running"
    if status < 0:
        try:
            name = signal.Signals(-status).name
        except ValueError:
            name = f"signal {-status}"
        return f"killed by {name}"
    return f"exit status {status}"


def process_stat(pid):
    """The fields of /proc/PID/stat after the command name (the state first)."""
    with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
        # The command name, in parentheses, may hold spaces; the fields after it do not.
        return stat.read().rsplit(")", 1)[1].split()


class Program:
    """A launched process. Its output goes to files, never to pipes, so that
    a chatty program can never block on a full pipe."""

    def __init__(self, argv, env, cwd=None):
        self.argv = list(argv)
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(self.argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                            stdout=self._out, stderr=self._err)
        except OSError as failure:
            raise HarnessError(f"cannot start {self.argv[0]}: {failure}") from failure
        self.started = time.monotonic()

    @property
    def pid(self):
        return self.process.pid

    @property
    def name(self):
        return os.path.basename(self.argv[0])

    def running(self):
        return self.process.poll() is None

    @property
    def status(self):
        return self.process.poll()

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The exit status (negative: killed by that signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.name} did not end within {timeout:g} s") from None

    def stop(self):
        """Ends the program if it still runs; for clean-up, not for tests."""
        if self.running():
            self.process.kill()
        self.process.wait()

    def progress(self):
        """What the process is doing, in words: its state and the processor
        time it has used (from /proc), to tell a program that is starved or
        busy from one that waits for something."""
        try:
            fields = process_stat(self.pid)
            with open(f"/proc/{self.pid}/wchan") as wchan:
                waits_in = wchan.read().strip()
        except OSError:
            return "its state cannot be read"
        states = {"R": "running", "S": "sleeping", "D": "in uninterruptible sleep", "T": "stopped",
                  "t": "stopped by a debugger", "Z": "a zombie"}
        ticks = os.sysconf("SC_CLK_TCK")
        cpu = (int(fields[11]) + int(fields[12])) / ticks
        state = states.get(fields[0], fields[0])
        if fields[0] in "SD" and waits_in and waits_in != "0":
            state += f" in {waits_in}"
        return (f"{state}, after {cpu:.2f} s of processor time in "
                f"{time.monotonic() - self.started:.1f} s")

    def _read(self, file):
        if file.closed:
            return self._kept[file]
        file.seek(0)
        return file.read().decode("utf-8", "replace")

    @property
    def stdout(self):
        return self._read(self._out)

    @property
    def stderr(self):
        return self._read(self._err)

    def close(self):
        """Ends the program if need be and closes its output files; the
        output stays readable."""
        self.stop()
        if not self._out.closed:
            self._kept = {file: self._read(file) for file in (self._out, self._err)}
            self._out.close()
            self._err.close()


def launch(argv, env, cwd=None):
    return Program(argv, env, cwd)

