"""What every part of the harness shares: its one kind of failure and how
long it waits."""

# Generous, because a loaded 2-core CI machine can be slow; every wait returns
# as soon as its condition holds, so the normal run never waits this long.
DEFAULT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05


class HarnessError(AssertionError):
    """A check or a wait failed; the message says what, in the user's words."""
