# SPDX-License-Identifier: MIT
"""The desktop sessions' processes: each started in a process group of its
own, told to stop should the runner itself die, and stopped with everything
in its group."""

import ctypes
import os
import signal
import subprocess

_PR_SET_PDEATHSIG = 1


def _die_with_parent() -> None:
    """Runs in each child just before exec, after any change of user (which
    would clear it): a SIGTERM reaches the child when the runner goes away,
    even if the runner is killed and cannot clean up."""
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgrp()


def start_child(command, env=None, user=None, **options) -> subprocess.Popen:
    """Starts a process in a process group of its own, tied to this one, as
    user (a uid, which is also taken as the gid) or as this process's user."""
    if user is not None:
        options.update(user=user, group=user, extra_groups=[])
    return subprocess.Popen(command, env=env, preexec_fn=_die_with_parent, **options)


def stop_child(process: subprocess.Popen, grace: float = 3.0) -> None:
    """Stops a process and everything in its process group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
