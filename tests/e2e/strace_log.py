"""What a program asked of the file system and the network, read from an
`strace -f -o LOG` log as calls with their path, flags and result, and the
one set of rules a run of this program must keep: no file written, no
picture file read, no socket but the X display and the session bus, nothing
listening, no other program started."""

import re
from dataclasses import dataclass

# What the program asks of files and the network, and whether it starts
# another program; strings up to 512 bytes, so that no path is cut short.
STRACE_PREFIX = ("strace", "-f", "-qq", "-s", "512", "-e", "trace=%file,%network,execveat", "-o")

# Calls that change the file system whenever they succeed.
CHANGING_CALLS = frozenset({
    "creat", "mkdir", "mkdirat", "mknod", "mknodat", "unlink", "unlinkat", "rmdir",
    "rename", "renameat", "renameat2", "link", "linkat", "symlink", "symlinkat",
    "truncate", "chmod", "fchmodat", "chown", "lchown", "fchownat", "utime", "utimes",
    "utimensat", "futimesat", "setxattr", "lsetxattr", "removexattr", "lremovexattr",
})
OPEN_CALLS = frozenset({"open", "openat", "openat2"})
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")

_LINE = re.compile(r"^(?P<pid>\d+) +(?P<rest>.*)$")
_CALL = re.compile(r"^(?P<name>\w+)\((?P<args>.*)\) += (?P<result>-?\d+|\?|0x[0-9a-f]+)"
                   r"(?: (?P<errno>E[A-Z0-9]+))?")
_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


@dataclass(frozen=True)
class Call:
    pid: int
    name: str
    args: str
    result: str
    errno: str | None

    @property
    def succeeded(self):
        return self.errno is None

    @property
    def paths(self):
        """The quoted strings among the arguments: the paths it names."""
        return _STRING.findall(self.args)

    def writes(self):
        """Whether the call changes (or, on failure, tried to change) a file."""
        if self.name in CHANGING_CALLS:
            return True
        return self.name in OPEN_CALLS and any(flag in self.args for flag in WRITE_FLAGS)

    def __str__(self):
        outcome = f"failed with {self.errno}" if self.errno else f"returned {self.result}"
        return f"process {self.pid}: {self.name}({self.args}) {outcome}"


def read_calls(path):
    """Every finished call of the log, with calls that strace split into
    '<unfinished ...>' and '<... resumed>' put back together."""
    calls = []
    pending = {}
    with open(path, errors="replace") as log:
        for line in log:
            match = _LINE.match(line.rstrip("\n"))
            if not match:
                continue
            pid, rest = int(match["pid"]), match["rest"]
            if rest.endswith("<unfinished ...>"):
                pending[pid] = rest[: -len("<unfinished ...>")].rstrip()
                continue
            resumed = re.match(r"^<\.\.\. \w+ resumed>(.*)$", rest)
            if resumed:
                rest = pending.pop(pid, "") + resumed.group(1)
            call = _CALL.match(rest)
            if call:
                calls.append(Call(pid, call["name"], call["args"], call["result"], call["errno"]))
    return calls


LISTENING_CALLS = frozenset({"bind", "listen", "accept", "accept4"})
PICTURE_SUFFIXES = (".jpg", ".jpeg", ".jfif")
# glibc asks the name service cache daemon, where one runs, for the user name
# that Qt puts into its fallback runtime folder's name.
NAME_SERVICE_SOCKETS = frozenset({"/var/run/nscd/socket", "/run/nscd/socket"})


class Rules:
    """The sockets a run may reach, and the folders it may try to create."""

    def __init__(self, display_number, bus_address, runtime_dir, picture_folder):
        self.sockets = {f"/tmp/.X11-unix/X{display_number}"}
        if bus_address and bus_address.startswith("unix:path="):
            self.sockets.add(bus_address[len("unix:path="):].split(",")[0])
        # Qt calls mkdir on the runtime folder to make sure it is there; in a
        # desktop session it always is, and the call creates nothing.
        self.may_try_to_make = {runtime_dir}
        self.may_make = set()
        self.may_try_to_reach = set()
        self.picture_folder = picture_folder

    def reads_picture(self, call):
        return any(path.lower().endswith(PICTURE_SUFFIXES)
                   or path.startswith(self.picture_folder + "/") for path in call.paths)

    def faults(self, calls):
        """Sentences, one per call that broke a rule."""
        found = []
        for call in calls:
            if call.writes():
                making = call.name in ("mkdir", "mkdirat") and call.paths
                if not (making and (call.paths[-1] in self.may_make or (
                        call.paths[-1] in self.may_try_to_make and call.errno == "EEXIST"))):
                    found.append(f"it tried to change a file: {call}")
            if self.reads_picture(call):
                found.append(f"it looked for a picture file: {call}")
            if call.name in ("socket", "socketpair") and not call.args.startswith(("AF_UNIX",
                                                                                    "AF_LOCAL")):
                found.append(f"it opened a network socket: {call}")
            if call.name == "connect":
                reached = set(call.paths)
                allowed = self.sockets | (self.may_try_to_reach if not call.succeeded else set())
                if not reached or not reached <= allowed:
                    found.append(f"it reached something other than the display and the session "
                                 f"bus: {call}")
            if call.name in LISTENING_CALLS:
                found.append(f"it listens for connections: {call}")
        for call in [c for c in calls if c.name in ("execve", "execveat")][1:]:
            found.append(f"it started another program: {call}")
        return found
