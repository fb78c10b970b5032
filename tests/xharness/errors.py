"""What every part of the harness shares: its one kind of failure and how
long it waits."""

# Generous, because a loaded machine can be slow: three whole suites at once
# on 15 cores (a load average of 100) kept a 32-bit Wine program from
# answering a ping for 20 s. Every wait returns as soon as its condition
# holds, so a run that passes never waits this long.
DEFAULT_TIMEOUT = 60.0
POLL_INTERVAL = 0.05


class HarnessError(AssertionError):
    """A check or a wait failed; the message says what, in the user's words."""
