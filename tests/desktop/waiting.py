# SPDX-License-Identifier: MIT
"""The one way the desktop tests wait: poll a condition until it holds."""

import time


class GaveUp(RuntimeError):
    """Raised by a condition that can no longer come true (the process it
    waits for has ended, say), to stop the wait at once."""


def wait_until(condition, timeout: float = 10.0, what: str = "the condition", process=None,
               interval: float = 0.02):
    """Polls condition until it gives something true, and returns that.

    A condition that raises counts as not yet true, since what it reads
    (an accessible tree, a compositor's window list) changes as it is read;
    GaveUp ends the wait at once, and so does process (a Popen) ending. On
    a timeout the last exception, if any, is in the message."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        if process is not None and process.poll() is not None:
            raise AssertionError(f"the program ended with status {process.returncode} "
                                 f"while waiting for {what}")
        try:
            value = condition()
        except GaveUp:
            raise
        except Exception as error:  # noqa: BLE001 (see above)
            value, last_error = None, error
        if value:
            return value
        if time.monotonic() > deadline:
            detail = f" (last: {last_error!r})" if last_error is not None else ""
            raise AssertionError(f"timed out waiting for {what}{detail}")
        time.sleep(interval)
