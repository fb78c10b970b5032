"""Reading what a program asked of the file system and the network, from an
`strace -f -o LOG` log, as calls with their path, flags and result."""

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
